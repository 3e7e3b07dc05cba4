#!/usr/bin/env node
'use strict';
// A build step for HTML mail: the template's pictures (local files beside it,
// or data: URIs) become tables drawn at the size the template shows them,
// the whole mail within one budget, everything else kept byte for byte.
//   node mail.cjs template.html mail.html [MAX_BYTES]
// MAX_BYTES is 102000 unless given: past 102 KB Gmail clips a message.
const fs = require('node:fs');
const path = require('node:path');
const { convertMail } = require('corvalen');

async function main([templatePath, outputPath, maxBytes]) {
  if (!templatePath || !outputPath) {
    process.stderr.write('usage: mail.cjs TEMPLATE.html OUTPUT.html [MAX_BYTES]\n');
    process.exitCode = 2;
    return;
  }
  // Bytes in, bytes out: the template's character set is kept, whatever it is.
  const { html, report } = await convertMail(fs.readFileSync(templatePath), {
    baseDir: path.dirname(templatePath),
    ...(maxBytes ? { maxBytes } : {}),
  });
  for (const picture of report.pictures) process.stderr.write(`${picture.line}\n`);
  process.stderr.write(`${report.line}\n`);
  const temporary = `${outputPath}.${process.pid}.tmp`;
  fs.writeFileSync(temporary, html);
  fs.renameSync(temporary, outputPath);
}

main(process.argv.slice(2)).catch((error) => {
  process.stderr.write(`${error.message}\n`);
  process.exitCode = 1;
});
