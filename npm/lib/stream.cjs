'use strict';
// convertStream: the HTML as a Readable of Buffer pieces, made on a worker
// thread that waits while the reader is behind. convertFile: the HTML written
// into a file by that thread itself, no piece crossing between threads.
const path = require('node:path');
const { Readable } = require('node:stream');
const { Worker } = require('node:worker_threads');
const { CorvalenError } = require('./errors.cjs');
const { openFileTarget } = require('./file-target.cjs');

// Bytes the worker may get ahead of the reader.
const mostUnread = 8 * 1024 * 1024;

function errorFrom(posted) {
  if (posted.kind) return new CorvalenError(posted.kind, posted.message);
  const error = new Error(posted.message);
  error.name = posted.name;
  return error;
}

// The conversion on a worker thread. state[0]: bytes posted and not yet
// read; state[1]: 1 once the worker is to stop. handlers: piece(Uint8Array),
// report(object), failure(Error).
function startWorker(input, settings, extra, handlers) {
  const shared = new SharedArrayBuffer(8);
  const state = new Int32Array(shared);
  const { onProgress, ...plain } = settings;
  const worker = new Worker(path.join(__dirname, 'stream-worker.cjs'), {
    workerData: { input, settings: { ...plain, onProgress: null }, shared, mostUnread, ...extra },
  });
  worker.on('message', (message) => {
    if (message.piece) handlers.piece(message.piece);
    else if (message.report) handlers.report(message.report);
    else if (message.error) handlers.failure(errorFrom(message.error));
  });
  worker.on('error', (error) => handlers.failure(error));
  const stop = () => {
    Atomics.store(state, 1, 1);
    Atomics.notify(state, 0);
  };
  const read = (bytes) => {
    Atomics.sub(state, 0, bytes);
    Atomics.notify(state, 0);
  };
  return { stop, read };
}

// settingsReady: a promise of the settings; its rejection is the stream's error.
function streamConversion(input, settingsReady) {
  let received = 0;
  let settle;
  const report = new Promise((resolve, reject) => {
    settle = { resolve, reject };
  });
  // Awaited or not, a failure is the stream's error: never an unhandled rejection.
  report.catch(() => {});
  let worker;
  let destroyed = false;
  const readable = new Readable({
    read() {
      if (received > 0) {
        worker.read(received);
        received = 0;
      }
    },
    destroy(error, callback) {
      destroyed = true;
      worker?.stop();
      // After the worker's own failure this changes nothing: that one settled first.
      settle.reject(new CorvalenError('stopped', 'the conversion was stopped'));
      callback(error);
    },
  });
  const handlers = {
    piece(piece) {
      received += piece.length;
      readable.push(Buffer.from(piece.buffer, piece.byteOffset, piece.length));
    },
    report(finished) {
      settle.resolve(finished);
      readable.push(null);
    },
    failure(error) {
      settle.reject(error);
      readable.destroy(error);
    },
  };
  settingsReady.then((settings) => {
    if (!destroyed) worker = startWorker(input, settings, {}, handlers);
  }, handlers.failure);
  readable.report = report;
  return readable;
}

// The HTML written into the target by the worker itself (see file-target.cjs
// for how the target is reached and what a failure leaves).
function fileConversion(input, settings, target, signal) {
  let file;
  try {
    file = openFileTarget(target);
  } catch (error) {
    return Promise.reject(error);
  }
  const written = new Promise((resolve, reject) => {
    const worker = startWorker(input, settings, { fd: file.fd }, { report: resolve, failure: reject });
    if (signal) {
      const stop = () => worker.stop();
      if (signal.aborted) stop();
      else signal.addEventListener('abort', stop, { once: true });
    }
  });
  return written.then(
    (report) => {
      file.finish();
      return report;
    },
    (error) => {
      file.discard();
      throw error;
    });
}

module.exports = { streamConversion, fileConversion };
