'use strict';
// The package's corvalen-convert against the converter's rules: it never
// writes over a picture it was given (under any name, links followed,
// standard output included), reads -j and --version as the converter does,
// runs pictures side by side and prints --time's milliseconds. Each case
// has its expected text; where the native converter is found it must give
// the same.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { spawnSync } = require('node:child_process');
const { convert } = require('..');
const { version } = require('../package.json');
const { dataDir, scratchFolder, nativeConverter, needsNative } = require('./support.cjs');

const bin = path.join(__dirname, '..', 'bin', 'corvalen-convert.cjs');
const bricks = fs.readFileSync(path.join(dataDir, 'gif', 'wuffs', 'bricks-dither.gif'));
const photo = fs.readFileSync(path.join(dataDir, 'jpeg', 'wuffs', 'bricks-color.jpeg'));

// Runs the package's tool, or the native one, in folder; stdout, stdin:
// file descriptors for standard output and input, when given.
function run(program, args, folder, stdout, stdin) {
  const command = program === 'package' ? [process.execPath, bin] : [nativeConverter];
  const done = spawnSync(command[0], [...command.slice(1), ...args],
    { cwd: folder, encoding: 'latin1', stdio: [stdin ?? 'ignore', stdout ?? 'pipe', 'pipe'] });
  if (done.error) throw done.error;
  return { status: done.status, stdout: done.stdout ?? '', stderr: done.stderr };
}

// a.gif and b.gif; link.gif -> a.gif; c.html -> b.gif, the HTML name c.gif would get; a folder.
function pictureFolder(t) {
  const folder = scratchFolder(t);
  fs.mkdirSync(path.join(folder, 'folder'));
  fs.writeFileSync(path.join(folder, 'a.gif'), bricks);
  fs.writeFileSync(path.join(folder, 'b.gif'), bricks);
  fs.symlinkSync('a.gif', path.join(folder, 'link.gif'));
  fs.symlinkSync('b.gif', path.join(folder, 'c.html'));
  return folder;
}

const refusals = [
  {
    what: 'the output is the picture',
    args: ['-o', 'a.gif', 'a.gif'],
    stderr: 'corvalen-convert: a.gif: the output a.gif is this picture itself; nothing written\n',
  },
  {
    what: 'the output is a link to the picture',
    args: ['-o', 'link.gif', 'a.gif'],
    stderr: 'corvalen-convert: a.gif: the output link.gif is this picture itself; nothing written\n',
  },
  {
    what: 'the output is the picture through the link given as the picture',
    args: ['-o', 'a.gif', 'link.gif'],
    stderr: 'corvalen-convert: link.gif: the output a.gif is this picture itself; nothing written\n',
  },
  {
    what: 'the HTML beside a picture is another picture given (c.gif need not exist)',
    args: ['c.gif', 'b.gif'],
    stderr: 'corvalen-convert: c.gif: the output c.html is the picture b.gif, also to be converted; nothing written\n',
    written: ['b.html'],
  },
  {
    what: 'the HTML in -d DIR is another picture given, named as DIR/NAME',
    args: ['-d', '.', '-j', '1', 'c.gif', 'b.gif'],
    stderr: 'corvalen-convert: c.gif: the output ./c.html is the picture b.gif, also to be converted; nothing written\n',
    written: ['b.html'],
  },
  {
    what: 'standard output is the picture',
    args: ['-o', '-', 'a.gif'],
    stdoutFile: 'a.gif',
    stderr: 'corvalen-convert: a.gif: the output (standard output) is this picture itself; nothing written\n',
  },
  {
    what: 'the output is the picture standard input is redirected from',
    args: ['-o', 'a.gif', '-'],
    stdinFile: 'a.gif',
    stderr: 'corvalen-convert: -: the output a.gif is this picture itself; nothing written\n',
  },
  {
    what: 'the output is a folder',
    args: ['-o', 'folder', 'a.gif'],
    stderr: 'corvalen-convert: a.gif: Cannot create file folder\n',
  },
];

for (const program of ['package', 'native']) {
  test(`${program} corvalen-convert refuses to write over a picture it was given, or into a folder`,
    { skip: program === 'native' && needsNative }, async (t) => {
      for (const { what, args, stdoutFile, stdinFile, stderr, written = [] } of refusals) {
        const folder = pictureFolder(t);
        const fd = stdoutFile && fs.openSync(path.join(folder, stdoutFile), 'a');
        const input = stdinFile && fs.openSync(path.join(folder, stdinFile), 'r');
        const done = run(program, args, folder, fd, input);
        if (fd) fs.closeSync(fd);
        if (input) fs.closeSync(input);
        assert.equal(done.stderr, stderr, what);
        assert.equal(done.status, 1, what);
        for (const picture of ['a.gif', 'b.gif']) {
          assert.ok(fs.readFileSync(path.join(folder, picture)).equals(bricks), `${what}: ${picture} is unchanged`);
        }
        assert.equal(fs.readlinkSync(path.join(folder, 'link.gif')), 'a.gif', `${what}: the link is kept`);
        assert.deepEqual(fs.readdirSync(path.join(folder, 'folder')), [], `${what}: nothing in the folder`);
        assert.deepEqual(fs.readdirSync(folder).sort(), ['a.gif', 'b.gif', 'c.html', 'folder', 'link.gif', ...written].sort(),
          `${what}: nothing else is written`);
      }
    });
}

const usage = (message) => `corvalen-convert: ${message}\nTry 'corvalen-convert --help' for more information.\n`;
const lines = [
  { args: ['--version'], status: 0, stdout: `corvalen-convert (Corvalen) ${version}\n` },
  // --version answers whatever else is on the line.
  { args: ['a.gif', '--bogus', '--version'], status: 0, stdout: `corvalen-convert (Corvalen) ${version}\n` },
  { args: ['-j', '0', 'a.gif'], status: 2, stderr: usage('--jobs: Value 0 not in range 1 to 1024') },
  { args: ['--jobs', '1025', 'a.gif'], status: 2, stderr: usage('--jobs: Value 1025 not in range 1 to 1024') },
  { args: ['-j', 'two', 'a.gif'], status: 2, stderr: usage('--jobs: Value two not in range 1 to 1024') },
  { args: ['-j', '1.5', 'a.gif'], status: 2, stderr: usage('--jobs: Value 1.5 not in range 1 to 1024') },
  // A value that starts with "-" is still the value.
  { args: ['-j', '-1', 'a.gif'], status: 2, stderr: usage('--jobs: Value -1 not in range 1 to 1024') },
  // The picture after a bare -j is taken as its value.
  { args: ['-j', 'a.gif'], status: 2, stderr: usage('--jobs: Value a.gif not in range 1 to 1024') },
  { args: ['a.gif', '-j'], status: 2, stderr: usage('--jobs: 1 required UINT:UINT in [1 - 1024] missing') },
  { args: ['--jobs=', 'a.gif'], status: 2, stderr: usage('--jobs= needs a value after the \'=\'') },
  { args: ['--layout=', 'a.gif'], status: 2, stderr: usage('--layout= needs a value after the \'=\'') },
  // Numbers as C reads them: hexadecimal, octal, a sign.
  { args: ['-j', '0x10', 'a.gif'], status: 0 },
  { args: ['-j', '010', 'a.gif'], status: 0 },
  { args: ['-j2', 'a.gif'], status: 0 },
  { args: ['--jobs=+3', 'a.gif'], status: 0 },
  { args: ['-j', '2', '--jobs', '3', 'a.gif'], status: 2, stderr: usage('--jobs: At Most 1 required but received 2') },
];

for (const program of ['package', 'native']) {
  test(`${program} corvalen-convert reads -j, --jobs and --version`, { skip: program === 'native' && needsNative }, (t) => {
    for (const { args, status, stdout = '', stderr = '' } of lines) {
      const folder = pictureFolder(t);
      const done = run(program, args, folder);
      assert.deepEqual(done, { status, stdout, stderr }, args.join(' '));
    }
  });
}

test('-j N converts pictures side by side; those writing one file, in the order given', async (t) => {
  const folder = scratchFolder(t);
  const pictures = ['a.gif', 'b.jpeg', 'c.gif', 'd.jpeg', 'sub/a.jpeg'];
  fs.mkdirSync(path.join(folder, 'sub'));
  for (const name of pictures) fs.writeFileSync(path.join(folder, name), name.endsWith('.gif') ? bricks : photo);
  const done = run('package', ['-j', '3', '-d', 'out', ...pictures], folder);
  assert.deepEqual(done, { status: 0, stdout: '', stderr: '' });
  const { html: gifHtml } = await convert(bricks);
  const { html: jpegHtml } = await convert(photo);
  // sub/a.jpeg comes after a.gif and both write out/a.html: the last one given wins.
  const expected = { 'a.html': jpegHtml, 'b.html': jpegHtml, 'c.html': gifHtml, 'd.html': jpegHtml };
  assert.deepEqual(fs.readdirSync(path.join(folder, 'out')).sort(), Object.keys(expected));
  for (const [name, html] of Object.entries(expected)) {
    assert.ok(fs.readFileSync(path.join(folder, 'out', name), 'latin1') === html, name);
  }
});

test('--time prints each conversion\'s whole milliseconds after its report, as the converter does', (t) => {
  const folder = pictureFolder(t);
  const done = run('package', ['--time', '--report', '-j', '2', 'a.gif', 'b.gif'], folder);
  assert.equal(done.status, 0, done.stderr);
  for (const picture of ['a.gif', 'b.gif']) {
    const mine = done.stderr.split('\n').filter((line) => line.startsWith(`corvalen-convert: ${picture}: `));
    assert.equal(mine.length, 2, done.stderr);
    assert.match(mine[0], /: compact, 160 x 120, /);
    assert.match(mine[1], /^corvalen-convert: [ab]\.gif: \d+ ms$/);
  }
});

for (const program of ['package', 'native']) {
  test(`${program} corvalen-convert reads a picture named - from standard input, once, to standard output`,
    { skip: program === 'native' && needsNative }, async (t) => {
      const folder = pictureFolder(t);
      const input = fs.openSync(path.join(folder, 'a.gif'), 'r');
      const done = run(program, ['--layout', 'exact', '-'], folder, undefined, input);
      fs.closeSync(input);
      assert.equal(done.stderr, '');
      assert.equal(done.status, 0);
      assert.ok(done.stdout === (await convert(bricks, { layout: 'exact' })).html, 'the picture\'s table');
      const usage = (message) => `corvalen-convert: ${message}\nTry 'corvalen-convert --help' for more information.\n`;
      for (const [args, message] of [
        [['-', '-'], 'standard input (-) can be read once'],
        [['-d', 'out', '-'], 'standard input (-) has no name to write under in -d DIR; use -o FILE, or neither for standard output'],
      ]) {
        const refused = run(program, args, folder);
        assert.equal(refused.stderr, usage(message), args.join(' '));
        assert.equal(refused.status, 2, args.join(' '));
      }
    });
}
