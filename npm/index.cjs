'use strict';
// corvalen: pictures to HTML tables, the converter's engine and decoders in
// WebAssembly, with the same bytes as corvalen-convert.
const { checkOptions } = require('./lib/options.cjs');
const { checkInput } = require('./lib/input.cjs');
const { CorvalenError } = require('./lib/errors.cjs');
const { loadModule } = require('./lib/module.cjs');
const { runConversion, pieceText } = require('./lib/run.cjs');
const { streamConversion, fileConversion } = require('./lib/stream.cjs');

// Throws TypeError or RangeError at once for bad options or input; the
// promise rejects with CorvalenError for a picture that cannot be converted.
function convert(input, options = {}) {
  const picture = checkInput(input);
  const settings = checkOptions(options);
  const { signal } = options;
  return loadModule().then((module) => {
    const pieces = [];
    const report = runConversion(module, picture, { ...settings, onProgress: options.onProgress },
      (view) => pieces.push(pieceText(view)), () => signal?.aborted === true);
    return { html: pieces.join(''), report };
  });
}

// The HTML as a Readable of Buffer pieces (iterate it with for await, or
// pipe it into a Writable); its report promise settles at the end.
function convertStream(input, options = {}) {
  const picture = checkInput(input);
  const settings = checkOptions(options);
  const stream = streamConversion(picture, settings);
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
  const settings = checkOptions(options);
  if (typeof target !== 'string' || target === '') throw new TypeError('the target must be a file name');
  return fileConversion(picture, settings, target, options.signal);
}

module.exports = { convert, convertStream, convertFile, CorvalenError, checkOptions };
