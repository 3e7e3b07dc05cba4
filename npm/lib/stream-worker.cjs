'use strict';
// The thread behind convertStream: runs the conversion and posts each piece
// to the reading thread, waiting while too many bytes are unread there, so
// that memory stays bounded whatever the table's size.
const { parentPort, workerData } = require('node:worker_threads');
const { loadModule } = require('./module.cjs');
const { runConversion, pieceCopy } = require('./run.cjs');

const { input, settings, shared, mostUnread } = workerData;
// [0]: bytes posted and not yet read; [1]: 1 once the reader stops.
const state = new Int32Array(shared);

function takePiece(view) {
  const piece = pieceCopy(view);
  parentPort.postMessage({ piece }, [piece.buffer]);
  let unread = Atomics.add(state, 0, piece.length) + piece.length;
  while (unread > mostUnread && Atomics.load(state, 1) === 0) {
    Atomics.wait(state, 0, unread);
    unread = Atomics.load(state, 0);
  }
}

loadModule()
  .then((module) => {
    const report = runConversion(module, input, settings, takePiece, () => Atomics.load(state, 1) !== 0);
    parentPort.postMessage({ report });
  })
  .catch((error) => {
    parentPort.postMessage({ error: { kind: error.kind, message: error.message, name: error.name } });
  });
