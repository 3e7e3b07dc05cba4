'use strict';
// The package's three forms of a conversion, each run on the pool's threads
// (pool.cjs): the HTML as one string, as a Readable of Buffer pieces (the
// thread waits while the reader is behind), or written into a file by the
// thread itself, no piece crossing between threads.
const { Readable } = require('node:stream');
const { CorvalenError } = require('./errors.cjs');
const { openFileTarget } = require('./file-target.cjs');
const { runOnPool } = require('./pool.cjs');
const { pieceText } = require('./run.cjs');

// Pieces of every string conversion waiting to become text, in the order
// they came. A thread's messages all arrive in one task, however many
// queued up; the text is made a few milliseconds' worth a turn of the event
// loop instead, so that the caller's timers and I/O run between.
const waiting = [];
const turnMs = 4;

function later(task) {
  waiting.push(task);
  if (waiting.length === 1) setImmediate(makeText);
}

function makeText() {
  const started = performance.now();
  while (waiting.length > 0 && performance.now() - started < turnMs) waiting.shift()();
  if (waiting.length > 0) setImmediate(makeText);
}

// Resolves to {html, report}. Each piece becomes text in its turn (above),
// added to the rest with + (a rope, which copies nothing): the text is
// copied into one piece only where the caller reads it. The thread waits
// while the pieces not yet made text are too many (pool.cjs).
function stringConversion(input, settings, signal, onProgress) {
  return new Promise((resolve, reject) => {
    let html = '';
    let failed = false;
    const run = runOnPool({ input, settings, tellsProgress: Boolean(onProgress) }, {
      piece(piece) {
        later(() => {
          if (failed) return;
          html += pieceText(piece);
          run.read(piece.length);
        });
      },
      progress: onProgress,
      report: (report) => later(() => resolve({ html, report })),
      failure(error) {
        failed = true;
        reject(error);
      },
    }, signal);
  });
}

// settingsReady: a promise of the settings; its rejection is the stream's error.
function streamConversion(input, settingsReady, signal, onProgress) {
  let settle;
  const report = new Promise((resolve, reject) => {
    settle = { resolve, reject };
  });
  // Awaited or not, a failure is the stream's error: never an unhandled rejection.
  report.catch(() => {});
  let run;
  let received = 0;
  const readable = new Readable({
    read() {
      if (received > 0) {
        run.read(received);
        received = 0;
      }
    },
    destroy(error, callback) {
      // A reader that goes ends the thread; after the conversion's own end
      // (its report, its failure, an abort) this changes nothing.
      const stopped = new CorvalenError('stopped', 'the conversion was stopped');
      run?.stop(stopped);
      settle.reject(stopped);
      callback(error);
    },
  });
  const handlers = {
    piece(piece) {
      received += piece.length;
      readable.push(Buffer.from(piece.buffer, piece.byteOffset, piece.length));
    },
    progress: onProgress,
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
    if (!readable.destroyed) run = runOnPool({ input, settings, tellsProgress: Boolean(onProgress) }, handlers, signal);
  }, handlers.failure);
  readable.report = report;
  return readable;
}

// The HTML written into the target by the thread itself (see file-target.cjs
// for how the target is reached and what a failure or an abort leaves).
function fileConversion(input, settings, target, signal, onProgress) {
  let file;
  try {
    file = openFileTarget(target);
  } catch (error) {
    return Promise.reject(error);
  }
  return new Promise((resolve, reject) => {
    runOnPool({ input, settings, fd: file.fd, tellsProgress: Boolean(onProgress) }, {
      progress: onProgress,
      report(report) {
        try {
          file.finish();
          resolve(report);
        } catch (error) {
          reject(error);
        }
      },
      failure(error) {
        file.discard();
        reject(error);
      },
    }, signal);
  });
}

module.exports = { stringConversion, streamConversion, fileConversion };
