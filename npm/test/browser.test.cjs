'use strict';
// The browser entry (browser.mjs), run here in Node: the bytes, report and
// errors of the Node entry, from the .wasm bytes handed to init().
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { convert } = require('..');
const { dataDir } = require('./support.cjs');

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
