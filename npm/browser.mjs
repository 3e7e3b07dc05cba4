// The package in a browser: convert(input, options) as in Node, the HTML as
// one string. Every call runs on a pool of Web Workers (browser-worker.mjs),
// as many as the machine has cores, never on the caller's thread. The .wasm
// is compiled once, here (init), and each worker is handed the compiled
// module. An abort ends the call's worker at once, whatever it is doing.
import errors from './dist/errors.mjs';
import inputs from './dist/input.mjs';
import options from './dist/options.mjs';

export const { CorvalenError } = errors;

const workerUrl = new URL('./browser-worker.mjs', import.meta.url);
const wasmUrl = new URL('./dist/corvalen-module.wasm', import.meta.url);
const size = Math.max(1, globalThis.navigator?.hardwareConcurrency ?? 1);

let compiling = null;
const idle = [];
const waiting = [];
let workers = 0;

// Compiles the module once; later calls return the same promise. Without
// wasmBinary it fetches corvalen-module.wasm beside the package's loader;
// with it (the bytes of 'corvalen/module.wasm') it fetches nothing.
export function init(wasmBinary) {
  compiling ??= wasmBinary ? WebAssembly.compile(wasmBinary)
    : fetch(wasmUrl).then((response) => {
      if (!response.ok) throw new Error(`${wasmUrl}: ${response.status}`);
      return response.arrayBuffer();
    }).then((bytes) => WebAssembly.compile(bytes));
  return compiling;
}

// What the web's own APIs reject with for an abort: a DOMException named
// AbortError; its cause is the signal's reason, as in the Node entry.
function abortError(signal) {
  const error = new DOMException('The operation was aborted', 'AbortError');
  Object.defineProperty(error, 'cause', { value: signal.reason, configurable: true, writable: true });
  return error;
}

function errorFrom(posted) {
  if (posted.kind) return new CorvalenError(posted.kind, posted.message);
  if (posted.name === 'RangeError') return new RangeError(posted.message);
  if (posted.name === 'TypeError') return new TypeError(posted.message);
  return new Error(posted.message);
}

function nextWorker() {
  if (idle.length > 0) return Promise.resolve(idle.pop());
  if (workers < size) {
    workers += 1;
    return Promise.resolve(new Worker(workerUrl, { type: 'module' }));
  }
  return new Promise((resolve) => waiting.push(resolve));
}

function release(worker) {
  worker.onmessage = null;
  worker.onerror = null;
  const next = waiting.shift();
  if (next) next(worker);
  else idle.push(worker);
}

// Ends the worker; whoever waits for one gets a new one.
function discard(worker) {
  worker.onmessage = null;
  worker.onerror = null;
  worker.terminate();
  workers -= 1;
  const next = waiting.shift();
  if (next) {
    workers += 1;
    next(new Worker(workerUrl, { type: 'module' }));
  }
}

// Runs one request ({call, ...}) on a worker of the pool; resolves with
// what the worker answers. An abort of the signal ends the worker and
// rejects at once; onPiece(text) takes each piece of the HTML, and
// onProgress(rows, height) hears of the rows written.
function onPool(request, signal, onProgress, onPiece) {
  if (signal?.aborted) return Promise.reject(abortError(signal));
  return new Promise((resolve, reject) => {
    let worker = null;
    let ended = false;
    const end = (how, value) => {
      if (ended) return;
      ended = true;
      signal?.removeEventListener('abort', onAbort);
      how(value);
    };
    const onAbort = () => {
      if (worker) discard(worker);
      end(reject, abortError(signal));
    };
    signal?.addEventListener('abort', onAbort, { once: true });
    Promise.all([init(), nextWorker()]).then(([compiled, taken]) => {
      if (ended) return release(taken);
      worker = taken;
      worker.onmessage = ({ data }) => {
        if (data.piece !== undefined) return onPiece(data.piece);
        if (data.progress) return onProgress?.(...data.progress);
        release(worker);
        if (data.error) end(reject, errorFrom(data.error));
        else end(resolve, data.result);
      };
      // The worker's script failed to load or to run.
      worker.onerror = (event) => {
        event.preventDefault?.();
        discard(worker);
        end(reject, new Error(event.message || 'the conversion\'s worker failed'));
      };
      worker.postMessage({ ...request, compiled, tellsProgress: Boolean(onProgress) });
    }, (error) => end(reject, error));
  });
}

// The options a worker can be sent: no signal, no function.
function postable(given) {
  const { signal, onProgress, ...rest } = given;
  return rest;
}

// Rejects with CorvalenError (kind and the converter's message) for a picture
// that cannot be converted, with RangeError for an option's value the
// converter refuses, and with an AbortError once options.signal aborts (at
// once for a signal aborted already); throws TypeError at once for input
// or options of the wrong type.
export function convert(input, given = {}) {
  const picture = inputs.checkInput(input);
  options.checkOptionTypes(given);
  // The pieces added with + (a rope, which copies nothing): the text is
  // copied into one piece only where the caller reads it.
  let html = '';
  return onPool({ call: 'convert', input: picture, options: postable(given) }, given.signal, given.onProgress,
    (piece) => { html += piece; }).then((report) => ({ html, report }));
}

// The mail a template makes, as the Node entry's convertMail makes it, the
// pictures' files handed over in options.files (a page has no baseDir):
// {html, report}, html a string when the template was one, else a Uint8Array.
export function convertMail(template, given = {}) {
  const text = inputs.checkTemplate(template);
  options.checkMailOptionTypes(given);
  if (given.baseDir !== undefined) throw new TypeError('baseDir is for Node: in a browser, hand the files over in files');
  const { files, ...rest } = postable(given);
  return onPool({ call: 'mail', template: text, files: options.mailFilePairs(files), options: rest }, given.signal,
    given.onProgress);
}

// The kinds of picture the converter reads, [{name, extensions}], in its order.
export function formats() {
  return onPool({ call: 'formats' });
}
