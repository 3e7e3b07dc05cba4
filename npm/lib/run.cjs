'use strict';
// One conversion in a loaded module: each piece of HTML goes to takePiece as
// a view into the module's memory, which takePiece copies before it returns
// (the memory is reused for the next piece). Returns the report or throws
// CorvalenError; a failure of takePiece stops the conversion and is thrown
// as it is. A conversion is stopped by ending its thread (pool.cjs).
const { CorvalenError } = require('./errors.cjs');

function runConversion(module, input, settings, takePiece) {
  let consumerFailure;
  const write = (view) => {
    try {
      takePiece(view);
      return true;
    } catch (error) {
      consumerFailure = error;
      return false;
    }
  };
  const progress = settings.onProgress ?? null;
  const outcome = module.convertPicture(input, settings, write, progress);
  if (consumerFailure) throw consumerFailure;
  if (!outcome.ok) throw new CorvalenError(outcome.kind, outcome.message);
  return outcome.report;
}

// The view's bytes (ASCII) as a string, read from the module's memory directly.
function pieceText(view) {
  return Buffer.from(view.buffer, view.byteOffset, view.length).toString('latin1');
}

// A copy of the view in an ArrayBuffer of its own, to be transferred (never
// a slice of Buffer's shared pool). Its bytes are left unset until set()
// fills them; a zeroed buffer, or slice() on the module's memory, costs more.
function pieceCopy(view) {
  const copy = Buffer.allocUnsafeSlow(view.length);
  copy.set(view);
  return copy;
}

module.exports = { runConversion, pieceText, pieceCopy };
