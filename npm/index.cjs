'use strict';
// corvalen: pictures to HTML tables, the converter's engine and decoders in
// WebAssembly, with the same bytes as corvalen-convert.
const { checkOptionTypes, settingsFor } = require('./lib/options.cjs');
const { checkInput } = require('./lib/input.cjs');
const { CorvalenError } = require('./lib/errors.cjs');
const { loadModule } = require('./lib/module.cjs');
const { runConversion, pieceText } = require('./lib/run.cjs');
const { streamConversion, fileConversion } = require('./lib/stream.cjs');

// Throws TypeError at once for input or options of the wrong type; the
// promise rejects with RangeError for an option's value the converter
// refuses, in its words, and with CorvalenError for a picture that cannot
// be converted.
function convert(input, options = {}) {
  const picture = checkInput(input);
  checkOptionTypes(options);
  const { signal } = options;
  return loadModule().then((module) => {
    const settings = settingsFor(module, options);
    const pieces = [];
    const report = runConversion(module, picture, { ...settings, onProgress: options.onProgress },
      (view) => pieces.push(pieceText(view)), () => signal?.aborted === true);
    return { html: pieces.join(''), report };
  });
}

// The HTML as a Readable of Buffer pieces (iterate it with for await, or
// pipe it into a Writable); its report promise settles at the end. An
// option's value the converter refuses is the stream's error, a RangeError.
function convertStream(input, options = {}) {
  const picture = checkInput(input);
  checkOptionTypes(options);
  const stream = streamConversion(picture, loadModule().then((module) => settingsFor(module, options)));
  if (options.signal) {
    const abort = () => stream.destroy(new CorvalenError('stopped', 'the conversion was stopped'));
    if (options.signal.aborted) abort();
    else options.signal.addEventListener('abort', abort, { once: true });
  }
  return stream;
}

// The HTML written into the file at target, straight from the conversion's
// thread, the fastest way to a file: the file is written whole under a
// temporary name beside it and then renamed over it, so that a failure
// leaves the old file as it was. The promise resolves to the report.
function convertFile(input, target, options = {}) {
  const picture = checkInput(input);
  checkOptionTypes(options);
  if (typeof target !== 'string' || target === '') throw new TypeError('the target must be a file name');
  return loadModule().then((module) => fileConversion(picture, settingsFor(module, options), target, options.signal));
}

// The kinds of picture the converter reads, [{name, extensions}], in its order.
function formats() {
  return loadModule().then((module) => module.formats());
}

module.exports = { convert, convertStream, convertFile, formats, CorvalenError };
