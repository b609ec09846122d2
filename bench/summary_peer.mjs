// The peer of the summary benchmark: midi-file (npm) parsing every file of a
// list in one Node process, as a data-set builder would, counting the files
// it refuses.
//
//   node summary_peer.mjs NODE_MODULES_PARENT LIST0
//
// LIST0 holds the paths, each ended by a NUL byte.
import { createRequire } from 'node:module';
import { readFileSync } from 'node:fs';
import path from 'node:path';

const [modulesParent, listFile] = process.argv.slice(2);
const require = createRequire(path.join(path.resolve(modulesParent), 'package.json'));
const { parseMidi } = require('midi-file');

const paths = readFileSync(listFile, 'latin1').split('\0').filter((p) => p !== '');
let refused = 0;
let events = 0;
for (const p of paths) {
  try {
    const midi = parseMidi(readFileSync(Buffer.from(p, 'latin1')));
    for (const track of midi.tracks) events += track.length;
  } catch {
    refused += 1;
  }
}
process.stdout.write(`${paths.length} files, ${refused} refused, ${events} events\n`);
