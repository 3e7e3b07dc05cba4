'use strict';
// The thread behind convertStream and convertFile: runs the conversion and
// either writes each piece into the file descriptor it was given, straight
// from the module's memory, or posts it to the reading thread, waiting while
// too many bytes are unread there, so that memory stays bounded whatever the
// table's size.
const fs = require('node:fs');
const { parentPort, workerData } = require('node:worker_threads');
const { CorvalenError } = require('./errors.cjs');
const { loadModule } = require('./module.cjs');
const { streamWriteError } = require('./messages.cjs');
const { runConversion, pieceCopy } = require('./run.cjs');

const { input, settings, shared, mostUnread, fd } = workerData;
// [0]: bytes posted and not yet read; [1]: 1 once the reader stops.
const state = new Int32Array(shared);

function postPiece(view) {
  const piece = pieceCopy(view);
  parentPort.postMessage({ piece }, [piece.buffer]);
  let unread = Atomics.add(state, 0, piece.length) + piece.length;
  while (unread > mostUnread && Atomics.load(state, 1) === 0) {
    Atomics.wait(state, 0, unread);
    unread = Atomics.load(state, 0);
  }
}

function writePiece(view) {
  try {
    for (let written = 0; written < view.length;) written += fs.writeSync(fd, view, written);
  } catch {
    throw new CorvalenError('writeError', streamWriteError);
  }
}

loadModule()
  .then((module) => {
    const takePiece = fd === undefined ? postPiece : writePiece;
    const report = runConversion(module, input, settings, takePiece, () => Atomics.load(state, 1) !== 0);
    parentPort.postMessage({ report });
  })
  .catch((error) => {
    parentPort.postMessage({ error: { kind: error.kind, message: error.message, name: error.name } });
  });
