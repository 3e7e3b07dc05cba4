'use strict';
// Every picture of tests/data in every layout, and with a scale, an alt
// text, a background and a budget: the package gives the native
// converter's bytes, report line and error text. libjpeg-turbo's SIMD code
// (native) and its C code (WebAssembly) decode a few damaged JPEGs to other
// pixels: there the package must give what the native converter gives with
// the SIMD code turned off, and the pictures are named.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { convert, CorvalenError } = require('..');
const { spawnSync } = require('node:child_process');
const { version } = require('../package.json');
const {
  testPictures, scratchFolder, runNative, nativeConverter, needsNative, classicPixels, pixelDifference,
} = require('./support.cjs');

const cases = [
  // The defaults: the converter's layout and budget when none is given.
  { args: [], options: {} },
  { args: ['--layout', 'classic'], options: { layout: 'classic' } },
  { args: ['--layout', 'exact'], options: { layout: 'exact' } },
  { args: ['--layout', 'compact'], options: { layout: 'compact' } },
  { args: ['--layout', 'email'], options: { layout: 'email' } },
  {
    args: ['--layout', 'compact', '--scale', '3', '--alt', 'Ein Bild – «photo»', '--background', '#369'],
    options: { layout: 'compact', scale: 3, alt: 'Ein Bild – «photo»', background: '#369' },
  },
  { args: ['--layout', 'exact', '--max-bytes', '30000'], options: { layout: 'exact', maxBytes: 30000 } },
  { args: ['--no-dark-guard'], options: { darkGuard: false } },
];

const knownKinds = new Set(['notValid', 'notAPicture', 'outOfResources', 'outOfMemory', 'tooLarge', 'cannotFit',
  'readError']);

test('the native converter compared with is of the package\'s version', { skip: needsNative }, () => {
  const run = spawnSync(nativeConverter, ['--version'], { encoding: 'latin1' });
  assert.equal(run.stdout, `corvalen-convert (Corvalen) ${version}\n`, `${nativeConverter} is another version`);
});

test('every test picture gives the native converter\'s bytes, report and errors', { skip: needsNative }, async (t) => {
  const folder = scratchFolder(t);
  const target = path.join(folder, 'native.html');
  const pictures = testPictures();
  assert.ok(pictures.length > 100, 'the test pictures are found');
  let failures = 0;
  let conversions = 0;
  const simdDiffers = new Set();
  for (const picture of pictures) {
    const bytes = fs.readFileSync(picture);
    for (const { args, options } of cases) {
      let native = runNative(picture, args, target);
      const label = `${path.relative(folder, picture)} ${args.join(' ')}`;
      let outcome;
      try {
        outcome = await convert(bytes, { ...options, name: picture });
      } catch (error) {
        assert.ok(error instanceof CorvalenError, `${label}: ${error}`);
        assert.ok(knownKinds.has(error.kind), `${label}: kind ${error.kind}`);
        assert.equal(native.status, 1, `${label}: the package failed with "${error.message}", the converter did not`);
        assert.deepEqual(native.messages, [error.message], label);
        failures += 1;
        continue;
      }
      assert.equal(native.status, 0, `${label}: the converter failed with ${native.messages}, the package did not`);
      if (outcome.html !== native.html && /\.jpe?g$/i.test(picture)) {
        if (options.layout === 'classic') {
          const { pixels, of, most } = pixelDifference(classicPixels(native.html), classicPixels(outcome.html));
          t.diagnostic(`${path.basename(picture)}: ${pixels} of ${of} pixels differ from the native decoding, by up to ${most} in one channel`);
        }
        simdDiffers.add(path.basename(picture));
        native = runNative(picture, args, target, { withoutSimd: true });
      }
      assert.ok(outcome.html === native.html, `${label}: the HTML differs`);
      assert.deepEqual(native.messages, [outcome.report.cutNote, outcome.report.line].filter(Boolean), label);
      conversions += 1;
    }
  }
  t.diagnostic(`JPEGs that libjpeg-turbo's SIMD code decodes otherwise: ${[...simdDiffers].join(', ') || 'none'}`);
  // A progressive JPEG cut short, its missing coefficients estimated: there the two codes part.
  assert.deepEqual([...simdDiffers], ['peacock.progressive.truncated.jpeg']);
  // The set holds both: pictures that convert and pictures that fail.
  assert.ok(conversions > 500 && failures > 20, `${conversions} conversions, ${failures} failures`);
});
