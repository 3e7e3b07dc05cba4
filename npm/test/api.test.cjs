'use strict';
// The package's own behaviour: options refused at once in the converter's
// words, errors as CorvalenError, RGBA input, the streaming form, the file.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { Writable } = require('node:stream');
const { pipeline } = require('node:stream/promises');
const os = require('node:os');
const zlib = require('node:zlib');
const { convert, convertStream, convertFile, formats, CorvalenError } = require('..');
const { dataDir } = require('./support.cjs');

const gif = fs.readFileSync(path.join(dataDir, 'gif', 'wuffs', 'bricks-dither.gif'));

// What a call gives for bad options: the error it throws at once, or the one
// its promise or its stream ends with.
async function failureOf(call) {
  let result;
  try {
    result = call();
  } catch (error) {
    return { at: 'once', error };
  }
  try {
    if (typeof result.then === 'function') await result;
    else for await (const piece of result) void piece;
  } catch (error) {
    return { at: 'later', error };
  }
  return { at: 'never' };
}

test('bad options: their types at once, their values by the converter\'s rules, named as the package names them', async () => {
  const refused = [
    [{ layout: 'fancy' }, RangeError, "unknown layout 'fancy'; the layouts are classic, exact, compact and email"],
    [{ layout: 'exact', scale: 17 }, RangeError, "scale takes a whole number from 1 to 16, not '17'"],
    [{ layout: 'exact', scale: 1.5 }, RangeError, "scale takes a whole number from 1 to 16, not '1.5'"],
    [{ layout: 'classic', scale: 2 }, RangeError,
      'scale needs the exact, compact or email layout: browsers do not draw the classic table exactly'],
    [{ alt: ' \t' }, RangeError, 'alt needs a text for screen readers to announce'],
    [{ alt: 'a\uD800b' }, RangeError, 'alt is not UTF-8 text'],
    [{ background: 'red' }, RangeError, "background takes a colour as #RRGGBB or #RGB, not 'red'"],
    [{ maxBytes: 0 }, RangeError, "maxBytes takes a whole number of bytes above 0, not '0'"],
    [{ maxBytes: '12k' }, RangeError, "maxBytes takes a whole number of bytes above 0, not '12k'"],
    [{ maxPixels: -4 }, RangeError, "maxPixels takes a whole number of pixels above 0, not '-4'"],
    [{ layout: 3 }, TypeError, /layout must be a string/],
    [{ colour: '#fff' }, TypeError, "unknown option 'colour'"],
    [{ darkGuard: 'no' }, TypeError, 'darkGuard must be true or false'],
  ];
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'corvalen-options-'));
  try {
    for (const [options, type, message] of refused) {
      const calls = [() => convert(gif, options), () => convertStream(gif, options),
        () => convertFile(gif, path.join(folder, 'out.html'), options)];
      for (const call of calls) {
        const { at, error } = await failureOf(call);
        const label = `${JSON.stringify(options)} ${call}`;
        assert.equal(at, type === TypeError ? 'once' : 'later', label);
        assert.ok(error instanceof type, `${label}: ${error}`);
        assert.ok(message instanceof RegExp ? message.test(error.message) : error.message === message, label);
      }
    }
    assert.deepEqual(fs.readdirSync(folder), [], 'nothing written for refused options');
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
  assert.throws(() => convert('cat.gif'), TypeError);
  assert.throws(() => convert({ data: new Uint8Array(7), width: 1, height: 2 }), RangeError);
});

test('the formats are the converter\'s, in its order', async () => {
  const listed = await formats();
  assert.deepEqual(listed.map((format) => format.name), ['Windows bitmaps', 'icons', 'JPEG', 'GIF', 'PNG']);
  assert.deepEqual(listed.flatMap((format) => format.extensions), ['.bmp', '.ico', '.jpg', '.jpeg', '.jpe', '.gif', '.png']);
});

// A PNG of a few bytes whose header claims a picture of width x height: one
// zlib stream of ten bytes for its data.
function pngClaiming(width, height) {
  const chunk = (type, data) => {
    const typed = Buffer.concat([Buffer.from(type, 'latin1'), data]);
    const length = Buffer.alloc(4);
    length.writeUInt32BE(data.length);
    const crc = Buffer.alloc(4);
    crc.writeUInt32BE(zlib.crc32(typed));
    return Buffer.concat([length, typed, crc]);
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([8, 2, 0, 0, 0], 8);
  return Buffer.concat([Buffer.from('\x89PNG\r\n\x1a\n', 'latin1'), chunk('IHDR', header),
    chunk('IDAT', zlib.deflateSync(Buffer.alloc(10))), chunk('IEND', Buffer.alloc(0))]);
}

test('pictures that cannot be converted reject with CorvalenError, never a crash', async () => {
  const rejected = [
    // Refused as the converter refuses them, before a raster of gigabytes is made.
    [pngClaiming(20000, 20000), {}, 'notValid', 'PNG image is not valid'],
    [pngClaiming(30000, 30000), {}, 'notValid', 'PNG image is not valid'],
    [Buffer.from('not a picture at all'), {}, 'notAPicture',
      'not a picture this program reads (.bmp, .ico, .jpg, .jpeg, .jpe, .gif, .png)'],
    [gif, { name: 'notes.txt' }, 'notAPicture',
      'not a picture this program reads (.bmp, .ico, .jpg, .jpeg, .jpe, .gif, .png)'],
    [gif, { name: 'bricks.bmp' }, 'notValid', 'Bitmap image is not valid'],
    [gif.subarray(0, 6), {}, 'readError', 'Stream read error'],
    [gif, { maxPixels: 100 }, 'outOfResources', 'Out of system resources'],
    [gif, { maxBytes: 100 }, 'cannotFit', /^cannot fit in 100 bytes: even 1 colour at 100 % takes [0-9 ]+ bytes$/],
  ];
  for (const [input, options, kind, message] of rejected) {
    await assert.rejects(convert(input, options), (error) => error instanceof CorvalenError && error.kind === kind &&
      (message instanceof RegExp ? message.test(error.message) : error.message === message), kind);
  }
});

test('the kind comes from the first bytes without a name, and a name\'s extension chooses as the converter\'s does', async () => {
  const byBytes = await convert(gif);
  const byName = await convert(gif, { name: 'some/Folder.v2/BRICKS.GIF' });
  assert.equal(byBytes.html, byName.html);
  assert.equal(byBytes.report.layout, 'compact');
});

test('RGBA pixels: transparent where alpha is 0, partly transparent onto white or the background', async () => {
  // 3 x 1: opaque red, transparent, half-transparent blue.
  const data = Uint8Array.from([255, 0, 0, 255, 9, 9, 9, 0, 0, 0, 255, 128]);
  const { html, report } = await convert({ data, width: 3, height: 1 }, { layout: 'compact' });
  assert.match(html, /#f00|#ff0000/i);
  assert.match(html, /#7f7fff/i);
  assert.equal(report.width, 3);
  assert.equal(report.height, 1);
  const flattened = await convert({ data, width: 3, height: 1 }, { layout: 'compact', background: '#000' });
  assert.match(flattened.html, /#000080/i);
  assert.notEqual(flattened.html, html);
});

test('a report as an object, with the budget\'s choice', async () => {
  const { html, report } = await convert(gif, { layout: 'email', maxBytes: 20000 });
  assert.equal(report.bytes, Buffer.byteLength(html));
  assert.ok(report.bytes <= 20000);
  assert.equal(report.budget.maxBytes, 20000);
  assert.equal(report.budget.changed, true);
  assert.ok(Number.isFinite(report.budget.psnr));
  // Fitted at its own size in rectangles, each the mean of its pixels: the
  // colours may even outnumber the picture's (this one's 256 give 258), and
  // the note then says why.
  assert.equal(report.drawnWidth, report.width);
  assert.match(report.note, /^[\d ]+ colours -> [\d ]+( \(new ones blended where pixels merge\))?, drawn \d+ x \d+, smallest block \d+ x \d+, [\d.]+ dB, [\d ]+ bytes$/);
  const saysWhy = report.note.includes('(new ones blended where pixels merge)');
  assert.equal(saysWhy, report.budget.colours > report.budget.originalColours, report.note);
  assert.equal(report.line.includes('(new ones blended where pixels merge)'), saysWhy, report.line);
  const scaled = await convert(gif, { layout: 'exact', scale: 4 });
  assert.equal(scaled.report.drawnWidth, scaled.report.width * 4);
});

test('the streaming form\'s pieces join into the same bytes; piping into a Writable', async () => {
  const photo = fs.readFileSync(path.join(dataDir, 'jpeg', 'wuffs', 'bricks-color.jpeg'));
  const whole = await convert(photo, { layout: 'exact' });
  const pieces = [];
  const stream = convertStream(photo, { layout: 'exact' });
  for await (const piece of stream) pieces.push(piece);
  assert.ok(pieces.length > 1, 'more than one piece');
  assert.equal(Buffer.concat(pieces).toString('latin1'), whole.html);
  assert.deepEqual(await stream.report, whole.report);

  let written = 0;
  const sink = new Writable({ write(chunk, encoding, done) { written += chunk.length; setImmediate(done); } });
  const piped = convertStream(photo, { layout: 'exact' });
  await pipeline(piped, sink);
  assert.equal(written, whole.report.bytes);
});

test('the streaming form fails as a stream does, and stops when the reader goes', async () => {
  const broken = convertStream(Buffer.from('GIF89a'));
  await assert.rejects(async () => { for await (const piece of broken) assert.fail(`a piece: ${piece}`); },
    (error) => error instanceof CorvalenError && error.kind === 'readError');
  await assert.rejects(broken.report, CorvalenError);

  const photo = fs.readFileSync(path.join(dataDir, 'jpeg', 'wuffs', 'bricks-color.jpeg'));
  const stopped = convertStream(photo, { layout: 'exact' });
  for await (const piece of stopped) {
    assert.ok(piece.length > 0);
    break; // leaving the loop destroys the stream
  }
  await assert.rejects(stopped.report, (error) => error.kind === 'stopped');
});

test('the file form writes the same bytes, and a failure or a stop leaves the old file and nothing else', async () => {
  const photo = fs.readFileSync(path.join(dataDir, 'jpeg', 'wuffs', 'bricks-color.jpeg'));
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'corvalen-file-'));
  try {
    const target = path.join(folder, 'bricks.html');
    const whole = await convert(photo, { layout: 'exact' });
    assert.deepEqual(await convertFile(photo, target, { layout: 'exact' }), whole.report);
    assert.equal(fs.readFileSync(target, 'latin1'), whole.html);

    fs.writeFileSync(target, 'old');
    await assert.rejects(convertFile(Buffer.from('GIF89a'), target),
      (error) => error instanceof CorvalenError && error.kind === 'readError');
    const stopping = new AbortController();
    stopping.abort();
    await assert.rejects(convertFile(photo, target, { layout: 'exact', signal: stopping.signal }),
      (error) => error.name === 'AbortError' && error.cause === stopping.signal.reason);
    assert.equal(fs.readFileSync(target, 'latin1'), 'old');
    assert.deepEqual(fs.readdirSync(folder), ['bricks.html']);

    await assert.rejects(convertFile(photo, path.join(folder, 'missing', 'bricks.html')),
      (error) => error instanceof CorvalenError && error.kind === 'cannotCreate');
    assert.throws(() => convertFile(photo, ''), TypeError);
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
});

// Each case: the folder's entries to make, the target, the expected message.
const unwritableTargets = [
  { what: 'a folder', make: { 'out/': '' }, target: 'out' },
  { what: 'a link to a folder', make: { 'out/': '', 'link.html': '->out' }, target: 'link.html' },
  { what: 'in a missing folder', make: {}, target: 'missing/bricks.html' },
  { what: 'in a file taken for a folder', make: { 'file.txt': 'text' }, target: 'file.txt/bricks.html' },
  {
    what: 'in a folder that takes no new files', make: { 'locked/': '' }, target: 'locked/bricks.html', mode: 0o555,
    skip: process.getuid?.() === 0 && 'root writes into any folder',
  },
];

function makeEntries(folder, entries) {
  for (const [name, content] of Object.entries(entries)) {
    const full = path.join(folder, name);
    if (name.endsWith('/')) fs.mkdirSync(full);
    else if (content.startsWith('->')) fs.symlinkSync(content.slice(2), full);
    else fs.writeFileSync(full, content);
  }
}

function listing(folder) {
  return fs.readdirSync(folder, { recursive: true }).sort();
}

test('a target that cannot be written rejects with the converter\'s cannotCreate and leaves nothing', async (t) => {
  for (const { what, make, target, mode, skip } of unwritableTargets) await t.test(what, { skip }, async () => {
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'corvalen-target-'));
    t.after(() => fs.rmSync(folder, { recursive: true, force: true }));
    makeEntries(folder, make);
    if (mode) fs.chmodSync(path.join(folder, path.dirname(target)), mode);
    const before = listing(folder);
    const full = path.join(folder, target);
    await assert.rejects(convertFile(gif, full), (error) => error instanceof CorvalenError &&
      error.kind === 'cannotCreate' && error.message === `Cannot create file ${full}`, what);
    assert.deepEqual(listing(folder), before, `${what}: no file is left`);
  });
});

test('a link as the target is followed: the file it names gets the HTML, the link stays', async (t) => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'corvalen-link-'));
  t.after(() => fs.rmSync(folder, { recursive: true, force: true }));
  fs.mkdirSync(path.join(folder, 'pages'));
  fs.writeFileSync(path.join(folder, 'pages', 'real.html'), 'old');
  // Relative to the link's own folder, through a second link.
  fs.symlinkSync('pages/real.html', path.join(folder, 'first.html'));
  fs.symlinkSync('first.html', path.join(folder, 'second.html'));
  const { html } = await convert(gif);
  await convertFile(gif, path.join(folder, 'second.html'));
  assert.ok(fs.readFileSync(path.join(folder, 'pages', 'real.html'), 'latin1') === html);
  assert.equal(fs.readlinkSync(path.join(folder, 'second.html')), 'first.html');
  assert.equal(fs.readlinkSync(path.join(folder, 'first.html')), 'pages/real.html');
  assert.deepEqual(listing(folder), ['first.html', 'pages', 'pages/real.html', 'second.html']);
});
