// The package in a browser, best in a module worker: init(wasmBytes) once
// (without bytes the loader fetches corvalen-module.wasm beside itself),
// then convert(input, options) as in Node, the HTML as one string.
import createCorvalenModule from './dist/corvalen-module.mjs';
import errors from './dist/errors.mjs';
import inputs from './dist/input.mjs';
import options from './dist/options.mjs';

export const { CorvalenError } = errors;
export const { checkOptions } = options;

let loading = null;

export function init(wasmBinary) {
  loading ??= createCorvalenModule(wasmBinary ? { wasmBinary } : {});
  return loading;
}

// Rejects with CorvalenError (kind and the converter's message) for a picture
// that cannot be converted; throws TypeError or RangeError at once for bad options.
export function convert(input, given = {}) {
  const picture = inputs.checkInput(input);
  const settings = options.checkOptions(given);
  return init().then((module) => {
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
