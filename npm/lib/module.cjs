'use strict';
// Loads the WebAssembly module once per thread, from the package's dist/.
const fs = require('node:fs');
const path = require('node:path');
const { pathToFileURL } = require('node:url');

const dist = path.join(__dirname, '..', 'dist');
let loading;

// Node 18's loader would try fetch() on a file path: it is handed the bytes.
function loadModule() {
  if (!loading) {
    loading = import(pathToFileURL(path.join(dist, 'corvalen-module.mjs')).href).then(({ default: create }) =>
      create({ wasmBinary: fs.readFileSync(path.join(dist, 'corvalen-module.wasm')) }));
  }
  return loading;
}

module.exports = { loadModule };
