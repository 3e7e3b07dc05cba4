'use strict';
// convertMail: the mail an HTML template makes, every picture it shows (a
// local file or a data: URI) replaced by its table, drawn at the size the
// template shows it, all within one budget, and the rest byte for byte. The
// mail is made on a thread of the pool (pool.cjs), as every conversion is.
const { abortError, runOnPool } = require('./pool.cjs');
const { checkTemplate } = require('./input.cjs');
const { checkMailOptionTypes, mailFilePairs, mailSettingsFor } = require('./options.cjs');
const { filesFromFolder } = require('./mail-files.cjs');
const { loadModule } = require('./module.cjs');

const byteKey = (name) =>
  (typeof name === 'string' ? Buffer.from(name) : Buffer.from(name.buffer, name.byteOffset, name.byteLength)).toString('latin1');

// options.files, and what baseDir holds of the other files the template names.
async function handedFiles(module, template, { files, baseDir }) {
  const given = mailFilePairs(files);
  if (baseDir === undefined) return given;
  const held = new Set(given.map(([name]) => byteKey(name)));
  const others = module.mailSources(template).filter((name) => !held.has(byteKey(name)));
  return given.concat(await filesFromFolder(baseDir, others));
}

function onPool(mail, signal, onProgress) {
  return new Promise((resolve, reject) => {
    runOnPool({ mail, tellsProgress: Boolean(onProgress) }, { progress: onProgress, report: resolve, failure: reject }, signal);
  });
}

// Resolves to {html, report}: html a string when the template was given as
// one (and so as UTF-8), else a Buffer of the mail's bytes, in the
// template's own character set. Throws TypeError at once for a template or
// options of the wrong type; rejects with RangeError for an option's value
// the converter refuses, with CorvalenError for a mail that cannot be made
// (kind 'cannotFit' when even the pictures' smallest tables do not fit),
// and with an AbortError once options.signal aborts.
function convertMail(template, options = {}) {
  const given = checkTemplate(template);
  checkMailOptionTypes(options);
  const { signal, onProgress } = options;
  if (signal?.aborted) return Promise.reject(abortError(signal));
  return loadModule()
    .then(async (module) => {
      const settings = mailSettingsFor(module, options);
      return onPool({ template: given, files: await handedFiles(module, given, options), settings }, signal, onProgress);
    })
    .then(({ html, report }) => {
      const bytes = Buffer.from(html.buffer, html.byteOffset, html.byteLength);
      return { html: typeof given === 'string' ? bytes.toString('utf8') : bytes, report };
    });
}

module.exports = { convertMail };
