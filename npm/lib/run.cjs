'use strict';
// One conversion in a loaded module: pieces of HTML go to takePiece (a copy
// of each, as a Uint8Array); returns the report or throws CorvalenError.
const { CorvalenError } = require('./errors.cjs');

function runConversion(module, input, settings, takePiece, shouldStop = () => false) {
  let consumerFailure;
  const write = (view) => {
    if (shouldStop()) return false;
    try {
      takePiece(view.slice());
      return true;
    } catch (error) {
      consumerFailure = error;
      return false;
    }
  };
  const progress = settings.onProgress ?? null;
  const outcome = module.convertPicture(input, settings, write, progress);
  if (consumerFailure) throw consumerFailure;
  if (!outcome.ok) {
    if (outcome.kind === 'stopped') throw new CorvalenError('stopped', 'the conversion was stopped');
    throw new CorvalenError(outcome.kind, outcome.message);
  }
  return outcome.report;
}

module.exports = { runConversion };
