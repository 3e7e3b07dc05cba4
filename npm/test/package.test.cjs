'use strict';
// What `npm pack` puts in the tarball: the README, the licence, the
// notices of the libraries compiled into the module, the
// examples, every module file and every file package.json points at; and
// the browser entry's declarations name what the entry exports.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { spawnSync } = require('node:child_process');
const packageJson = require('../package.json');

const packageDir = path.join(__dirname, '..');

function packedFiles() {
  const npm = process.env.npm_execpath;
  const command = npm ? [process.execPath, npm] : ['npm'];
  const run = spawnSync(command[0], [...command.slice(1), 'pack', '--dry-run', '--json'],
    { cwd: packageDir, encoding: 'utf8' });
  assert.equal(run.status, 0, run.stderr);
  return new Set(JSON.parse(run.stdout)[0].files.map((file) => file.path));
}

// Every path package.json names: main, module, types, bin, and the exports at any depth.
function pathsNamed({ main, module, types, bin, exports }) {
  const found = [main, module, types, ...Object.values(bin)];
  const walk = (entry) => (typeof entry === 'string' ? found.push(entry) : Object.values(entry).forEach(walk));
  walk(exports);
  return found.map((file) => path.posix.normalize(file));
}

function filesIn(folder) {
  return fs.readdirSync(path.join(packageDir, folder)).map((name) => `${folder}/${name}`);
}

test('the tarball holds the README, the licence, the examples, every module file and all package.json names', () => {
  const packed = packedFiles();
  const wanted = ['README.md', 'LICENSE', 'THIRD-PARTY-NOTICES.md', ...filesIn('licenses'), 'package.json',
    'browser.d.ts', 'index.d.ts',
    ...filesIn('examples'), ...filesIn('lib'), ...filesIn('bin'), ...pathsNamed(packageJson)];
  assert.deepEqual(wanted.filter((file) => !packed.has(file)), [], 'missing from the tarball');
  assert.deepEqual([...packed].filter((file) => file.startsWith('test/')), [], 'the tests stay out');
});

test('the package\'s LICENSE is the repository\'s', () => {
  assert.equal(fs.readFileSync(path.join(packageDir, 'LICENSE'), 'utf8'),
    fs.readFileSync(path.join(packageDir, '..', 'LICENSE'), 'utf8'));
});

// The names a declaration file exports: functions, classes, constants and re-exported values (not types).
function declaredValues(text) {
  const names = [...text.matchAll(/^export (?:declare )?(?:function|class|const) (\w+)/gm)].map((match) => match[1]);
  for (const [, list] of text.matchAll(/^export \{([^}]*)\}/gm)) names.push(...list.split(',').map((name) => name.trim()));
  return names.sort();
}

test('browser.d.ts declares exactly what browser.mjs exports', async () => {
  const browser = await import('../browser.mjs');
  const declarations = fs.readFileSync(path.join(packageDir, 'browser.d.ts'), 'utf8');
  assert.deepEqual(declaredValues(declarations), Object.keys(browser).sort());
  assert.equal(packageJson.exports['./browser'].types, './browser.d.ts');
});
