'use strict';
// The conversion options under the converter's names and defaults, checked
// with its wording; what the module is handed.

const layouts = ['classic', 'exact', 'compact', 'email'];
const defaultLayout = 'compact';
// The email layout's budget when none is given, as the converter's.
const emailDefaultMaxBytes = 80000;
const maxScale = 16;
const pictureExtensions = ['.bmp', '.ico', '.jpg', '.jpeg', '.jpe', '.gif', '.png'];

function shown(value) {
  return typeof value === 'string' ? value : String(value);
}

// A whole number above 0 that JS holds exactly (a number or a decimal text).
function positiveWholeNumber(value) {
  if (typeof value === 'number' && Number.isSafeInteger(value) && value > 0) return value;
  if (typeof value === 'bigint' && value > 0n && value <= BigInt(Number.MAX_SAFE_INTEGER)) return Number(value);
  if (typeof value === 'string' && /^[0-9]+$/.test(value)) {
    const number = Number(value);
    if (Number.isSafeInteger(number) && number > 0) return number;
  }
  return undefined;
}

function checkedLayout(layout) {
  if (layout === undefined) return defaultLayout;
  if (typeof layout !== 'string') throw new TypeError(`layout must be a string, one of ${layouts.join(', ')}`);
  if (!layouts.includes(layout)) {
    throw new RangeError(`unknown layout '${layout}'; the layouts are classic, exact, compact and email`);
  }
  return layout;
}

function checkedScale(scale, layout) {
  if (scale === undefined) return 1;
  const number = positiveWholeNumber(scale);
  if (number === undefined || number > maxScale) {
    throw new RangeError(`--scale takes a whole number from 1 to ${maxScale}, not '${shown(scale)}'`);
  }
  if (number > 1 && layout === 'classic') {
    throw new RangeError(
      '--scale needs the exact, compact or email layout: browsers do not draw the classic table exactly');
  }
  return number;
}

// A string with a lone surrogate has no UTF-8 form.
function isWellFormed(text) {
  return !/[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/.test(text);
}

function checkedAlt(alt) {
  if (alt === undefined) return '';
  if (typeof alt !== 'string') throw new TypeError('alt must be a string');
  if (!/[^ \t\r\n]/.test(alt)) {
    throw new RangeError('--alt TEXT needs a text for screen readers to announce');
  }
  if (!isWellFormed(alt)) throw new RangeError('--alt TEXT is not UTF-8 text');
  return alt;
}

// #RRGGBB or #RGB, the # optional; the module's colour, 0x00BBGGRR.
function checkedBackground(background) {
  if (background === undefined || background === null) return null;
  const match = typeof background === 'string' && /^#?([0-9a-fA-F]{3}|[0-9a-fA-F]{6})$/.exec(background);
  if (!match) throw new RangeError(`--background takes a colour as #RRGGBB or #RGB, not '${shown(background)}'`);
  let digits = match[1];
  if (digits.length === 3) digits = digits.replace(/./g, (digit) => digit + digit);
  const [red, green, blue] = [0, 2, 4].map((at) => parseInt(digits.slice(at, at + 2), 16));
  return red | (green << 8) | (blue << 16);
}

function checkedLimit(value, option, unit) {
  if (value === undefined) return 0;
  const number = positiveWholeNumber(value);
  if (number === undefined) {
    throw new RangeError(`${option} takes a whole number of ${unit} above 0, not '${shown(value)}'`);
  }
  return number;
}

// The lower-cased extension of a file name, full stop included; '' without one.
function extensionOf(name) {
  const base = name.slice(name.lastIndexOf('/') + 1);
  const dot = base.lastIndexOf('.');
  return dot < 0 ? '' : base.slice(dot).replace(/[A-Z]/g, (c) => c.toLowerCase());
}

const known = new Set([
  'layout', 'scale', 'alt', 'background', 'darkGuard', 'maxBytes', 'maxPixels', 'name', 'signal', 'onProgress',
]);

// Whether the tables keep their colours in a reader's dark mode: on unless false.
function checkedDarkGuard(darkGuard) {
  if (darkGuard === undefined) return true;
  if (typeof darkGuard !== 'boolean') throw new TypeError('darkGuard must be true or false');
  return darkGuard;
}

// The options checked, in the form the module takes; throws TypeError or
// RangeError for what the converter would refuse as bad usage.
function checkOptions(options = {}) {
  if (options === null || typeof options !== 'object') throw new TypeError('options must be an object');
  for (const key of Object.keys(options)) {
    if (!known.has(key)) throw new TypeError(`unknown option '${key}'`);
  }
  const layout = checkedLayout(options.layout);
  const scale = checkedScale(options.scale, layout);
  const alt = checkedAlt(options.alt);
  const background = checkedBackground(options.background);
  const darkGuard = checkedDarkGuard(options.darkGuard);
  let maxBytes = checkedLimit(options.maxBytes, '--max-bytes', 'bytes');
  const maxPixels = checkedLimit(options.maxPixels, '--max-pixels', 'pixels');
  if (layout === 'email' && maxBytes === 0) maxBytes = emailDefaultMaxBytes;
  if (options.name !== undefined && typeof options.name !== 'string') throw new TypeError('name must be a string');
  if (options.onProgress !== undefined && typeof options.onProgress !== 'function') {
    throw new TypeError('onProgress must be a function');
  }
  const sniff = options.name === undefined;
  return {
    layout, scale, alt, background, darkGuard, maxBytes, maxPixels, sniff,
    extension: sniff ? '' : extensionOf(options.name),
  };
}

module.exports = { checkOptions, layouts, pictureExtensions, emailDefaultMaxBytes, maxScale };
