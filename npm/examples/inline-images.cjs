#!/usr/bin/env node
'use strict';
// A build step for HTML mail: every <img data-corvalen src="..."> of a
// template becomes the table of its picture, its alt text kept as the
// table's alt. Plain Node, no framework:
//   node inline-images.cjs template.html mail.html [layout]
// The pictures are found beside the template; the layout is email unless given.
const fs = require('node:fs');
const path = require('node:path');
const { convert } = require('corvalen');

const marked = /<img\b(?=[^>]*\sdata-corvalen(?:[\s=>/]))[^>]*>/gi;

function attribute(tag, name) {
  const match = new RegExp(`\\s${name}\\s*=\\s*(?:"([^"]*)"|'([^']*)'|([^\\s>]+))`, 'i').exec(tag);
  if (!match) return undefined;
  const value = match[1] ?? match[2] ?? match[3];
  return value.replace(/&(amp|lt|gt|quot|#39|#x27);/g, (entity, name) =>
    ({ amp: '&', lt: '<', gt: '>', quot: '"', '#39': "'", '#x27': "'" })[name]);
}

async function inlineImages(template, folder, layout) {
  const tags = template.match(marked) ?? [];
  const tables = new Map();
  for (const tag of new Set(tags)) {
    const source = attribute(tag, 'src');
    if (!source) throw new Error(`${tag}: no src`);
    const alt = attribute(tag, 'alt');
    const picture = path.resolve(folder, source);
    const { html } = await convert(fs.readFileSync(picture), {
      layout, name: picture, ...(alt && alt.trim() ? { alt } : {}),
    });
    tables.set(tag, html);
  }
  return template.replace(marked, (tag) => tables.get(tag));
}

async function main([templatePath, outputPath, layout = 'email']) {
  if (!templatePath || !outputPath) {
    process.stderr.write('usage: inline-images.cjs TEMPLATE.html OUTPUT.html [LAYOUT]\n');
    process.exitCode = 2;
    return;
  }
  const template = fs.readFileSync(templatePath, 'utf8');
  const mail = await inlineImages(template, path.dirname(templatePath), layout);
  const temporary = `${outputPath}.${process.pid}.tmp`;
  fs.writeFileSync(temporary, mail);
  fs.renameSync(temporary, outputPath);
}

main(process.argv.slice(2)).catch((error) => {
  process.stderr.write(`${error.message}\n`);
  process.exitCode = 1;
});
