'use strict';
// One mail made in a loaded module (on a thread of the pool): {html: the
// mail's bytes, report}, or CorvalenError.
const { CorvalenError } = require('./errors.cjs');

// mail: {template, files, settings} as lib/mail.cjs sends them;
// onProgress(done, total): the fitting's stages, or null.
function runMail(module, { template, files, settings }, onProgress) {
  const outcome = module.convertMail(template, files, settings, onProgress);
  if (!outcome.ok) throw new CorvalenError(outcome.kind, outcome.message);
  return { html: outcome.html, report: outcome.report };
}

module.exports = { runMail };
