'use strict';
// corvalen: pictures to HTML tables, the converter's engine and decoders in
// WebAssembly, with the same bytes as corvalen-convert.
const { checkOptionTypes, settingsFor } = require('./lib/options.cjs');
const { checkInput } = require('./lib/input.cjs');
const { CorvalenError } = require('./lib/errors.cjs');
const { loadModule } = require('./lib/module.cjs');
const { abortError } = require('./lib/pool.cjs');
const { stringConversion, streamConversion, fileConversion } = require('./lib/stream.cjs');
// convertMail(template, options) resolves to {html, report}: the mail an
// HTML template makes, each picture it shows replaced by its table, all
// within one budget.
const { convertMail } = require('./lib/mail.cjs');

// Every conversion runs on the package's threads, never the caller's. Each
// form throws TypeError at once for input or options of the wrong type;
// rejects (or, as a stream, fails) with RangeError for an option's value the
// converter refuses, in its words, with CorvalenError for a picture that
// cannot be converted, and with an AbortError (its cause the signal's
// reason) once options.signal aborts: at once, whatever the conversion is
// doing, nothing left behind.

// The settings as the module's rules check them; an aborted signal first.
function settingsOf(options) {
  if (options.signal?.aborted) return Promise.reject(abortError(options.signal));
  return loadModule().then((module) => settingsFor(module, options));
}

// Resolves to {html, report}.
function convert(input, options = {}) {
  const picture = checkInput(input);
  checkOptionTypes(options);
  return settingsOf(options).then((settings) =>
    stringConversion(picture, settings, options.signal, options.onProgress));
}

// The HTML as a Readable of Buffer pieces (iterate it with for await, or
// pipe it into a Writable); its report promise settles at the end.
function convertStream(input, options = {}) {
  const picture = checkInput(input);
  checkOptionTypes(options);
  return streamConversion(picture, settingsOf(options), options.signal, options.onProgress);
}

// The HTML written into the file at target, straight from the conversion's
// thread, the fastest way to a file: the file is written whole under a
// temporary name beside it and then renamed over it, so that a failure or an
// abort leaves the old file as it was. The promise resolves to the report.
function convertFile(input, target, options = {}) {
  const picture = checkInput(input);
  checkOptionTypes(options);
  if (typeof target !== 'string' || target === '') throw new TypeError('the target must be a file name');
  return settingsOf(options).then((settings) =>
    fileConversion(picture, settings, target, options.signal, options.onProgress));
}

// The kinds of picture the converter reads, [{name, extensions}], in its order.
function formats() {
  return loadModule().then((module) => module.formats());
}

module.exports = { convert, convertStream, convertFile, convertMail, formats, CorvalenError };
