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

// The options checked by the module's rules, in the form convertPicture
// takes; throws TypeError (see checkOptionTypes) or RangeError with the
// rule's message. names: how the messages name the options.
function settingsFor(module, options = {}, names = packageNames) {
  checkOptionTypes(options);
  const texts = {
    layout: options.layout,
    scale: asText(options.scale),
    alt: options.alt === undefined ? undefined : utf8Bytes(options.alt),
    background: asText(options.background),
    maxBytes: asText(options.maxBytes),
    maxPixels: asText(options.maxPixels),
  };
  const checked = module.checkOptions(texts, names);
  if (!checked.ok) throw new RangeError(checked.message);
  return { ...checked.options, darkGuard: options.darkGuard ?? true, name: options.name ?? null };
}

module.exports = { checkOptionTypes, settingsFor, packageNames };
