'use strict';
// The npm package's WebAssembly module on one picture file, the module
// loaded first: prints the milliseconds of the best round's wall time and of
// its processor time, and the HTML's bytes, which are counted and dropped
// where the module holds them.
//   node bench/wasm-engine.cjs PICTURE LAYOUT ROUNDS    (PACKAGE: another
//   copy of the package than npm/)
const fs = require('node:fs');
const path = require('node:path');
const lib = path.join(process.env.PACKAGE || path.join(__dirname, '..', 'npm'), 'lib');
const { loadModule } = require(path.join(lib, 'module.cjs'));
const { runConversion } = require(path.join(lib, 'run.cjs'));
const { checkOptions } = require(path.join(lib, 'options.cjs'));

async function main([picture, layout = 'classic', rounds = '5']) {
  const module = await loadModule();
  const bytes = fs.readFileSync(picture);
  const settings = checkOptions({ layout, name: path.basename(picture) });
  let bestWall = Infinity;
  let bestProcessor = Infinity;
  let total = 0;
  for (let round = 0; round < Number(rounds); ++round) {
    total = 0;
    const start = process.hrtime.bigint();
    const startUsage = process.cpuUsage();
    runConversion(module, bytes, settings, (view) => { total += view.length; });
    const usage = process.cpuUsage(startUsage);
    bestWall = Math.min(bestWall, Number(process.hrtime.bigint() - start) / 1e6);
    bestProcessor = Math.min(bestProcessor, (usage.user + usage.system) / 1000);
  }
  process.stdout.write(`${bestWall.toFixed(0)} ${bestProcessor.toFixed(0)} ${total}\n`);
}

main(process.argv.slice(2));
