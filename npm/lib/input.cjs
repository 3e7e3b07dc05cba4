'use strict';
// The picture as the module takes it: a file's bytes as a Uint8Array, or
// {data, width, height} with data a Uint8Array of RGBA bytes.

function bytesOf(data) {
  if (data instanceof Uint8Array) return data;
  if (data instanceof ArrayBuffer) return new Uint8Array(data);
  if (ArrayBuffer.isView(data)) return new Uint8Array(data.buffer, data.byteOffset, data.byteLength);
  return undefined;
}

function checkInput(input) {
  const bytes = bytesOf(input);
  if (bytes) return bytes;
  if (input === null || typeof input !== 'object' || !('data' in input)) {
    throw new TypeError('input must be a picture file\'s bytes (Buffer, Uint8Array, ArrayBuffer) or {data, width, height}');
  }
  const data = bytesOf(input.data);
  if (!data) throw new TypeError('input.data must be RGBA bytes (Buffer, Uint8Array, Uint8ClampedArray, ArrayBuffer)');
  const { width, height } = input;
  for (const [name, side] of [['width', width], ['height', height]]) {
    if (!Number.isSafeInteger(side) || side <= 0) throw new RangeError(`input.${name} must be a whole number above 0`);
  }
  if (data.length !== width * height * 4) {
    throw new RangeError(`input.data holds ${data.length} bytes; ${width} x ${height} RGBA pixels take ${width * height * 4}`);
  }
  return { data, width, height };
}

// A mail's template as the module takes it: the HTML as a string (UTF-8
// to the module), or its bytes, in any character set, as a Uint8Array.
function checkTemplate(template) {
  if (typeof template === 'string') return template;
  const bytes = bytesOf(template);
  if (!bytes) throw new TypeError('the template must be the HTML as a string or its bytes (Buffer, Uint8Array, ArrayBuffer)');
  return bytes;
}

module.exports = { checkInput, checkTemplate };
