// The package in a browser, best in a module worker: init(wasmBytes) once
// (without bytes the loader fetches corvalen-module.wasm beside itself),
// then convert(input, options) as in Node, the HTML as one string.
import createCorvalenModule from './dist/corvalen-module.mjs';
import errors from './dist/errors.mjs';
import inputs from './dist/input.mjs';
import options from './dist/options.mjs';

export const { CorvalenError } = errors;

let loading = null;

export function init(wasmBinary) {
  loading ??= createCorvalenModule(wasmBinary ? { wasmBinary } : {});
  return loading;
}

// Rejects with CorvalenError (kind and the converter's message) for a picture
// that cannot be converted and with RangeError for an option's value the
// converter refuses; throws TypeError at once for input or options of the wrong type.
export function convert(input, given = {}) {
  const picture = inputs.checkInput(input);
  options.checkOptionTypes(given);
  return init().then((module) => {
    const settings = options.settingsFor(module, given);
    const pieces = [];
    const ascii = new TextDecoder('latin1');
    const outcome = module.convertPicture(picture, settings, (view) => {
      if (given.signal?.aborted) return false;
      pieces.push(ascii.decode(view));
      return true;
    }, given.onProgress ?? null);
    if (!outcome.ok) {
      if (outcome.kind === 'stopped') throw new CorvalenError('stopped', 'the conversion was stopped');
      throw new CorvalenError(outcome.kind, outcome.message);
    }
    return { html: pieces.join(''), report: outcome.report };
  });
}

// The kinds of picture the converter reads, [{name, extensions}], in its order.
export function formats() {
  return init().then((module) => module.formats());
}
