'use strict';
// The conversion options: their JS types checked here, at once; their
// values by the rules the converter itself keeps (the module's
// checkOptions), in its words, the options named as the package names them;
// what the module is handed.

// How the package's messages name its options.
const packageNames = { scale: 'scale', alt: 'alt', background: 'background', maxBytes: 'maxBytes', maxPixels: 'maxPixels' };

const known = new Set([
  'layout', 'scale', 'alt', 'background', 'darkGuard', 'maxBytes', 'maxPixels', 'name', 'signal', 'onProgress',
]);

// Throws TypeError for an option that is no option or not of its type; the
// values are the module's to judge.
function checkOptionTypes(options = {}) {
  if (options === null || typeof options !== 'object') throw new TypeError('options must be an object');
  for (const key of Object.keys(options)) {
    if (!known.has(key)) throw new TypeError(`unknown option '${key}'`);
  }
  const types = [
    ['layout', 'string', 'layout must be a string: classic, exact, compact or email'],
    ['alt', 'string', 'alt must be a string'],
    ['darkGuard', 'boolean', 'darkGuard must be true or false'],
    ['name', 'string', 'name must be a string'],
    ['onProgress', 'function', 'onProgress must be a function'],
  ];
  for (const [key, type, message] of types) {
    if (options[key] !== undefined && typeof options[key] !== type) throw new TypeError(message);
  }
}

// A value as the rules read it: the text a number or a string gives.
function asText(value) {
  return value === undefined || value === null ? undefined : String(value);
}

// The text's UTF-8 bytes; a lone surrogate, which has no UTF-8 form, as the
// three bytes that would encode it, so that the rules refuse it as they
// refuse any text that is not UTF-8.
function utf8Bytes(text) {
  const bytes = [];
  for (let at = 0; at < text.length; ++at) {
    let code = text.codePointAt(at);
    if (code > 0xFFFF) ++at;
    if (code < 0x80) bytes.push(code);
    else if (code < 0x800) bytes.push(0xC0 | (code >> 6), 0x80 | (code & 0x3F));
    else if (code < 0x10000) bytes.push(0xE0 | (code >> 12), 0x80 | ((code >> 6) & 0x3F), 0x80 | (code & 0x3F));
    else {
      bytes.push(0xF0 | (code >> 18), 0x80 | ((code >> 12) & 0x3F), 0x80 | ((code >> 6) & 0x3F), 0x80 | (code & 0x3F));
    }
  }
  return new Uint8Array(bytes);
}

// The options as the module's rules read them: texts, undefined where not given.
function optionTexts(options) {
  return {
    layout: options.layout,
    scale: asText(options.scale),
    alt: options.alt === undefined ? undefined : utf8Bytes(options.alt),
    background: asText(options.background),
    maxBytes: asText(options.maxBytes),
    maxPixels: asText(options.maxPixels),
  };
}

// The options checked by the module's rules, in the form convertPicture
// takes; throws TypeError (see checkOptionTypes) or RangeError with the
// rule's message. names: how the messages name the options.
function settingsFor(module, options = {}, names = packageNames) {
  checkOptionTypes(options);
  const checked = module.checkOptions(optionTexts(options), names);
  if (!checked.ok) throw new RangeError(checked.message);
  return { ...checked.options, darkGuard: options.darkGuard ?? true, name: options.name ?? null };
}

// A whole mail's options (convertMail): those of its tables, where its
// pictures come from, and the call's own. No alt: each <img> has its own,
// which the rules say.
const knownForMail = new Set([
  'layout', 'scale', 'alt', 'darkGuard', 'maxBytes', 'files', 'baseDir', 'signal', 'onProgress',
]);

function isBytes(value) {
  return value instanceof ArrayBuffer || ArrayBuffer.isView(value);
}

function asUint8Array(bytes) {
  return bytes instanceof ArrayBuffer ? new Uint8Array(bytes) : new Uint8Array(bytes.buffer, bytes.byteOffset, bytes.byteLength);
}

// options.files as the module takes them: [name, Uint8Array] pairs.
function mailFilePairs(files) {
  if (files === undefined) return [];
  return [...(files instanceof Map ? files : Object.entries(files))].map(([name, bytes]) => [name, asUint8Array(bytes)]);
}

// Throws TypeError for a mail option that is no option or not of its type.
function checkMailOptionTypes(options = {}) {
  if (options === null || typeof options !== 'object') throw new TypeError('options must be an object');
  for (const key of Object.keys(options)) {
    if (!knownForMail.has(key)) throw new TypeError(`unknown option '${key}' for a mail`);
  }
  checkOptionTypes({ layout: options.layout, alt: options.alt, darkGuard: options.darkGuard, onProgress: options.onProgress });
  if (options.baseDir !== undefined && typeof options.baseDir !== 'string') throw new TypeError('baseDir must be a string');
  const { files } = options;
  if (files === undefined) return;
  if (files === null || typeof files !== 'object') throw new TypeError('files must be a Map or an object of names to bytes');
  for (const [name, bytes] of files instanceof Map ? files : Object.entries(files)) {
    if (typeof name !== 'string') throw new TypeError('files must be named by strings');
    if (!isBytes(bytes)) throw new TypeError(`files['${name}'] must be the file's bytes (Buffer, Uint8Array, ArrayBuffer)`);
  }
}

// A mail's options checked by the module's rules for a mail (its defaults:
// the email layout, 102000 bytes in all), in the form the module's
// convertMail takes; throws RangeError with the rule's message.
function mailSettingsFor(module, options = {}, names = packageNames) {
  const checked = module.checkMailOptions(optionTexts(options), names);
  if (!checked.ok) throw new RangeError(checked.message);
  const { layout, scale, maxBytes } = checked.options;
  return { layout, scale, maxBytes, darkGuard: options.darkGuard ?? true };
}

module.exports = { checkOptionTypes, settingsFor, packageNames, checkMailOptionTypes, mailSettingsFor, mailFilePairs };
