// The module's listing speed under Node against the native binary's, on the
// same file in the same rounds: each round runs the native smfscan once (its
// listing to /dev/null, the whole process timed) and then the module's
// list() once (in this process, the module loaded before the rounds; the
// listing handed over block by block and dropped, as /dev/null drops it).
// The ratio, native time over the module's, is taken within each round and
// the median shown: 1 would be as fast as native.
//
//   node bench/web_speed.mjs MODULE NATIVE FILE [ROUNDS]
import { openSync, readFileSync } from 'node:fs';
import { spawnSync } from 'node:child_process';
import { basename, dirname, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';

const [modulePath, native, file, roundsArg] = process.argv.slice(2).map((a, i) => (i < 3 && a ? resolve(a) : a));
if (!file) {
  console.error('usage: node bench/web_speed.mjs MODULE NATIVE FILE [ROUNDS]');
  process.exit(2);
}
const rounds = Number(roundsArg || 5);
const loadStart = performance.now();
const { loadSmfscan } = await import(pathToFileURL(modulePath).href);
const smfscan = await loadSmfscan();
const loadMs = performance.now() - loadStart;
const bytes = readFileSync(file);
const devNull = openSync('/dev/null', 'w');
const name = basename(file);

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
// A first run of each, untimed: the page cache, and the module's code
// compiled by the engine's optimizing tier.
spawnSync(native, [name], { cwd: dirname(file), stdio: ['ignore', devNull, 'inherit'] });
smfscan.list(bytes, { name, onOutput: () => {} });

const nativeTimes = [];
const moduleTimes = [];
const ratios = [];
let listed = 0;
for (let r = 0; r < rounds; ++r) {
  let t = performance.now();
  const run = spawnSync(native, [name], { cwd: dirname(file), stdio: ['ignore', devNull, 'inherit'] });
  const nativeS = (performance.now() - t) / 1000;
  if (run.status !== 0) throw new Error(`${native} ${name}: status ${run.status}`);
  t = performance.now();
  const { length } = smfscan.list(bytes, { name, onOutput: () => {} });
  const moduleS = (performance.now() - t) / 1000;
  listed = length;
  nativeTimes.push(nativeS);
  moduleTimes.push(moduleS);
  ratios.push(nativeS / moduleS);
}
const mib = (n) => (n / 2 ** 20).toFixed(1);
console.log(`input: ${name}, ${mib(bytes.length)} MiB; listing ${mib(listed)} MiB; ${rounds} rounds`);
console.log(`module loaded in ${loadMs.toFixed(0)} ms`);
console.log(`native smfscan to /dev/null: ${median(nativeTimes).toFixed(3)} s (median)`);
console.log(`module list() under Node ${process.version}: ${median(moduleTimes).toFixed(3)} s (median)`);
console.log(`speed ratio, module over native: ${median(ratios).toFixed(2)} (median of the rounds' ratios; min ${Math.min(...ratios).toFixed(2)}, max ${Math.max(...ratios).toFixed(2)})`);
