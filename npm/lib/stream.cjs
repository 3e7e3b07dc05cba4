'use strict';
// convertStream: the HTML as a Readable of Buffer pieces, made on a worker
// thread that waits while the reader is behind.
const path = require('node:path');
const { Readable } = require('node:stream');
const { Worker } = require('node:worker_threads');
const { CorvalenError } = require('./errors.cjs');

// Bytes the worker may get ahead of the reader.
const mostUnread = 8 * 1024 * 1024;

function errorFrom(posted) {
  if (posted.kind) return new CorvalenError(posted.kind, posted.message);
  const error = new Error(posted.message);
  error.name = posted.name;
  return error;
}

function streamConversion(input, settings) {
  const shared = new SharedArrayBuffer(8);
  const state = new Int32Array(shared);
  const { onProgress, ...plain } = settings;
  let received = 0;
  let settle;
  const report = new Promise((resolve, reject) => {
    settle = { resolve, reject };
  });
  // Awaited or not, a failure is the stream's error: never an unhandled rejection.
  report.catch(() => {});
  let worker;
  const stopWorker = () => {
    Atomics.store(state, 1, 1);
    Atomics.notify(state, 0);
  };
  const readable = new Readable({
    read() {
      if (received > 0) {
        Atomics.sub(state, 0, received);
        received = 0;
        Atomics.notify(state, 0);
      }
    },
    destroy(error, callback) {
      stopWorker();
      // After the worker's own failure this changes nothing: that one settled first.
      settle.reject(new CorvalenError('stopped', 'the conversion was stopped'));
      callback(error);
    },
  });
  worker = new Worker(path.join(__dirname, 'stream-worker.cjs'), {
    workerData: { input, settings: { ...plain, onProgress: null }, shared, mostUnread },
  });
  worker.on('message', (message) => {
    if (message.piece) {
      received += message.piece.length;
      readable.push(Buffer.from(message.piece.buffer, message.piece.byteOffset, message.piece.length));
    } else if (message.report) {
      settle.resolve(message.report);
      readable.push(null);
    } else if (message.error) {
      const error = errorFrom(message.error);
      settle.reject(error);
      readable.destroy(error);
    }
  });
  worker.on('error', (error) => {
    settle.reject(error);
    readable.destroy(error);
  });
  readable.report = report;
  return readable;
}

module.exports = { streamConversion };
