'use strict';
// The tests that compare with the native converter skip, saying in one line
// what they need, when there is none to run: here CORVALEN_CONVERT names a
// script (as this package's own corvalen-convert is), which is not it.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { spawnSync } = require('node:child_process');
const { scratchFolder } = require('./support.cjs');

test('without the native converter the comparisons skip with the reason, and nothing fails', (t) => {
  const script = path.join(scratchFolder(t), 'corvalen-convert');
  fs.writeFileSync(script, '#!/bin/sh\nexit 0\n', { mode: 0o755 });
  // Without NODE_TEST_CONTEXT the inner run reports as a run of its own.
  const { NODE_TEST_CONTEXT, ...env } = process.env;
  const run = spawnSync(process.execPath, ['--test', '--test-reporter=tap', path.join(__dirname, 'parity.test.cjs')],
    { encoding: 'utf8', env: { ...env, CORVALEN_CONVERT: script } });
  assert.equal(run.status, 0, run.stdout);
  const reason = `CORVALEN_CONVERT names ${script}, which is not the native corvalen-convert`;
  const skipped = run.stdout.split('\n').filter((line) => line.startsWith('ok ') && line.endsWith(`# SKIP ${reason}`));
  assert.equal(skipped.length, 2, run.stdout);
  assert.match(run.stdout, /^# fail 0$/m);
});
