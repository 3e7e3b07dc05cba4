'use strict';
// Writes dist/NAME.mjs for each of the package's plain CommonJS files that
// the browser entry (browser.mjs) needs: the same code, wrapped as an ES
// module whose default export is what the file exports. Those files
// require nothing, so the wrapping is all a browser needs.
const fs = require('node:fs');
const path = require('node:path');

const packageDir = path.join(__dirname, '..');
fs.mkdirSync(path.join(packageDir, 'dist'), { recursive: true });
for (const name of ['options', 'errors', 'input']) {
  const source = fs.readFileSync(path.join(packageDir, 'lib', `${name}.cjs`), 'utf8');
  if (/\brequire\(/.test(source)) throw new Error(`lib/${name}.cjs requires a module: it cannot be wrapped`);
  fs.writeFileSync(path.join(packageDir, 'dist', `${name}.mjs`),
    `// Generated from lib/${name}.cjs by scripts/browser-copies.cjs.\nconst module = { exports: {} };\n${source}\nexport default module.exports;\n`);
}
