'use strict';
// corvalen-convert --mail TEMPLATE of the package, as the converter does it:
// the mail written to -o FILE, or beside the template as NAME.mail.html
// (standard input's to standard output), whole or not at all, never over
// the template or a picture it shows; the pictures read from the template's
// folder; on standard error the pictures left alone and why, and with
// --report a line per picture and the mail's total.
const fs = require('node:fs');
const { convertMail } = require('./mail.cjs');
const { CorvalenError } = require('./errors.cjs');
const { openFileTarget } = require('./file-target.cjs');
const { joined } = require('./mail-files.cjs');
const messages = require('./messages.cjs');
const { keyOfPath, keyOfPicture, keyOfTarget, standardInput } = require('./named-pictures.cjs');

const standardOutput = '-';

// The template's name with its extension replaced, as the converter's path
// library replaces it: news.html gives news.mail.html, .profile gives
// .profile.mail.html (a name's first full stop starts no extension).
function mailNameFor(template) {
  const slash = template.lastIndexOf('/');
  const name = template.slice(slash + 1);
  const dot = name === '..' ? -1 : name.lastIndexOf('.');
  return `${template.slice(0, slash + 1)}${dot > 0 ? name.slice(0, dot) : name}.mail.html`;
}

function mailTarget(template, output) {
  if (output !== undefined) return output;
  return template === standardInput ? standardOutput : mailNameFor(template);
}

// Where the template's relative names are read from.
function templateFolder(template) {
  const slash = template === standardInput ? -1 : template.lastIndexOf('/');
  if (slash < 0) return '.';
  return slash === 0 ? '/' : template.slice(0, slash);
}

function templateBytes(template) {
  try {
    return fs.readFileSync(template === standardInput ? 0 : template);
  } catch {
    if (template === standardInput) throw new CorvalenError('readError', messages.streamReadError);
    throw new CorvalenError('cannotOpen', messages.cannotOpenFile(template));
  }
}

// Writing the mail over its template or a picture it shows would destroy
// what it is made from. sources: the module's mailSources for the template.
function refuseTarget(target, template, sources) {
  const key = keyOfTarget(target);
  if (key === undefined) return;
  const shown = target === standardOutput ? '(standard output)' : target;
  if (keyOfPicture(template) === key) throw new CorvalenError('cannotCreate', messages.outputIsTheTemplate(shown));
  const folder = templateFolder(template);
  for (const source of sources) {
    const name = Buffer.from(source.buffer, source.byteOffset, source.byteLength);
    if (keyOfPath(joined(folder, name)) === key) {
      throw new CorvalenError('cannotCreate', messages.outputIsAPictureOfTheMail(shown, name.toString()));
    }
  }
}

function writeStandardOutput(bytes) {
  return new Promise((resolve, reject) => {
    process.stdout.write(bytes, (error) => (error ? reject(new CorvalenError('writeError', messages.streamWriteError)) : resolve()));
  });
}

// The whole mail, or nothing: a file is written under a temporary name and
// renamed over the target (file-target.cjs).
async function writeMail(target, bytes) {
  if (target === standardOutput) return writeStandardOutput(bytes);
  const file = openFileTarget(target);
  try {
    for (let written = 0; written < bytes.length;) written += fs.writeSync(file.fd, bytes, written);
  } catch {
    file.discard();
    throw new CorvalenError('writeError', messages.streamWriteError);
  }
  return file.finish();
}

// Makes and writes the mail line asks for (readCommandLine's run, its
// options the mail's); tell(text) writes one message about the template.
// Resolves to the exit status: 0 when the mail was written, 1 when not.
async function runMail(module, line, tell) {
  const start = performance.now();
  const template = line.mail;
  const target = mailTarget(template, line.output);
  try {
    const bytes = templateBytes(template);
    refuseTarget(target, template, module.mailSources(bytes));
    const { layout, scale, darkGuard, maxBytes } = line.options;
    const { html, report } = await convertMail(bytes, { layout, scale, darkGuard, maxBytes, baseDir: templateFolder(template) });
    await writeMail(target, html);
    for (const picture of report.pictures) {
      if (line.report || picture.leftAlone || picture.table?.cutNote) tell(picture.line);
    }
    if (line.report) tell(report.line);
  } catch (error) {
    tell(error.message);
    return 1;
  }
  // Whole milliseconds, cut rather than rounded, as the converter prints them.
  if (line.time) tell(`${Math.floor(performance.now() - start)} ms`);
  return 0;
}

module.exports = { runMail };
