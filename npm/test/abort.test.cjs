'use strict';
// Every conversion runs off the caller's thread: an abort ends it at once in
// every layout, fitting included, with Node's AbortError (its cause the
// signal's reason) and nothing left behind; many at once leave the caller's
// timers running.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { convert, convertStream, convertFile } = require('..');

// Noise that takes seconds to fit into a small budget.
function noise(width, height) {
  const data = new Uint8Array(width * height * 4);
  let seed = 1;
  for (let i = 0; i < data.length; ++i) {
    seed = (Math.imul(seed, 1103515245) + 12345) >>> 0;
    data[i] = i % 4 === 3 ? 255 : seed >>> 24;
  }
  return { data, width, height };
}

const picture = noise(1600, 1200);
const target = (folder) => path.join(folder, 'noise.html');
// Each form, settled: a promise that resolves or rejects as the conversion does.
const forms = {
  convert: (options) => convert(picture, options),
  convertStream: async (options) => {
    for await (const piece of convertStream(picture, options)) void piece;
  },
  convertFile: (options, folder) => convertFile(picture, target(folder), options),
};

function scratch(t) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'corvalen-abort-'));
  t.after(() => fs.rmSync(folder, { recursive: true, force: true }));
  fs.writeFileSync(target(folder), 'old');
  return folder;
}

const isAbortOf = (signal) => (error) =>
  error.name === 'AbortError' && error.code === 'ABORT_ERR' && error.cause === signal.reason;

test('an already aborted signal rejects before any work', async (t) => {
  const folder = scratch(t);
  const aborted = AbortSignal.abort(new Error('no longer wanted'));
  for (const [name, form] of Object.entries(forms)) {
    const started = performance.now();
    await assert.rejects(form({ layout: 'email', signal: aborted }, folder), isAbortOf(aborted), name);
    assert.ok(performance.now() - started < 1000, `${name} did the work first`);
  }
  assert.deepEqual(fs.readdirSync(folder), ['noise.html']);
});

test('an abort ends the conversion at once in every layout, fitting included, and leaves nothing', async (t) => {
  const folder = scratch(t);
  for (const layout of ['classic', 'exact', 'compact', 'email']) {
    for (const [name, form] of Object.entries(forms)) {
      const controller = new AbortController();
      const settled = form({ layout, maxBytes: 30000, signal: controller.signal }, folder);
      await new Promise((resolve) => setTimeout(resolve, 150));
      const aborted = performance.now();
      controller.abort();
      await assert.rejects(settled, isAbortOf(controller.signal), `${layout}, ${name}`);
      const took = performance.now() - aborted;
      t.diagnostic(`${layout}, ${name}: settled ${took.toFixed(0)} ms after the abort`);
      // The whole fitting takes seconds; an abort that waits for it fails here.
      assert.ok(took < 1000, `${layout}, ${name}: ${took.toFixed(0)} ms`);
      assert.deepEqual(fs.readdirSync(folder), ['noise.html'], `${layout}, ${name}: nothing left`);
      assert.equal(fs.readFileSync(target(folder), 'latin1'), 'old');
    }
  }
});

test('twenty conversions at once leave the caller\'s timers running', async () => {
  const small = noise(300, 200);
  let last = performance.now();
  let longestGap = 0;
  const timer = setInterval(() => {
    const now = performance.now();
    longestGap = Math.max(longestGap, now - last);
    last = now;
  }, 10);
  try {
    const results = await Promise.all(Array.from({ length: 20 }, () => convert(small, { layout: 'compact' })));
    assert.ok(results.every((result) => result.html === results[0].html));
  } finally {
    clearInterval(timer);
  }
  // On the caller's thread the conversions held the timer for seconds.
  assert.ok(longestGap < 500, `a 10 ms timer waited ${longestGap.toFixed(0)} ms`);
});
