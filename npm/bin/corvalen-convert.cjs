#!/usr/bin/env node
'use strict';
// corvalen-convert of the npm package: the converter's common options and
// --mail, the same HTML, written the same way (a finished file or the old one).
const fs = require('node:fs');
const { pipeline } = require('node:stream/promises');
const { convertStream, convertFile, CorvalenError } = require('../index.cjs');
const { targetFor } = require('../lib/html-path.cjs');
const { loadModule } = require('../lib/module.cjs');
const { cannotOpenFile, streamReadError } = require('../lib/messages.cjs');
const { NamedPictures, standardInput } = require('../lib/named-pictures.cjs');
const { programName, readCommandLine } = require('../lib/tool-command-line.cjs');
const { runJobs } = require('../lib/tool-jobs.cjs');
const { runMail } = require('../lib/tool-mail.cjs');

function usageError(message) {
  process.stderr.write(`${programName}: ${message}\nTry '${programName} --help' for more information.\n`);
  process.exitCode = 2;
}

// One line on standard error about a picture, as the converter writes it.
function tell(picture, text) {
  process.stderr.write(`${programName}: ${picture}: ${text}\n`);
}

// The picture's bytes: standard input's for "-".
function pictureBytes(picture) {
  try {
    return fs.readFileSync(picture === standardInput ? 0 : picture);
  } catch {
    if (picture === standardInput) throw new CorvalenError('readError', streamReadError);
    throw new CorvalenError('cannotOpen', cannotOpenFile(picture));
  }
}

async function writeHtml(picture, target, given) {
  const bytes = pictureBytes(picture);
  // Standard input's kind is told by its first bytes, as it has no name.
  const options = picture === standardInput ? given : { ...given, name: picture };
  if (target !== '-') return convertFile(bytes, target, options);
  const stream = convertStream(bytes, options);
  await pipeline(stream, process.stdout, { end: false });
  return stream.report;
}

// Resolves to whether the picture was converted; its messages are on standard error.
async function convertOne({ picture, target }, line, named) {
  try {
    const start = performance.now();
    named.refuseAsTarget(picture, target);
    const outcome = await writeHtml(picture, target, line.options);
    if (outcome.cutNote) tell(picture, outcome.cutNote);
    if (line.report) tell(picture, outcome.line);
    else if (outcome.note) tell(picture, outcome.note);
    // Whole milliseconds, cut rather than rounded, as the converter prints them.
    if (line.time) tell(picture, `${Math.floor(performance.now() - start)} ms`);
    return true;
  } catch (error) {
    tell(picture, error.message);
    return false;
  }
}

async function main() {
  const module = await loadModule();
  const line = readCommandLine(process.argv.slice(2), module);
  if (line.version) return void process.stdout.write(line.version);
  if (line.help) return void process.stdout.write(line.help);
  if (line.usageError) return usageError(line.usageError);
  if (line.mail !== undefined) {
    process.exitCode = await runMail(module, line, (text) => tell(line.mail, text));
    return;
  }
  if (line.directory !== undefined) fs.mkdirSync(line.directory, { recursive: true });
  const jobs = line.pictures.map((picture) => ({ picture, target: targetFor(module, picture, line) }));
  const named = new NamedPictures(line.pictures);
  const failures = await runJobs(jobs, line.jobs, (job) => convertOne(job, line, named));
  process.exitCode = failures === 0 ? 0 : 1;
}

main();
