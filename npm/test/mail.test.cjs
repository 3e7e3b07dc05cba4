'use strict';
// convertMail and the tool's --mail: the native converter's mail to the
// byte, whichever way the files come (baseDir, files; the page's entry in
// browser.test.cjs);
// the pictures left alone and why; a budget too small; an abort; the
// tool's refusals, each the native converter's where it is found.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');
const { spawnSync } = require('node:child_process');
const { convertMail, CorvalenError } = require('..');
const { dataDir, scratchFolder, nativeConverter, needsNative } = require('./support.cjs');

const bin = path.join(__dirname, '..', 'bin', 'corvalen-convert.cjs');
const logo = fs.readFileSync(path.join(dataDir, 'email', 'logo.png'));

function crc32(bytes) {
  let crc = ~0;
  for (const byte of bytes) {
    crc ^= byte;
    for (let bit = 0; bit < 8; ++bit) crc = (crc >>> 1) ^ (0xEDB88320 & -(crc & 1));
  }
  return ~crc >>> 0;
}

// An RGB PNG of width x height whose pixel (x, y) is colour(x, y) = [r, g, b].
function png(width, height, colour) {
  const chunk = (type, data) => {
    const body = Buffer.concat([Buffer.from(type, 'latin1'), data]);
    const length = Buffer.alloc(4);
    length.writeUInt32BE(data.length);
    const crc = Buffer.alloc(4);
    crc.writeUInt32BE(crc32(body));
    return Buffer.concat([length, body, crc]);
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 8; // bits a channel
  header[9] = 2; // RGB
  const rows = Buffer.alloc(height * (1 + width * 3));
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) rows.set(colour(x, y), y * (1 + width * 3) + 1 + x * 3);
  }
  return Buffer.concat([Buffer.from('89504e470d0a1a0a', 'hex'), chunk('IHDR', header),
    chunk('IDAT', zlib.deflateSync(rows)), chunk('IEND', Buffer.alloc(0))]);
}

// A 4 x 3 picture of stripes, small enough to stand in the template.
const stripes = png(4, 3, (x) => (x % 2 ? [200, 30, 30] : [20, 60, 220]));
const dataUri = `data:image/png;base64,${stripes.toString('base64')}`;

// Each <img> of the template, and what the mail makes of it.
const images = [
  { tag: '<img src="logo.png" alt="Our logo" width="120">', line: /^logo\.png: shown 120 x 60, / },
  { tag: `<img src="${dataUri}" alt="Stripes" width="8">`, line: /^data:image\/png \(\d+ characters\): shown 8 x 6, / },
  { tag: '<img src="https://example.com/a.png">', leftAlone: 'a remote picture (https:)' },
  { tag: '<img src="missing.png" alt="">', leftAlone: 'no such file' },
  { tag: '<img src="logo.png" width="1" height="1">', leftAlone: 'a tracking pixel (shown 1 x 1)' },
  { tag: '<img src="logo.png" alt="Again" width="120">', line: /^logo\.png: shown 120 x 60, the table of logo\.png above, / },
];
// Latin-1, as a template may be: its bytes are kept as they are.
const template = Buffer.from(`<html><body><p>Caf\xe9 news</p>\n${images.map(({ tag }) => tag).join('\n')}\n</body></html>\n`, 'latin1');

function mailFolder(t) {
  const folder = scratchFolder(t);
  fs.writeFileSync(path.join(folder, 'news.html'), template);
  fs.writeFileSync(path.join(folder, 'logo.png'), logo);
  return folder;
}

// Runs the package's tool or the native one in folder.
function run(program, args, folder) {
  const command = program === 'package' ? [process.execPath, bin] : [nativeConverter];
  const done = spawnSync(command[0], [...command.slice(1), ...args], { cwd: folder, encoding: 'latin1' });
  if (done.error) throw done.error;
  return { status: done.status, stdout: done.stdout, stderr: done.stderr };
}

test('convertMail: the pictures become tables, the rest byte for byte, the ones left alone said why', async (t) => {
  const folder = mailFolder(t);
  const { html, report } = await convertMail(template, { baseDir: folder });
  assert.ok(Buffer.isBuffer(html));
  assert.equal(report.pictures.length, images.length);
  report.pictures.forEach((picture, i) => {
    const { line, leftAlone } = images[i];
    if (line) {
      assert.match(picture.line, line);
      assert.equal(picture.leftAlone, '');
      assert.ok(picture.table.bytes > 0);
    } else {
      assert.equal(picture.table, null);
      assert.equal(picture.line, `${picture.source}: left alone, ${leftAlone}`);
    }
  });
  assert.equal(report.pictures[5].sameAs, 0);
  assert.equal(report.bytes, html.length);
  assert.ok(report.bytes <= 102000);
  assert.equal(report.maxBytes, 102000);
  assert.match(report.line, /^mail: [\d ]+ of 102 000 bytes; the template [\d ]+, 3 pictures [\d ]+$/);
  // The template around the tables is kept, its Latin-1 byte too; what is left alone stays as it was.
  const text = html.toString('latin1');
  assert.ok(text.startsWith('<html><body><p>Caf\xe9 news</p>\n'));
  for (const { tag, line } of images) assert.equal(text.includes(tag), !line, tag);

  // The same mail from files handed over (as a page hands them), a string template giving a string.
  const handed = await convertMail(template, { files: { 'logo.png': new Uint8Array(logo) } });
  assert.ok(handed.html.equals(html));
  assert.deepEqual(handed.report, report);
  const utf8 = Buffer.from(template.toString('latin1'), 'utf8');
  const asText = await convertMail(utf8.toString('utf8'), { files: new Map([['logo.png', logo]]) });
  assert.equal(typeof asText.html, 'string');
  assert.ok(asText.html === (await convertMail(utf8, { baseDir: folder })).html.toString('utf8'));
});

test('convertMail gives the native converter\'s mail and report lines, to the byte', { skip: needsNative }, async (t) => {
  const folder = mailFolder(t);
  for (const args of [[], ['--layout', 'compact', '--max-bytes', '60000'], ['--scale', '2', '--no-dark-guard']]) {
    const native = run('native', ['--mail', 'news.html', '-o', 'native.html', '--report', ...args], folder);
    assert.equal(native.status, 0, native.stderr);
    const options = { baseDir: folder };
    if (args.includes('--layout')) Object.assign(options, { layout: 'compact', maxBytes: 60000 });
    if (args.includes('--scale')) Object.assign(options, { scale: 2, darkGuard: false });
    const { html, report } = await convertMail(fs.readFileSync(path.join(folder, 'news.html')), options);
    assert.ok(html.equals(fs.readFileSync(path.join(folder, 'native.html'))), args.join(' '));
    const lines = [...report.pictures.map((picture) => picture.line), report.line]
      .map((line) => `corvalen-convert: news.html: ${line}\n`).join('');
    assert.equal(native.stderr, lines, args.join(' '));
  }
});

test('convertMail refuses: a budget too small (nothing made), options by the mail\'s rules, wrong types', async (t) => {
  const folder = mailFolder(t);
  const tooSmall = convertMail(template, { baseDir: folder, maxBytes: 1000 });
  await assert.rejects(tooSmall, (error) => error instanceof CorvalenError && error.kind === 'cannotFit' &&
    /^the mail cannot fit in 1 000 bytes: the template itself takes [\d ]+ bytes and its pictures need at least [\d ]+ more$/
      .test(error.message));
  if (!needsNative) {
    const native = run('native', ['--mail', 'news.html', '--max-bytes', '1000'], folder);
    const message = await tooSmall.catch((error) => error.message);
    assert.deepEqual(native, { status: 1, stdout: '', stderr: `corvalen-convert: news.html: ${message}\n` });
  }
  for (const [options, message] of [
    [{ alt: 'Logo' }, "alt does not go with a mail: each picture's table takes its <img>'s alt"],
    [{ maxBytes: 0 }, "maxBytes takes a whole number of bytes above 0, not '0'"],
    [{ layout: 'classic', scale: 2 }, /^scale needs the exact, compact or email layout/],
  ]) {
    await assert.rejects(convertMail(template, options), (error) => error instanceof RangeError &&
      (typeof message === 'string' ? error.message === message : message.test(error.message)), JSON.stringify(options));
  }
  for (const [template, options] of [
    [42, {}],
    ['<p></p>', { background: '#fff' }],
    ['<p></p>', { baseDir: 3 }],
    ['<p></p>', { files: { 'a.png': 'not bytes' } }],
  ]) {
    assert.throws(() => convertMail(template, options), TypeError, JSON.stringify(options));
  }
});

test('an abort ends the mail at once, fitting included, with an AbortError whose cause is the reason', async () => {
  // Noise that takes seconds to fit into a small budget.
  let seed = 1;
  const noise = png(800, 600, () => {
    const colour = [];
    for (let channel = 0; channel < 3; ++channel) {
      seed = (Math.imul(seed, 1103515245) + 12345) >>> 0;
      colour.push(seed >>> 24);
    }
    return colour;
  });
  const files = { 'noise.png': noise };
  const isAbortOf = (signal) => (error) =>
    error.name === 'AbortError' && error.code === 'ABORT_ERR' && error.cause === signal.reason;
  const aborted = AbortSignal.abort(new Error('no longer wanted'));
  await assert.rejects(convertMail('<img src="noise.png">', { files, signal: aborted }), isAbortOf(aborted));

  const controller = new AbortController();
  let abortedAt;
  const made = convertMail('<img src="noise.png">', {
    files,
    maxBytes: 30000,
    signal: controller.signal,
    onProgress(done, total) {
      assert.ok(done <= total);
      if (abortedAt !== undefined) return;
      abortedAt = performance.now();
      controller.abort(new Error('stop'));
    },
  });
  await assert.rejects(made, isAbortOf(controller.signal));
  assert.ok(performance.now() - abortedAt < 1000, 'the fitting went on after the abort');
});

// The tool's --mail: refused command lines (status 2), and outputs refused
// because they would destroy what the mail is made from (status 1, nothing written).
const usage = (message) => `corvalen-convert: ${message}\nTry 'corvalen-convert --help' for more information.\n`;
const refusals = [
  { args: ['--mail', 'news.html', 'logo.png'], status: 2,
    stderr: usage('--mail takes no PICTURE: the pictures are those its template shows') },
  { args: ['--mail', ''], status: 2, stderr: usage('--mail TEMPLATE needs a name') },
  { args: ['--mail', 'news.html', '-d', 'out'], status: 2, stderr: usage('--directory excludes --mail') },
  { args: ['--mail=', 'news.html'], status: 2, stderr: usage("--mail= needs a value after the '='") },
  { args: ['--mail', 'news.html', '--alt', 'Logo'], status: 2,
    stderr: usage("--alt TEXT does not go with a mail: each picture's table takes its <img>'s alt") },
  { args: ['--mail', 'news.html', '-o', 'news.html'], status: 1,
    stderr: "corvalen-convert: news.html: the output news.html is the mail's template itself; nothing written\n" },
  { args: ['--mail', 'news.html', '-o', 'logo.png'], status: 1,
    stderr: 'corvalen-convert: news.html: the output logo.png is the picture logo.png that the template shows; nothing written\n' },
  { args: ['--mail', 'news.html', '-o', 'link.png'], status: 1,
    stderr: 'corvalen-convert: news.html: the output link.png is the picture logo.png that the template shows; nothing written\n' },
  { args: ['--mail', 'missing.html'], status: 1, stderr: 'corvalen-convert: missing.html: Cannot open file missing.html\n' },
];

for (const program of ['package', 'native']) {
  test(`${program} corvalen-convert --mail writes the mail beside the template, or refuses and writes nothing`,
    { skip: program === 'native' && needsNative }, async (t) => {
      for (const { args, status, stderr } of refusals) {
        const folder = mailFolder(t);
        fs.symlinkSync('logo.png', path.join(folder, 'link.png'));
        assert.deepEqual(run(program, args, folder), { status, stdout: '', stderr }, args.join(' '));
        assert.deepEqual(fs.readdirSync(folder).sort(), ['link.png', 'logo.png', 'news.html'], args.join(' '));
        assert.ok(fs.readFileSync(path.join(folder, 'news.html')).equals(template), args.join(' '));
        assert.ok(fs.readFileSync(path.join(folder, 'logo.png')).equals(logo), args.join(' '));
      }
      const folder = mailFolder(t);
      const done = run(program, ['--mail', 'news.html'], folder);
      const { html, report } = await convertMail(template, { baseDir: folder });
      const told = report.pictures.filter((picture) => picture.leftAlone).map((picture) => `corvalen-convert: news.html: ${picture.line}\n`);
      assert.deepEqual(done, { status: 0, stdout: '', stderr: told.join('') });
      assert.ok(fs.readFileSync(path.join(folder, 'news.mail.html')).equals(html));
    });
}
