'use strict';
// What the tests share: the checkout's pictures and the native converter.
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { spawnSync } = require('node:child_process');

const root = path.join(__dirname, '..', '..');
const dataDir = path.join(root, 'tests', 'data');
const pictureExtension = /\.(bmp|ico|jpe?g|jpe|gif|png)$/i;

// An executable file that is not a script: this package's own
// corvalen-convert, found on the PATH, is one and must not be compared with itself.
function isNativeProgram(file) {
  try {
    fs.accessSync(file, fs.constants.X_OK);
    const fd = fs.openSync(file, 'r');
    const start = Buffer.alloc(2);
    fs.readSync(fd, start, 0, 2, 0);
    fs.closeSync(fd);
    return fs.statSync(file).isFile() && start.toString('latin1') !== '#!';
  } catch {
    return false;
  }
}

// The native converter the package is compared with: CORVALEN_CONVERT when
// set, else the checkout's build, else corvalen-convert on the PATH.
// {nativeConverter} or {needsNative: the one line a skipped test gives}.
function findNativeConverter() {
  const named = process.env.CORVALEN_CONVERT;
  if (named) {
    return isNativeProgram(named) ? { nativeConverter: named }
      : { needsNative: `CORVALEN_CONVERT names ${named}, which is not the native corvalen-convert` };
  }
  const onPath = (process.env.PATH ?? '').split(path.delimiter).filter(Boolean)
    .map((folder) => path.join(folder, 'corvalen-convert'));
  const found = [path.join(root, 'build', 'cli', 'corvalen-convert'), ...onPath].find(isNativeProgram);
  return found ? { nativeConverter: found } : {
    needsNative: 'needs the native corvalen-convert: build it into ../build/cli (cmake), put it on PATH or name it in CORVALEN_CONVERT',
  };
}

const { nativeConverter, needsNative = false } = findNativeConverter();

// Every picture in tests/data (the reference decodings under ref/ left out), sorted.
function testPictures() {
  const found = [];
  const walk = (folder) => {
    for (const entry of fs.readdirSync(folder, { withFileTypes: true })) {
      const full = path.join(folder, entry.name);
      if (entry.isDirectory() && !(folder === dataDir && entry.name === 'ref')) walk(full);
      else if (entry.isFile() && pictureExtension.test(entry.name)) found.push(full);
    }
  };
  walk(dataDir);
  return found.sort();
}

function scratchFolder(t) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'corvalen-npm-'));
  t.after(() => fs.rmSync(folder, { recursive: true, force: true }));
  return folder;
}

// The native converter on one picture: its HTML (or null), and its
// messages about the picture with the "corvalen-convert: PICTURE: " before
// them taken off.
// With withoutSimd, libjpeg-turbo runs its C code alone, as it does in WebAssembly.
function runNative(picture, args, target, { withoutSimd = false } = {}) {
  fs.rmSync(target, { force: true });
  const env = withoutSimd ? { ...process.env, JSIMD_FORCENONE: '1' } : process.env;
  const run = spawnSync(nativeConverter, ['-o', target, '--report', ...args, picture], { encoding: 'latin1', env });
  if (run.error) throw run.error;
  const prefix = `corvalen-convert: ${picture}: `;
  const messages = run.stderr.split('\n').filter((line) => line.startsWith(prefix)).map((line) => line.slice(prefix.length));
  const html = fs.existsSync(target) ? fs.readFileSync(target, 'latin1') : null;
  return { status: run.status, html, messages };
}

// The pixels a classic table draws, row by row, each 0xRRGGBB: a row line's
// cells repeated by their colspan, the line repeated by its rowspan; the
// empty rows that merging leaves are skipped.
function classicPixels(html) {
  const rows = [];
  for (const line of html.split('\r\n')) {
    if (!line.startsWith('<tr><td')) continue;
    const row = [];
    let rowspan = 1;
    for (const [, attributes] of line.matchAll(/<td([^>]*)>/g)) {
      const number = (name, otherwise) => Number(new RegExp(`${name}="(\\d+)"`).exec(attributes)?.[1] ?? otherwise);
      const colour = parseInt(/bgcolor="#([0-9A-F]{6})"/.exec(attributes)[1], 16);
      rowspan = number('rowspan', 1);
      for (let i = number('colspan', 1); i > 0; --i) row.push(colour);
    }
    for (let i = 0; i < rowspan; ++i) rows.push(row);
  }
  return rows;
}

// How two pictures of one size differ: the pixels that do and the largest
// difference of one channel.
function pixelDifference(a, b) {
  let pixels = 0;
  let most = 0;
  a.forEach((row, y) => row.forEach((colour, x) => {
    const other = b[y][x];
    if (colour === other) return;
    pixels += 1;
    for (const shift of [0, 8, 16]) most = Math.max(most, Math.abs(((colour >> shift) & 255) - ((other >> shift) & 255)));
  }));
  return { pixels, of: a.length * (a[0]?.length ?? 0), most };
}

module.exports = {
  classicPixels, pixelDifference, root, dataDir, nativeConverter, needsNative, testPictures, scratchFolder, runNative,
};
