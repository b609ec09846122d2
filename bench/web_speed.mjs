// The module's listing speed under Node against the native binary's, on the
// same file in the same rounds: each round runs the native smfscan once (its
// listing to /dev/null, the whole process timed) and then each module's
// list() once (in this process, the modules loaded before the rounds; the
// listing handed over block by block and dropped, as /dev/null drops it),
// and once more as the page lists (the UTF-8 view with the marks of the
// lines, dropped too). The ratio, native time over the module's, is taken
// within each round and the median shown: 1 would be as fast as native.
// Modules after the first (an older build, say) are timed in the same
// rounds, so that a change is measured against what it changes.
//
//   node bench/web_speed.mjs MODULE NATIVE FILE [ROUNDS [OTHER_MODULE...]]
import { openSync, readFileSync } from 'node:fs';
import { spawnSync } from 'node:child_process';
import { basename, dirname, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';

const [modulePath, nativeArg, fileArg, roundsArg, ...others] = process.argv.slice(2);
if (!fileArg) {
  console.error('usage: node bench/web_speed.mjs MODULE NATIVE FILE [ROUNDS [OTHER_MODULE...]]');
  process.exit(2);
}
const native = resolve(nativeArg);
const file = resolve(fileArg);
const rounds = Number(roundsArg || 5);
const bytes = readFileSync(file);
const devNull = openSync('/dev/null', 'w');
const name = basename(file);

// Each module its own instance; a query string makes Node load a second
// copy of a module file of the same name.
const modules = [];
for (const [i, path] of [modulePath, ...others].entries()) {
  const start = performance.now();
  const { loadSmfscan } = await import(`${pathToFileURL(resolve(path)).href}?${i}`);
  modules.push({ path, smfscan: await loadSmfscan(), loadMs: performance.now() - start, plain: [], page: [] });
}

const ways = {
  plain: (smfscan) => smfscan.list(bytes, { name, onOutput: () => {} }),
  page: (smfscan) => smfscan.list(bytes, { name, utf8: true, onOutput: () => {}, onMarks: () => {} }),
};
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
// A first run of each, untimed: the page cache, and the module's code
// compiled by the engine's optimizing tier.
spawnSync(native, [name], { cwd: dirname(file), stdio: ['ignore', devNull, 'inherit'] });
for (const m of modules) for (const way of Object.values(ways)) way(m.smfscan);

const nativeTimes = [];
let listed = 0;
for (let r = 0; r < rounds; ++r) {
  let t = performance.now();
  const run = spawnSync(native, [name], { cwd: dirname(file), stdio: ['ignore', devNull, 'inherit'] });
  const nativeS = (performance.now() - t) / 1000;
  if (run.status !== 0) throw new Error(`${native} ${name}: status ${run.status}`);
  nativeTimes.push(nativeS);
  for (const m of modules) {
    for (const [way, list] of Object.entries(ways)) {
      t = performance.now();
      const { length } = list(m.smfscan);
      const s = (performance.now() - t) / 1000;
      m[way].push({ s, ratio: nativeS / s });
      if (way === 'plain') listed = length;
    }
  }
}
const mib = (n) => (n / 2 ** 20).toFixed(1);
const figures = (times) => {
  const ratios = times.map((x) => x.ratio);
  return `${median(times.map((x) => x.s)).toFixed(3)} s, ratio ${median(ratios).toFixed(2)} (min ${Math.min(...ratios).toFixed(2)}, max ${Math.max(...ratios).toFixed(2)})`;
};
console.log(`input: ${name}, ${mib(bytes.length)} MiB; listing ${mib(listed)} MiB; ${rounds} rounds; Node ${process.version}`);
console.log(`native smfscan to /dev/null: ${median(nativeTimes).toFixed(3)} s (median)`);
for (const m of modules) {
  console.log(`${m.path} (loaded in ${m.loadMs.toFixed(0)} ms):`);
  console.log(`  list(), the listing dropped:                 ${figures(m.plain)}`);
  console.log(`  list() as the page lists (/u, with marks):   ${figures(m.page)}`);
}
console.log('speed ratio: native time over the module\'s, the median of the rounds\' ratios');
