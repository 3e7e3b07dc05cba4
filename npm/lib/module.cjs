'use strict';
// Loads the WebAssembly module once per thread, from the package's dist/.
// The .wasm is compiled once per process: the calling thread compiles it and
// hands the compiled module to the pool's threads (workerData), which only
// instantiate it, so that no thread spends its start compiling it again.
const fs = require('node:fs');
const path = require('node:path');
const { pathToFileURL } = require('node:url');
const { isMainThread, workerData } = require('node:worker_threads');

const dist = path.join(__dirname, '..', 'dist');
let compiling;
let loading;

// The compiled module (WebAssembly.Module), which threads may share.
function compiledModule() {
  if (!compiling) {
    const given = isMainThread ? undefined : workerData?.compiled;
    compiling = given ? Promise.resolve(given)
      : WebAssembly.compile(fs.readFileSync(path.join(dist, 'corvalen-module.wasm')));
  }
  return compiling;
}

// The module's instance on this thread. The loader is handed the compiled
// module (Node 18's loader would otherwise try fetch() on a file path).
function loadModule() {
  if (!loading) {
    loading = Promise.all([import(pathToFileURL(path.join(dist, 'corvalen-module.mjs')).href), compiledModule()])
      .then(([{ default: create }, compiled]) => new Promise((resolve, reject) => {
        create({
          instantiateWasm(imports, receive) {
            WebAssembly.instantiate(compiled, imports).then((instance) => receive(instance, compiled), reject);
            return {};
          },
        }).then(resolve, reject);
      }));
  }
  return loading;
}

module.exports = { loadModule, compiledModule };
