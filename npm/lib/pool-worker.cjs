'use strict';
// A thread of the package's pool: loads the module once, then runs one
// conversion at a time as it is sent them. Each piece of HTML is either
// written into the file descriptor the job names, straight from the
// module's memory, or posted to the calling thread, waiting while too many
// bytes are unread there, so that memory stays bounded whatever the table's
// size. A conversion is stopped by ending the thread.
const fs = require('node:fs');
const { parentPort } = require('node:worker_threads');
const { CorvalenError } = require('./errors.cjs');
const { loadModule } = require('./module.cjs');
const { streamWriteError } = require('./messages.cjs');
const { runConversion, pieceCopy } = require('./run.cjs');
const { runMail } = require('./mail-run.cjs');

// job: {input, settings, fd, tellsProgress, shared, mostUnread}, or {mail,
// tellsProgress} for a whole mail (mail-run.cjs), its bytes posted whole; shared[0]:
// bytes posted and not yet read.
function takerOf(job) {
  if (job.fd !== undefined) {
    return (view) => {
      try {
        for (let written = 0; written < view.length;) written += fs.writeSync(job.fd, view, written);
      } catch {
        throw new CorvalenError('writeError', streamWriteError);
      }
    };
  }
  const state = new Int32Array(job.shared);
  return (view) => {
    const piece = pieceCopy(view);
    parentPort.postMessage({ piece }, [piece.buffer]);
    let unread = Atomics.add(state, 0, piece.length) + piece.length;
    while (unread > job.mostUnread) {
      Atomics.wait(state, 0, unread);
      unread = Atomics.load(state, 0);
    }
  };
}

const loading = loadModule();

parentPort.on('message', (job) => {
  loading
    .then((module) => {
      const onProgress = job.tellsProgress ? (rows, height) => parentPort.postMessage({ progress: [rows, height] }) : null;
      if (job.mail) {
        const made = runMail(module, job.mail, onProgress);
        return parentPort.postMessage({ report: made }, [made.html.buffer]);
      }
      const report = runConversion(module, job.input, { ...job.settings, onProgress }, takerOf(job));
      parentPort.postMessage({ report });
    })
    .catch((error) => {
      parentPort.postMessage({ error: { kind: error.kind, message: error.message, name: error.name } });
    });
});
