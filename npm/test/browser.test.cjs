'use strict';
// The browser entry (browser.mjs), run here in Node: the bytes, report and
// errors of the Node entry, from the .wasm bytes handed to init(). Node has
// no Web Workers: a stand-in runs the entry's worker script on a thread with
// the web's worker interface (self.onmessage, self.postMessage). The browser
// tests (tests/web/package_browser_test.py) run it in real browsers.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { convert } = require('..');
const { dataDir } = require('./support.cjs');
const threads = require('node:worker_threads');

// What the entry's worker script sees of a web worker's global scope.
const workerScope = `
const { parentPort, workerData } = require('node:worker_threads');
globalThis.self = globalThis;
self.postMessage = (data) => parentPort.postMessage(data);
// As in a browser, messages wait until the script has run.
const loading = import(workerData.url);
parentPort.on('message', (data) => loading.then(() => self.onmessage({ data })));
`;

class WebWorker {
  constructor(url) {
    this.thread = new threads.Worker(workerScope, { eval: true, workerData: { url: String(url) } });
    // Like a browser's, an idle worker keeps nothing running.
    this.thread.unref();
    this.thread.on('message', (data) => {
      if ('result' in data || 'error' in data) this.thread.unref();
      this.onmessage?.({ data });
    });
    this.thread.on('error', (error) => this.onerror?.({ message: error.message }));
  }

  postMessage(data) {
    this.thread.ref();
    this.thread.postMessage(data);
  }

  terminate() {
    this.thread.terminate();
  }
}
globalThis.Worker ??= WebWorker;

test('the browser entry converts as the Node entry does', async () => {
  const browser = await import('../browser.mjs');
  await browser.init(fs.readFileSync(path.join(__dirname, '..', 'dist', 'corvalen-module.wasm')));
  const gif = fs.readFileSync(path.join(dataDir, 'gif', 'wuffs', 'bricks-dither.gif'));
  const options = { layout: 'email', alt: 'Bricks', maxBytes: 30000 };
  const inBrowser = await browser.convert(new Uint8Array(gif), options);
  const inNode = await convert(gif, options);
  assert.ok(inBrowser.html === inNode.html);
  assert.deepEqual(inBrowser.report, inNode.report);
  await assert.rejects(browser.convert(new Uint8Array(gif.subarray(0, 6))),
    (error) => error instanceof browser.CorvalenError && error.kind === 'readError' && error.message === 'Stream read error');
  await assert.rejects(browser.convert(gif, { layout: 'fancy' }), RangeError);
  assert.throws(() => browser.convert(gif, { layout: 3 }), TypeError);
  assert.deepEqual(await browser.formats(), await require('..').formats());
});

test('the browser entry makes a mail as the Node entry does, from the files handed over', async () => {
  const browser = await import('../browser.mjs');
  await browser.init(fs.readFileSync(path.join(__dirname, '..', 'dist', 'corvalen-module.wasm')));
  const logo = fs.readFileSync(path.join(dataDir, 'email', 'logo.png'));
  const template = '<p>Caf\u00e9</p>\n<img src="logo.png" alt="Logo" width="120">\n<img src="gone.png">\n';
  const options = { files: { 'logo.png': new Uint8Array(logo) }, maxBytes: 20000 };
  const asText = await browser.convertMail(template, options);
  const inNode = await require('..').convertMail(template, options);
  assert.ok(asText.html === inNode.html);
  assert.deepEqual(asText.report, inNode.report);
  const asBytes = await browser.convertMail(new TextEncoder().encode(template), options);
  assert.ok(asBytes.html instanceof Uint8Array && Buffer.from(asBytes.html).toString('utf8') === inNode.html);
  assert.throws(() => browser.convertMail(template, { baseDir: '.' }), TypeError);
});
