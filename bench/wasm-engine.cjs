'use strict';
// The npm package's WebAssembly module on one picture file, the module
// loaded first: prints the milliseconds of the best of the rounds and the
// HTML's bytes, which are counted and dropped.
//   node bench/wasm-engine.cjs PICTURE LAYOUT ROUNDS
const fs = require('node:fs');
const path = require('node:path');
const { loadModule } = require('../npm/lib/module.cjs');
const { runConversion } = require('../npm/lib/run.cjs');
const { checkOptions } = require('../npm/lib/options.cjs');

async function main([picture, layout = 'classic', rounds = '5']) {
  const module = await loadModule();
  const bytes = fs.readFileSync(picture);
  const settings = checkOptions({ layout, name: path.basename(picture) });
  let best = Infinity;
  let total = 0;
  for (let round = 0; round < Number(rounds); ++round) {
    total = 0;
    const start = process.hrtime.bigint();
    runConversion(module, bytes, settings, (piece) => { total += piece.length; });
    best = Math.min(best, Number(process.hrtime.bigint() - start) / 1e6);
  }
  process.stdout.write(`${best.toFixed(0)} ${total}\n`);
}

main(process.argv.slice(2));
