'use strict';
// The threads every conversion of the package runs on, never the caller's:
// as many as the machine has cores, each with its own module, made as they
// are first needed and kept for the next conversion. Conversions beyond
// them wait their turn. An abort, or a reader that goes, ends the thread
// at once, whatever the conversion is doing (fitting included); a new one
// takes its place when needed. Idle threads keep no process alive.
const os = require('node:os');
const path = require('node:path');
const { Worker } = require('node:worker_threads');
const { CorvalenError } = require('./errors.cjs');
const { compiledModule } = require('./module.cjs');

const size = Math.max(1, os.availableParallelism?.() ?? os.cpus().length);
// Bytes a thread may get ahead of the one reading its pieces.
const mostUnread = 8 * 1024 * 1024;

const idle = [];
const waiting = [];
let threads = 0;

function errorFrom(posted) {
  if (posted.kind) return new CorvalenError(posted.kind, posted.message);
  const error = new Error(posted.message);
  error.name = posted.name;
  return error;
}

// What Node's own APIs reject with for an abort: an AbortError whose cause
// is the signal's reason.
function abortError(signal) {
  const error = new Error('The operation was aborted', { cause: signal?.reason });
  error.name = 'AbortError';
  error.code = 'ABORT_ERR';
  return error;
}

// A new thread, handed the module this thread compiled.
function newThread() {
  return compiledModule().then((compiled) => new Worker(path.join(__dirname, 'pool-worker.cjs'), { workerData: { compiled } }));
}

function nextThread() {
  if (idle.length > 0) return Promise.resolve(idle.pop());
  if (threads < size) {
    threads += 1;
    return newThread();
  }
  return new Promise((resolve) => waiting.push(resolve));
}

function release(worker) {
  for (const event of ['message', 'error', 'exit']) worker.removeAllListeners(event);
  const next = waiting.shift();
  if (next) return next(worker);
  worker.unref();
  idle.push(worker);
}

// Ends the thread; whoever waits for one gets a new one. Resolves once the
// thread has stopped, so that nothing it held (a file being written) is
// touched after.
function discard(worker) {
  for (const event of ['message', 'error', 'exit']) worker.removeAllListeners(event);
  const stopped = worker.terminate();
  threads -= 1;
  const next = waiting.shift();
  if (next) {
    threads += 1;
    newThread().then(next);
  }
  return stopped;
}

// Runs one conversion on a thread of the pool. job: {input, settings, fd,
// tellsProgress}; handlers: piece(Uint8Array), progress(rows, height),
// report(object), failure(Error), each told at most once but for piece and
// progress. Returns {read(bytes): the reader has taken them, stop(error): end
// it now, failing with the error}. An aborted signal fails it with an
// AbortError, at once.
function runOnPool(job, handlers, signal) {
  const state = new Int32Array(new SharedArrayBuffer(4));
  let worker;
  let ended = false;
  const end = () => {
    ended = true;
    signal?.removeEventListener('abort', onAbort);
  };
  const stop = (error) => {
    if (ended) return;
    end();
    (worker ? discard(worker) : Promise.resolve()).then(() => handlers.failure(error));
  };
  const onAbort = () => stop(abortError(signal));
  if (signal?.aborted) {
    queueMicrotask(onAbort);
    return { read() {}, stop };
  }
  signal?.addEventListener('abort', onAbort, { once: true });
  nextThread().then((thread) => {
    if (ended) return release(thread);
    worker = thread;
    worker.ref();
    worker.on('message', (message) => {
      if (message.piece) handlers.piece(message.piece);
      else if (message.progress) handlers.progress?.(...message.progress);
      else if (message.report || message.error) {
        end();
        release(worker);
        if (message.report) handlers.report(message.report);
        else handlers.failure(errorFrom(message.error));
      }
    });
    worker.on('error', (error) => stop(error));
    worker.on('exit', (code) => stop(new Error(`the conversion's thread ended (exit code ${code})`)));
    worker.postMessage({ ...job, shared: state.buffer, mostUnread });
  });
  return {
    read(bytes) {
      Atomics.sub(state, 0, bytes);
      Atomics.notify(state, 0);
    },
    stop,
  };
}

module.exports = { runOnPool, abortError };
