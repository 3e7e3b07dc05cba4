'use strict';
// The bin, the mail build step of the example, and the packed tarball
// installed into an empty folder without the network.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { spawnSync } = require('node:child_process');
const { convert, convertMail } = require('..');
const { dataDir, scratchFolder, runNative, needsNative } = require('./support.cjs');

const packageDir = path.join(__dirname, '..');
const bin = path.join(packageDir, 'bin', 'corvalen-convert.cjs');
const gifPath = path.join(dataDir, 'gif', 'wuffs', 'bricks-dither.gif');
const jpegPath = path.join(dataDir, 'jpeg', 'wuffs', 'bricks-color.jpeg');

function node(args, options = {}) {
  const run = spawnSync(process.execPath, args, { encoding: 'latin1', ...options });
  if (run.error) throw run.error;
  return run;
}

test('corvalen-convert writes the native converter\'s file and report, and fails as it does', { skip: needsNative }, (t) => {
  const folder = scratchFolder(t);
  const target = path.join(folder, 'bricks.html');
  const args = ['--layout', 'email', '--alt', 'Bricks', '--max-bytes', '40000', '--no-dark-guard'];
  const run = node([bin, '-o', target, '--report', ...args, jpegPath]);
  assert.equal(run.status, 0, run.stderr);
  const native = runNative(jpegPath, args, path.join(folder, 'native.html'));
  assert.ok(fs.readFileSync(target, 'latin1') === native.html);
  assert.equal(run.stderr, `corvalen-convert: ${jpegPath}: ${native.messages[0]}\n`);
  assert.deepEqual(fs.readdirSync(folder).sort(), ['bricks.html', 'native.html'], 'no temporary file left');

  // Beside the picture by default, in -d DIR when given.
  fs.copyFileSync(gifPath, path.join(folder, 'cat.gif'));
  assert.equal(node([bin, '-d', path.join(folder, 'out'), path.join(folder, 'cat.gif')]).status, 0);
  assert.ok(fs.existsSync(path.join(folder, 'out', 'cat.html')));

  // A picture that fails leaves the old file as it was.
  fs.writeFileSync(target, 'old');
  fs.writeFileSync(path.join(folder, 'bad.gif'), 'GIF89a');
  const failed = node([bin, '-o', target, path.join(folder, 'bad.gif')]);
  assert.equal(failed.status, 1);
  assert.equal(failed.stderr, `corvalen-convert: ${path.join(folder, 'bad.gif')}: Stream read error\n`);
  assert.equal(fs.readFileSync(target, 'latin1'), 'old');

  const usage = node([bin, '--layout', 'fancy', gifPath]);
  assert.equal(usage.status, 2);
  assert.match(usage.stderr, /^corvalen-convert: unknown layout 'fancy'; the layouts are classic, exact, compact and email\n/);
});

test('the example build step writes the mail convertMail makes, its lines on standard error', async (t) => {
  const folder = scratchFolder(t);
  fs.copyFileSync(gifPath, path.join(folder, 'logo.gif'));
  fs.copyFileSync(jpegPath, path.join(folder, 'photo.jpeg'));
  const template = '<p>Hello</p>\n<img src="logo.gif" alt="Our logo &amp; name">\n<img src="photo.jpeg" width="80">\n';
  fs.writeFileSync(path.join(folder, 'template.html'), template);
  const run = node([path.join(packageDir, 'examples', 'mail.cjs'), path.join(folder, 'template.html'),
    path.join(folder, 'mail.html'), '40000']);
  assert.equal(run.status, 0, run.stderr);
  const { html, report } = await convertMail(template, { baseDir: folder, maxBytes: 40000 });
  assert.ok(fs.readFileSync(path.join(folder, 'mail.html'), 'utf8') === html);
  assert.equal(run.stderr, [...report.pictures.map((picture) => picture.line), report.line, ''].join('\n'));
});

test('the packed tarball installs into an empty folder offline and converts a picture', async (t) => {
  const folder = scratchFolder(t);
  const npm = process.env.npm_execpath;
  const npmCommand = npm ? [process.execPath, npm] : ['npm'];
  const npmRun = (args, cwd) => {
    const run = spawnSync(npmCommand[0], [...npmCommand.slice(1), ...args], { cwd, encoding: 'utf8' });
    assert.equal(run.status, 0, `npm ${args.join(' ')}: ${run.stderr}`);
    return run.stdout;
  };
  const tarball = npmRun(['pack', '--silent', '--pack-destination', folder], packageDir).trim().split('\n').pop();
  const project = path.join(folder, 'project');
  fs.mkdirSync(project);
  fs.writeFileSync(path.join(project, 'package.json'), '{"name": "project", "private": true}');
  npmRun(['install', '--offline', '--no-audit', '--no-fund', path.join(folder, tarball)], project);
  fs.writeFileSync(path.join(project, 'esm.mjs'), [
    "import { convert } from 'corvalen';",
    "import fs from 'node:fs';",
    "const { html } = await convert(fs.readFileSync(process.argv[2]), { layout: 'compact' });",
    'process.stdout.write(html);',
  ].join('\n'));
  const esm = node([path.join(project, 'esm.mjs'), gifPath], { cwd: project });
  assert.equal(esm.status, 0, esm.stderr);
  const { html } = await convert(fs.readFileSync(gifPath), { layout: 'compact' });
  assert.ok(esm.stdout === html);
  const installedBin = path.join(project, 'node_modules', '.bin', 'corvalen-convert');
  const cli = spawnSync(installedBin, ['-o', '-', '--layout', 'compact', gifPath], { encoding: 'latin1' });
  assert.equal(cli.status, 0, cli.stderr);
  assert.ok(cli.stdout === html);
});
