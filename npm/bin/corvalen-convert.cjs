#!/usr/bin/env node
'use strict';
// corvalen-convert of the npm package: the converter's common options, the
// same HTML, written the same way (a finished file or the old one).
const fs = require('node:fs');
const path = require('node:path');
const { parseArgs } = require('node:util');
const { pipeline } = require('node:stream/promises');
const { convertStream, convertFile, CorvalenError } = require('../index.cjs');

const programName = 'corvalen-convert';
const usage = `Usage: ${programName} [OPTIONS] PICTURE...
Converts pictures (Windows bitmaps, icons, JPEG, GIF, PNG) into HTML fragments that redraw each picture
as one borderless table. Each picture's HTML is written beside it, under its name with ".html"
in place of the extension, unless -o or -d says otherwise.

  -o, --output FILE      Write the HTML to FILE ("-": standard output); one picture only
  -d, --directory DIR    Write each picture's HTML into DIR
  --layout LAYOUT        compact (default), email, exact or classic
  --scale N              Draw every pixel as an N x N square, N up to 16
  --alt TEXT             Announce the picture to screen readers as one image described by TEXT
  --background COLOUR    Flatten transparent pictures onto COLOUR (#RRGGBB or #RGB)
  --max-bytes N          Keep each HTML within N bytes (default for --layout email: 80000)
  --max-pixels N         Refuse pictures of more than N pixels
  --report               Print a line per picture on standard error
  -h, --help             Show this text

Exit status: 0 when every picture was converted, 1 when any failed, 2 for bad usage.
`;

function usageError(message) {
  process.stderr.write(`${programName}: ${message}\nTry '${programName} --help' for more information.\n`);
  process.exitCode = 2;
}

// The picture's name with ".html" in place of its extension, beside it or in the folder.
function targetFor(picture, values) {
  if (values.output !== undefined) return values.output;
  const base = path.basename(picture);
  const dot = base.lastIndexOf('.');
  const name = (dot > 0 ? base.slice(0, dot) : base) + '.html';
  return path.join(values.directory ?? path.dirname(picture), name);
}

// One line on standard error about a picture, as the converter writes it.
function tell(picture, text) {
  process.stderr.write(`${programName}: ${picture}: ${text}\n`);
}

async function convertOne(picture, target, options, report) {
  let bytes;
  try {
    bytes = fs.readFileSync(picture);
  } catch {
    throw new CorvalenError('cannotOpen', `Cannot open file ${picture}`);
  }
  let outcome;
  if (target === '-') {
    const stream = convertStream(bytes, { ...options, name: picture });
    await pipeline(stream, process.stdout, { end: false });
    outcome = await stream.report;
  } else {
    outcome = await convertFile(bytes, target, { ...options, name: picture });
  }
  if (outcome.cutNote) tell(picture, outcome.cutNote);
  if (report) tell(picture, outcome.line);
  else if (outcome.note) tell(picture, outcome.note);
}

async function main() {
  let parsed;
  try {
    parsed = parseArgs({
      allowPositionals: true,
      options: {
        output: { type: 'string', short: 'o' },
        directory: { type: 'string', short: 'd' },
        layout: { type: 'string' },
        scale: { type: 'string' },
        alt: { type: 'string' },
        background: { type: 'string' },
        'max-bytes': { type: 'string' },
        'max-pixels': { type: 'string' },
        report: { type: 'boolean' },
        help: { type: 'boolean', short: 'h' },
      },
    });
  } catch (error) {
    return usageError(error.message);
  }
  const { values, positionals: pictures } = parsed;
  if (values.help) return void process.stdout.write(usage);
  if (pictures.length === 0) return usageError('PICTURE is required');
  if (values.output !== undefined && values.directory !== undefined) {
    return usageError('--output excludes --directory');
  }
  if (values.output === '') return usageError('-o FILE needs a name ("-" for standard output)');
  if (values.directory === '') return usageError('-d DIR needs a name');
  if (values.output !== undefined && pictures.length > 1) {
    return usageError('-o FILE takes one picture; use -d DIR for several');
  }
  const options = {
    layout: values.layout, scale: values.scale, alt: values.alt, background: values.background,
    maxBytes: values['max-bytes'], maxPixels: values['max-pixels'],
  };
  try {
    require('../lib/options.cjs').checkOptions(options);
  } catch (error) {
    return usageError(error.message);
  }
  if (values.directory !== undefined) fs.mkdirSync(values.directory, { recursive: true });
  let failures = 0;
  for (const picture of pictures) {
    try {
      await convertOne(picture, targetFor(picture, values), options, values.report);
    } catch (error) {
      failures += 1;
      tell(picture, error.message);
    }
  }
  process.exitCode = failures === 0 ? 0 : 1;
}

main();
