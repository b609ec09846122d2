// The module under Node: its listings equal the command line's, byte for
// byte and status for status, for every input the suite has (the shared
// corpus, the demo, the fuzz seeds and regression inputs) in every pinned mode;
// and list() keeps its promises (the name line, progress, blocks, errors).
//
// What the listings are compared with: tests/listings.sha256 (the pinned
// digests of the native listings) when it is there, else the native binary
// run on the same file. Environment:
//   SMFSCAN_MODULE      smfscan.mjs (default build-web/web/smfscan.mjs)
//   SMFSCAN_NATIVE      the native smfscan (default build/smfscan)
//   SMFSCAN_SEED_FILES  the native tool that writes the fuzz seeds as files
//                       (default: seed_files in build/)
//   SMFSCAN_CORPUS_DIR  the shared corpus (default ../shared/corpus)
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { gzipSync } from 'node:zlib';
import { dirname, join, relative, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const modulePath = resolve(process.env.SMFSCAN_MODULE || join(root, 'build-web/web/smfscan.mjs'));
const nativePath = resolve(process.env.SMFSCAN_NATIVE || join(root, 'build/smfscan'));
const corpusDir = resolve(process.env.SMFSCAN_CORPUS_DIR || join(root, '../shared/corpus'));
const pinsPath = join(root, 'tests/listings.sha256');

const { loadSmfscan, SmfscanMemoryError, SmfscanBusyError } = await import(pathToFileURL(modulePath).href);
const smfscan = await loadSmfscan();

// The modes as the command line spells them, and as list() takes them.
const modes = [
  { args: ['/d'], total: false, utf8: false },
  { args: ['/t'], total: true, utf8: false },
  { args: ['/u'], total: false, utf8: true },
  { args: ['/t', '/u'], total: true, utf8: true },
  { args: ['/s', '/b'], total: false, utf8: false, seconds: true, bars: true },
  { args: ['/t', '/s', '/b', '/u'], total: true, utf8: true, seconds: true, bars: true },
];

const sha256 = (bytes) => createHash('sha256').update(bytes).digest('hex');

function filesUnder(dir) {
  const found = [];
  const walk = (d) => {
    for (const entry of readdirSync(d, { withFileTypes: true })) {
      const p = join(d, entry.name);
      if (entry.isDirectory()) walk(p);
      else if (entry.isFile()) found.push(relative(dir, p));
    }
  };
  walk(dir);
  return found.sort();
}

// The native tool that writes fuzz/seeds.hex as files, if it was built.
function seedFilesTool() {
  if (process.env.SMFSCAN_SEED_FILES) return process.env.SMFSCAN_SEED_FILES;
  const build = join(root, 'build');
  for (const p of [join(build, 'seed_files'), join(build, 'tests/seed_files'), join(build, 'fuzz/seed_files')])
    if (existsSync(p)) return p;
  return null;
}

// The sets of inputs: name, folder, paths relative to it.
function inputSets() {
  const sets = [];
  if (existsSync(corpusDir)) sets.push({ set: 'corpus', dir: corpusDir, paths: filesUnder(corpusDir) });
  sets.push({ set: 'demo', dir: join(root, 'examples'), paths: ['demo.mid'] });
  const fixtures = join(root, 'tests/fixtures');
  sets.push({ set: 'fixtures', dir: fixtures, paths: filesUnder(fixtures) });
  const regressions = join(root, 'fuzz/regressions');
  sets.push({ set: 'regressions', dir: regressions, paths: filesUnder(regressions) });
  const tool = seedFilesTool();
  if (tool) {
    const dir = mkdtempSync(join(tmpdir(), 'smfscan-seeds-'));
    process.on('exit', () => rmSync(dir, { recursive: true, force: true }));
    const made = spawnSync(tool, [join(root, 'fuzz/seeds.hex'), dir]);
    if (made.status !== 0) throw new Error(`${tool} failed: ${made.stderr}`);
    sets.push({ set: 'seeds', dir, paths: filesUnder(dir) });
  }
  return sets;
}

// What the command line writes: from the pinned digests, or from the binary.
function expectedListings() {
  if (existsSync(pinsPath)) {
    const pins = new Map();
    for (const line of readFileSync(pinsPath, 'utf8').split('\n')) {
      if (line === '') continue;
      const [set, path, mode, status, digest] = line.split('\t');
      pins.set(`${set}\t${path}\t${mode}`, { status: Number(status), digest });
    }
    return { from: pinsPath, pins, get: (set, dir, path, mode) => pins.get(`${set}\t${path}\t${mode.args.join(' ')}`) };
  }
  assert.ok(existsSync(nativePath), `no pinned digests (${pinsPath}) and no native binary at ${nativePath}`);
  return {
    from: nativePath,
    pins: null,
    get(set, dir, path, mode) {
      const run = spawnSync(nativePath, [...mode.args, path], { cwd: dir, maxBuffer: 1 << 30 });
      return { status: run.status, digest: sha256(run.stdout) };
    },
  };
}

test('every listing equals the command line\'s, in every pinned mode', () => {
  const expected = expectedListings();
  const sets = inputSets();
  const differing = [];
  const compared = new Set();
  let count = 0;
  for (const { set, dir, paths } of sets) {
    assert.ok(paths.length > 0, `no inputs in the set ${set}`);
    for (const path of paths) {
      const bytes = readFileSync(join(dir, path));
      for (const mode of modes) {
        const want = expected.get(set, dir, path, mode);
        const key = `${set}\t${path}\t${mode.args.join(' ')}`;
        compared.add(key);
        ++count;
        if (!want) {
          differing.push(`${key}: not pinned`);
          continue;
        }
        const { output, status } = smfscan.list(bytes, {
          name: path,
          total: mode.total,
          utf8: mode.utf8,
          seconds: mode.seconds ?? false,
          bars: mode.bars ?? false,
        });
        if (status !== want.status || sha256(output) !== want.digest)
          differing.push(`${key}: status ${status}, want ${want.status}${sha256(output) === want.digest ? '' : '; bytes differ'}`);
      }
    }
  }
  // Every pinned listing was made, but the corpus's when it is absent.
  if (expected.pins) {
    const covered = new Set(sets.map((s) => s.set));
    const missingSets = new Set();
    for (const key of expected.pins.keys()) {
      const [set] = key.split('\t');
      if (covered.has(set)) {
        if (!compared.has(key)) differing.push(`${key}: pinned, but no such input`);
      } else if (set !== 'corpus') {
        missingSets.add(set);
      }
    }
    for (const set of missingSets)
      differing.push(`the pinned set ${set} was not made${set === 'seeds' ? ` (no seed_files: build it in ${join(root, 'build')})` : ''}`);
    if (!covered.has('corpus')) console.log(`no corpus at ${corpusDir}: its pinned listings are not compared`);
  }
  console.log(`${count} listings of ${sets.map((s) => `${s.paths.length} ${s.set}`).join(', ')} against ${expected.from}`);
  assert.deepEqual(differing.slice(0, 20), [], `${differing.length} listings differ`);
});

test('each column alone is the command line\'s: seconds without bars and bars without seconds', (t) => {
  // The pinned modes have both columns; these two pass the switches one at
  // a time, against the native binary.
  if (!existsSync(nativePath)) {
    t.skip(`no native binary at ${nativePath}`);
    return;
  }
  const alone = [
    { args: ['/s'], total: false, utf8: false, seconds: true, bars: false },
    { args: ['/t', '/b', '/u'], total: true, utf8: true, seconds: false, bars: true },
  ];
  const differing = [];
  let count = 0;
  for (const { set, dir, paths } of inputSets()) {
    if (set === 'seeds') continue; // the corpus and the fixtures step through every rule of the maps
    for (const path of paths) {
      const bytes = readFileSync(join(dir, path));
      for (const mode of alone) {
        const run = spawnSync(nativePath, [...mode.args, path], { cwd: dir, maxBuffer: 1 << 30 });
        const { output, status } = smfscan.list(bytes, { name: path, total: mode.total, utf8: mode.utf8, seconds: mode.seconds, bars: mode.bars });
        ++count;
        if (status !== run.status || sha256(output) !== sha256(run.stdout))
          differing.push(`${set}\t${path}\t${mode.args.join(' ')}: status ${status}, want ${run.status}`);
      }
    }
  }
  console.log(`${count} listings with one column against ${nativePath}`);
  assert.deepEqual(differing.slice(0, 20), [], `${differing.length} listings differ`);
});

test('the name is written on the first line as its UTF-8 bytes, in both character sets', () => {
  const demo = readFileSync(join(root, 'examples/demo.mid'));
  for (const utf8 of [false, true]) {
    const { output } = smfscan.list(demo, { name: 'さくら 1.mid', utf8 });
    const first = output.subarray(0, output.indexOf(10) + 1);
    assert.deepEqual(Buffer.from(first), Buffer.from('filename=さくら 1.mid\n', 'utf8'));
  }
});

test('list() refuses what is not bytes, a missing name, an option of the wrong type and an unknown option', () => {
  const demo = readFileSync(join(root, 'examples/demo.mid'));
  for (const [bytes, options, message] of [
    [demo, undefined, /options must be an object with at least a name, not undefined$/],
    [demo, null, /options must be an object with at least a name, not null$/],
    [demo, {}, /options\.name, a string, is required/],
    [demo, { name: 7 }, /options\.name must be a string, not the number 7/],
    ['MThd', { name: 'a.mid' }, /bytes must be a Uint8Array or an ArrayBuffer, not the string "MThd"/],
    [Array.from(demo), { name: 'a.mid' }, /bytes must be a Uint8Array or an ArrayBuffer, not an Array$/],
    [new Uint16Array(4), { name: 'a.mid' }, /bytes must be a Uint8Array or an ArrayBuffer, not a Uint16Array$/],
    [new Int8Array(4), { name: 'a.mid' }, /not an Int8Array$/],
    [undefined, { name: 'a.mid' }, /bytes must be a Uint8Array or an ArrayBuffer, not undefined$/],
    [demo, { name: 'a.mid', utf8: 'false' }, /options\.utf8 must be a boolean, not the string "false"/],
    [demo, { name: 'a.mid', total: 1 }, /options\.total must be a boolean, not the number 1/],
    [demo, { name: 'a.mid', total: null }, /options\.total must be a boolean, not null/],
    [demo, { name: 'a.mid', seconds: 1 }, /options\.seconds must be a boolean, not the number 1/],
    [demo, { name: 'a.mid', bars: 'true' }, /options\.bars must be a boolean, not the string "true"/],
    [demo, { name: 'a.mid', onOutput: 5 }, /options\.onOutput must be a function, not the number 5/],
    [demo, { name: 'a.mid', onMarks: {} }, /options\.onMarks must be a function, not an Object/],
    [demo, { name: 'a.mid', onProgress: 'log' }, /options\.onProgress must be a function/],
    [demo, { name: 'a.mid', totl: true }, /unknown option totl \(the options are name, view, total, utf8, seconds, bars, onProgress, onOutput, onMarks\)/],
    [demo, { name: 'a.mid', view: 'csv' }, /options\.view must be one of 'listing', 'json', 'summary', 'faults', 'notes', not the string "csv"/],
    [demo, { name: 'a.mid', view: 'summary', seconds: true }, /the summary view .*; options\.seconds \(the boolean true\) cannot go with it/],
    [demo, { name: 'a.mid', view: 'json', total: true, utf8: false }, /the json view .*; options\.total \(the boolean true\) cannot go with it/],
    [demo, { name: 'a.mid', view: 'json', utf8: true, bars: true, onMarks: () => {} },
      /options\.utf8 \(the boolean true\), options\.bars \(the boolean true\) and options\.onMarks \(a function\) cannot go with it/],
    [demo, { name: 'a.mid', UTF8: true, output: [] }, /unknown options UTF8, output /],
  ])
    assert.throws(() => smfscan.list(bytes, options), (e) => e instanceof TypeError && message.test(e.message), String(message));
  // An option given as undefined is an option not given.
  assert.equal(smfscan.list(demo, { name: 'a.mid', total: undefined, onOutput: undefined }).status, 0);
});

test('the views of a file\'s facts take every option at its default, and list as without it', () => {
  const demo = readFileSync(join(root, 'examples/demo.mid'));
  const defaults = { total: false, utf8: false, seconds: false, bars: false, onMarks: undefined };
  for (const view of ['json', 'summary', 'faults', 'notes']) {
    const want = sha256(smfscan.list(demo, { name: 'demo.mid', view }).output);
    for (const [key, value] of Object.entries(defaults)) {
      const { output, status } = smfscan.list(demo, { name: 'demo.mid', view, [key]: value });
      assert.equal(status, 0, `${view} with ${key}`);
      assert.equal(sha256(output), want, `${view} with ${key}: ${value}`);
    }
    assert.equal(sha256(smfscan.list(demo, { name: 'demo.mid', view, ...defaults }).output), want, `${view} with every default`);
  }
});

// The json view is `smfscan /j NAME`, the summary view `smfscan /i NAME`,
// the faults view `smfscan /v NAME` and the notes view `smfscan /n NAME`,
// byte for byte and status for status.
for (const [view, flag] of [
  ['json', '/j'],
  ['summary', '/i'],
  ['faults', '/v'],
  ['notes', '/n'],
]) {
  test(`every ${view} view equals the command line's ${flag}`, () => {
    assert.ok(existsSync(nativePath), `no native binary at ${nativePath}`);
    const differing = [];
    let compared = 0;
    let written = 0;
    const statuses = new Set();
    for (const { set, dir, paths } of inputSets()) {
      for (const path of paths) {
        const bytes = readFileSync(join(dir, path));
        const native = spawnSync(nativePath, [flag, path], { cwd: dir, maxBuffer: 1 << 30 });
        const { output, status } = smfscan.list(bytes, { name: path, view });
        if (status !== native.status || sha256(output) !== sha256(native.stdout)) differing.push(`${set} ${path}`);
        ++compared;
        if (output.length > 0) ++written;
        statuses.add(status);
      }
    }
    assert.ok(compared > 0);
    assert.deepEqual(differing, []);
    // Not a comparison of nothing with nothing: the inputs hold faults
    // (errors among them) and notes.
    assert.ok(written > 0, `no input has a line of ${flag}`);
    if (view === 'faults') assert.deepEqual([...statuses].sort(), [0, 1]);
  });
}

test('list() takes the file as an ArrayBuffer as well as a Uint8Array', () => {
  const demo = readFileSync(join(root, 'examples/demo.mid'));
  const buffer = demo.buffer.slice(demo.byteOffset, demo.byteOffset + demo.length);
  for (const utf8 of [false, true]) {
    const want = smfscan.list(new Uint8Array(buffer), { name: 'demo.mid', utf8 });
    const got = smfscan.list(buffer, { name: 'demo.mid', utf8 });
    assert.equal(got.status, want.status);
    assert.equal(sha256(got.output), sha256(want.output));
  }
});

// A file large enough for several blocks: the demo's tracks repeated.
function largeFile() {
  const demo = readFileSync(join(root, 'examples/demo.mid'));
  const body = demo.subarray(14); // the tracks after the header
  const copies = 2000; // about 600 KB, a listing of several MiB
  const file = Buffer.alloc(14 + body.length * copies);
  demo.copy(file, 0, 0, 14);
  file.writeUInt16BE(3 * copies % 256, 10); // the low byte of the track count is what counts
  for (let i = 0; i < copies; ++i) body.copy(file, 14 + i * body.length);
  return file;
}

test('blocks and progress: onOutput gets the listing in order, onProgress climbs to the file\'s size, with the columns too', () => {
  const file = largeFile();
  // With the columns the file is read twice; the progress is that of the
  // second reading, which makes the listing.
  for (const columns of [{}, { seconds: true, bars: true }]) {
    const whole = smfscan.list(file, { name: 'big.mid', ...columns });
    const blocks = [];
    const progress = [];
    const streamed = smfscan.list(file, {
      name: 'big.mid',
      ...columns,
      onOutput: (b) => blocks.push(b.slice()),
      onProgress: (read, total) => progress.push([read, total]),
    });
    assert.equal(streamed.output, null);
    assert.equal(streamed.status, whole.status);
    assert.ok(blocks.length > 2, `${blocks.length} blocks`);
    assert.equal(streamed.length, whole.output.length);
    assert.equal(sha256(Buffer.concat(blocks)), sha256(whole.output));
    assert.ok(progress.length >= blocks.length);
    for (let i = 1; i < progress.length; ++i) assert.ok(progress[i][0] >= progress[i - 1][0]);
    assert.ok(progress.every(([, total]) => total === file.length));
    assert.deepEqual(progress.at(-1), [file.length, file.length]);
    assert.ok(progress[0][0] < file.length);
  }
});

test('a listing that stops early ends with the progress at the file\'s size', () => {
  // A file that is no MIDI file, and one cut inside its first track: the
  // reader stops long before the last byte, status 1 and 0.
  const demo = readFileSync(join(root, 'examples/demo.mid'));
  const notMidi = Buffer.concat([Buffer.from('RIFX'), Buffer.alloc(5000, 0x41)]);
  for (const [bytes, status] of [
    [notMidi, 1],
    [demo.subarray(0, 40), 0],
  ]) {
    for (const onOutput of [undefined, () => {}]) {
      const progress = [];
      const result = smfscan.list(bytes, { name: 'x.mid', onOutput, onProgress: (read, size) => progress.push([read, size]) });
      assert.equal(result.status, status);
      assert.deepEqual(progress.at(-1), [bytes.length, bytes.length]);
    }
  }
});

test('a file that does not fit in memory ends in SmfscanMemoryError, and the module lists on afterwards', () => {
  // More than the module's memory can ever hold (2 GiB); the pages of a
  // zeroed array are never touched, so it costs no memory here.
  assert.throws(() => smfscan.list(new Uint8Array(2 ** 31 + 16), { name: 'huge.mid' }), SmfscanMemoryError);
  const demo = readFileSync(join(root, 'examples/demo.mid'));
  const again = smfscan.list(demo, { name: 'demo.mid' });
  assert.equal(again.status, 0);
});

test('what the caller\'s own callback throws stops the run and comes back as it is, and the module lists on afterwards', () => {
  const file = largeFile();
  const throwing = (error, onSecond) => {
    let calls = 0;
    return () => {
      if (++calls === 2) {
        if (onSecond) onSecond();
        throw error;
      }
    };
  };
  for (const make of [
    () => new Error('mine'),
    () => new RangeError('my own range error'), // no SmfscanMemoryError: no memory ran out
    () => new TypeError('mine too'),
  ]) {
    for (const which of ['onOutput', 'onProgress', 'onMarks']) {
      const mine = make();
      assert.throws(() => smfscan.list(file, { name: 'big.mid', [which]: throwing(mine) }), (e) => e === mine, `${mine.name} from ${which}`);
    }
  }
  // A RangeError the engine raises inside the caller's callback is the caller's too.
  assert.throws(
    () => smfscan.list(file, { name: 'big.mid', onOutput: () => new Uint8Array(2 ** 53) }),
    (e) => e instanceof RangeError && !(e instanceof SmfscanMemoryError),
  );
  let calls = 0;
  assert.throws(() => smfscan.list(file, { name: 'big.mid', onOutput: () => { if (++calls === 2) throw new Error('stop'); } }), /stop/);
  assert.equal(calls, 2, 'the run stopped at the block that failed');
  const demo = readFileSync(join(root, 'examples/demo.mid'));
  const again = smfscan.list(demo, { name: 'demo.mid' });
  assert.equal(again.status, 0);
  assert.ok(Buffer.from(again.output).toString('latin1').endsWith('---------- track 2 end\n'));
});

test('a call from inside a run is refused', () => {
  const demo = readFileSync(join(root, 'examples/demo.mid'));
  let inner;
  smfscan.list(largeFile(), {
    name: 'big.mid',
    onOutput: () => {
      if (!inner) {
        try { smfscan.list(demo, { name: 'x' }); } catch (e) { inner = e; }
      }
    },
  });
  assert.ok(inner instanceof SmfscanBusyError && /already/.test(inner.message), String(inner));
  assert.equal(inner.name, 'SmfscanBusyError');
  assert.equal(smfscan.SmfscanBusyError, SmfscanBusyError);
  // The outer run was not disturbed, and the next call lists.
  assert.equal(smfscan.list(demo, { name: 'demo.mid' }).status, 0);
});

test('output, collected from blocks of every size, is the listing onOutput sees', () => {
  // From a listing shorter than a block to one of many blocks.
  for (const file of [readFileSync(join(root, 'examples/demo.mid')), largeFile()]) {
    const blocks = [];
    smfscan.list(file, { name: 'f.mid', onOutput: (b) => blocks.push(b.slice()) });
    const { output } = smfscan.list(file, { name: 'f.mid' });
    assert.ok(output instanceof Uint8Array);
    assert.equal(sha256(output), sha256(Buffer.concat(blocks)));
  }
  assert.equal(smfscan.list(new Uint8Array(0), { name: 'empty.mid' }).output.length > 0, true);
});

// What the text of a line says of its event, after the time column: the
// pattern an event line of each kind matches, its channel in the first group.
// (A line may stop after the kind's word, where the track's end cut it.)
const kindPatterns = {
  note: /^ch=([0-9a-f]) (n_off|nt_on|-----)/,
  controller: /^ch=([0-9a-f]) (contc|-----)/,
  program: /^ch=([0-9a-f]) (progc|-----)/,
  pressure_bend: /^ch=([0-9a-f]) (after|c_prs|pitch|-----)/,
  meta: /^meta /,
  sysex: /^F[07]_sts /,
  system: /^(?!ch=|meta |F[07]_sts )\S/,
};

test('the kinds of event lines are the reader\'s, named as the README says', () => {
  assert.deepEqual(smfscan.EVENT_KINDS, ['note', 'controller', 'program', 'pressure_bend', 'meta', 'sysex', 'system']);
  assert.ok(Object.isFrozen(smfscan.EVENT_KINDS));
  // Each has its pattern of text for the test below.
  assert.deepEqual(Object.keys(kindPatterns), [...smfscan.EVENT_KINDS]);
});

// A file of one track of time signatures (hex of FF 58 bodies, the last
// bytes of each ignored by the bars), with the division given.
function signaturesFile(division, signatures, format = 1) {
  const events = signatures.map(([nn, dd]) => [0x00, 0xff, 0x58, 0x04, nn, dd, 0x18, 0x08]).flat();
  const track = Buffer.from([...events, 0x00, 0xff, 0x2f, 0x00]);
  const head = Buffer.from([0x4d, 0x54, 0x68, 0x64, 0, 0, 0, 6, 0, format, 0, 1, division >> 8, division & 0xff]);
  const chunk = Buffer.from([0x4d, 0x54, 0x72, 0x6b, 0, 0, 0, track.length]);
  return Buffer.concat([head, chunk, track]);
}
// The -6 and -5 marks of a listing: [format, ticks per quarter] and the
// signatures [numerator, power].
function timeMarks(bytes) {
  let header = null;
  const signatures = [];
  smfscan.list(bytes, { name: 'x.mid', onMarks: (m) => {
    for (let i = 0; i < m.length; i += 4) {
      if (m[i + 2] === -6) header = [m[i + 3] >>> 16, m[i + 3] & 0xffff];
      if (m[i + 2] === -5) signatures.push([m[i + 3] >> 8, m[i + 3] & 0xff]);
    }
  } });
  return { header, signatures };
}

test('the marks give the header\'s format and ticks per quarter, and only the time signatures that count for the bars', () => {
  // A signature counts with a numerator of 1 or more and a beat of whole
  // ticks (4 * division divisible by 2 ** power, a power of 31 at most); a
  // division in frames (SMPTE) has no bars at all.
  const all = [[3, 2], [0, 2], [3, 7], [3, 8], [1, 31], [1, 32], [255, 0], [2, 255]];
  for (const [division, format, want, what] of [
    [480, 1, [[3, 2], [3, 7], [255, 0]], '480 ticks: 1920 is 15 * 2 ** 7'],
    [1, 0, [[3, 2], [255, 0]], '1 tick: beats of a quarter at the shortest'],
    [0x4000, 2, [[3, 2], [3, 7], [3, 8], [255, 0]], '16384 ticks, format 2'],
    [0xe728, 1, [], 'SMPTE: 25 frames of 40 ticks'],
    [0, 1, [], 'a division of 0'],
  ]) {
    const marks = timeMarks(signaturesFile(division, all, format));
    assert.deepEqual(marks.header, [format, division < 0x8000 ? division : 0], what);
    assert.deepEqual(marks.signatures, want, what);
  }
  // A header of 5 bytes: the division is its fifth byte and a stale zero,
  // 0x0200 ticks, as the header block shows it; 4 * 512 is 2 ** 11.
  const full = signaturesFile(480, [[3, 11], [3, 12]]);
  const short = Buffer.concat([Buffer.from('MThd\0\0\0\x05\0\x01\0\x01\x02', 'latin1'), full.subarray(14)]);
  assert.match(Buffer.from(smfscan.list(short, { name: 'x.mid' }).output).toString('latin1'), /\ndivision=512\n/);
  assert.deepEqual(timeMarks(short), { header: [1, 512], signatures: [[3, 11]] });
  // No header, no header mark.
  assert.deepEqual(timeMarks(Buffer.from('not a MIDI file at all')), { header: null, signatures: [] });
});

test('the marks of the lines agree with their text on every corpus file, with and without the columns', () => {
  if (!existsSync(corpusDir)) return;
  const { EVENT_KINDS } = smfscan;
  const wrong = [];
  let faults = 0;
  let marks = 0;
  // The time column, then with the columns a field of 11 characters and its
  // blank each (wider where a value is written whole).
  const plainTime = /^ *-?\d+ /;
  const columnsTime = /^ *-?\d+ +(-|\d+:\d{2,}\.\d{3,}) +(-|\d+:\d{2,}:\d{3,}) /;
  for (const path of filesUnder(corpusDir)) {
    const bytes = readFileSync(join(corpusDir, path));
    for (const withColumns of [false, true]) {
      const kept = [];
      const { output } = smfscan.list(bytes, {
        name: path,
        utf8: true,
        seconds: withColumns,
        bars: withColumns,
        onMarks: (m) => kept.push(m.slice()),
      });
      const text = Buffer.from(output.buffer, output.byteOffset, output.length);
      let lastAt = -1;
      let lastWasEvent = false;
      // The notes of the pairing: where each began (its note-on line's
      // place), which ended, and the one a -9 said was never ended.
      const began = new Map();
      const ended = new Set();
      let unended = null;
      for (const m of kept) {
        for (let i = 0; i < m.length; i += 4) {
          ++marks;
          const at = (m[i] >>> 0) + m[i + 1] * 2 ** 32;
          const end = text.indexOf(10, at);
          const line = text.toString('utf8', at, end < 0 ? text.length : end);
          // Past the first few, a fault is counted, not kept.
          const fault = (why) => {
            ++faults;
            if (wrong.length < 20) wrong.push(`${path}${withColumns ? ' (columns)' : ''} at ${at}: ${why}: ${JSON.stringify(line.slice(0, 80))}`);
          };
          if (m[i + 2] === -6) {
            // The header's figures, the first mark of all, at 0: the format
            // and division the header block shows (no ticks for frames).
            const header = text.toString('latin1', 0, Math.min(text.length, 400));
            const format = Number((/\nformat  =(\d+)\n/.exec(header) || [])[1]);
            const division = Number((/\ndivision=(\d+)\n/.exec(header) || [])[1]);
            if (i !== 0 || kept[0] !== m || at !== 0) fault('header mark not first');
            if (m[i + 3] >>> 16 !== format || (m[i + 3] & 0xffff) !== (division < 0x8000 ? division : 0)) fault(`header mark ${m[i + 3]}`);
            continue;
          }
          if (m[i + 2] === -9 || m[i + 2] === -10) {
            // Late: at the line of a note begun and never ended, after the
            // marks of later lines; -10 right after its -9.
            const n = m[i + 2] === -9 ? m[i + 3] : unended;
            if (began.get(n) !== at || ended.has(n)) fault(`note ${n} ended late, not begun there or ended already`);
            if (m[i + 2] === -9) unended = n;
            else {
              if (unended === null) fault('-10 after no -9');
              ended.add(n);
              unended = null;
            }
            continue;
          }
          if (unended !== null) fault('no -10 right after a -9');
          if (m[i + 2] <= -2) {
            // The pairing's notes, numbered in the order of their note-ons.
            if (m[i + 2] === -7) {
              if (m[i + 3] !== began.size) fault(`note ${m[i + 3]} begun as note ${began.size}`);
              began.set(m[i + 3], at);
            }
            if (m[i + 2] === -8) {
              if (!began.has(m[i + 3]) || ended.has(m[i + 3])) fault(`note ${m[i + 3]} ended where it cannot be`);
              ended.add(m[i + 3]);
            }
            // The roll's marks of an event line (tick, note, tempo, signature)
            // follow that line's own mark.
            if (at !== lastAt || !lastWasEvent) fault(`roll mark ${m[i + 2]} after no event mark of its line`);
            continue;
          }
          if (at <= lastAt || (at > 0 && text[at - 1] !== 10)) fault('not the start of a new line');
          lastWasEvent = m[i + 2] >= 0;
          lastAt = at;
          if (m[i + 2] < 0) {
            // The length may be missing: the file ended, and the failure message follows.
            if (!new RegExp(`^track ${m[i + 3]}( data length=|smfscan:can't read$)`).test(line)) fault(`track ${m[i + 3]}`);
            continue;
          }
          const kind = EVENT_KINDS[m[i + 2]];
          const time = (withColumns ? columnsTime : plainTime).exec(line);
          const match = time && kindPatterns[kind].exec(line.slice(time[0].length));
          if (!match) fault(kind);
          else if (match[1] !== undefined ? parseInt(match[1], 16) !== m[i + 3] : m[i + 3] !== -1) fault(`${kind} on channel ${m[i + 3]}`);
        }
      }
      // Every note the pairing began ends, by a note-off or late.
      if (ended.size !== began.size && wrong.length < 20) wrong.push(`${path}${withColumns ? ' (columns)' : ''}: ${began.size - ended.size} notes begun and never ended by a mark`);
    }
  }
  console.log(`${marks} marks checked`);
  assert.deepEqual(wrong, [], `${faults} marks disagree with their lines`);
});

// The page's roll draws the notes the listing's marks give (Listing, as the
// worker keeps it): on every input they are the notes of `smfscan /n`, one
// for one, in its order, with its lines of note-on and note-off.
test('the notes the page makes from the marks are those of the command line\'s /n', async (t) => {
  assert.ok(existsSync(nativePath), `no native binary at ${nativePath}`);
  if (!existsSync(corpusDir)) t.diagnostic(`no corpus at ${corpusDir}: the demo, fixtures, regressions and seeds only`);
  const { Listing } = await import(pathToFileURL(join(root, 'web/listing.js')).href);
  const differing = [];
  let notes = 0;
  for (const { set, dir, paths } of inputSets()) {
    for (const path of paths) {
      const native = spawnSync(nativePath, ['/n', path], { cwd: dir, maxBuffer: 1 << 30 });
      // Its notes, and no failure line.
      const want = native.stdout.toString('utf8').split('\n').filter((l) => l !== '').map((l) => JSON.parse(l)).filter((n) => !('failure' in n))
        .map((n) => [n.track, n.channel, n.key, n.velocity, n.start, n.end, n.on, n.off]);
      const kept = new Listing();
      smfscan.list(readFileSync(join(dir, path)), { name: path, utf8: true, onOutput: (b) => kept.append(b), onMarks: (m) => kept.addMarks(m) });
      kept.finish();
      const n = kept.notes;
      const got = [...Array(n.count).keys()].map((i) => [n.track[i], n.channel[i], n.key[i], n.velocity[i], n.start[i], n.end[i], n.onLine[i] + 1, n.offLine[i] < 0 ? null : n.offLine[i] + 1]);
      notes += got.length;
      const first = got.findIndex((g, i) => String(g) !== String(want[i]));
      if (got.length !== want.length || first >= 0) differing.push(`${set} ${path}: ${got.length} notes, /n ${want.length}; the first that differs, ${first}: ${JSON.stringify(got[first])}, /n ${JSON.stringify(want[first])}`);
    }
  }
  console.log(`${notes} notes compared`);
  assert.ok(notes > 0);
  assert.deepEqual(differing.slice(0, 10), [], `${differing.length} inputs differ`);
});

// The page is one file that holds everything (the module, the worker, the
// manual): it must stay small enough to mail or serve as it is.
test('the page stays under 400 KB, and under 200 KB gzipped', (t) => {
  const pagePath = join(dirname(modulePath), 'smfscan.html');
  if (!existsSync(pagePath)) {
    t.skip(`no page at ${pagePath}`);
    return;
  }
  const page = readFileSync(pagePath);
  const gzipped = gzipSync(page, { level: 9 }).length;
  console.log(`the page: ${page.length} bytes, ${gzipped} gzipped`);
  assert.ok(page.length < 400_000, `${page.length} bytes`);
  assert.ok(gzipped < 200_000, `${gzipped} bytes gzipped`);
});

// The page's roll writes its span in the times of the /s and /b columns,
// from the reader's marks alone (tempos, signatures, ticks): on every corpus
// file its reckoning gives each event line the fields the listing has.
test('the roll\'s minutes:seconds and bar:beat:tick from the marks equal the /s and /b fields of every event line', async () => {
  if (!existsSync(corpusDir)) return;
  const { tickToMs, barBeatTick } = await import(pathToFileURL(join(root, 'web/roll.js')).href);
  const { minutesSecondsMs } = await import(pathToFileURL(join(root, 'web/page_numbers.js')).href);
  const wrong = [];
  let faults = 0;
  let lines = 0;
  for (const path of filesUnder(corpusDir)) {
    const bytes = readFileSync(join(corpusDir, path));
    const kept = [];
    const { output } = smfscan.list(bytes, { name: path, total: true, utf8: true, seconds: true, bars: true, onMarks: (m) => kept.push(m.slice()) });
    const text = Buffer.from(output.buffer, output.byteOffset, output.length);
    // The header's figures as the first mark gives them.
    if (kept.length === 0 || kept[0][2] !== -6) continue; // no whole header
    const format = kept[0][3] >>> 16;
    const division = kept[0][3] & 0xffff;
    if (division === 0) continue; // SMPTE or none: no bars, seconds of their own
    // The events: [track, tick, line start], and the tempos and signatures.
    const events = [];
    const tempos = [];
    const signatures = [];
    let track = -1;
    let last = null;
    for (const m of kept) {
      for (let i = 0; i < m.length; i += 4) {
        const at = (m[i] >>> 0) + m[i + 1] * 2 ** 32;
        const what = m[i + 2];
        const value = m[i + 3];
        if (what === -1) track = value;
        else if (what >= 0) events.push((last = { track, at, tick: null }));
        else if (what === -2) last.tick = value;
        else if (what === -4) tempos.push({ track, tick: last.tick, tempo: value >>> 0 });
        else if (what === -5) signatures.push({ track, tick: last.tick, numerator: value >> 8, power: value & 0xff });
      }
    }
    const own = (list, t) => (format === 2 ? list.filter((e) => e.track === t) : list);
    const msOf = new Map();
    for (const e of events) {
      if (e.tick === null || e.tick < 0) continue;
      const end = text.indexOf(10, e.at);
      const line = text.toString('utf8', e.at, end < 0 ? text.length : end);
      const fields = /^ *-?\d+ +(\S+) +(\S+) /.exec(line);
      if (!fields) continue; // an event line the input cut before its fields
      if (!msOf.has(e.track)) msOf.set(e.track, tickToMs(own(tempos, e.track), division));
      const got = [minutesSecondsMs(msOf.get(e.track)(e.tick)), barBeatTick(own(signatures, e.track), division, e.tick)];
      ++lines;
      if (got[0] !== fields[1] || got[1] !== fields[2]) {
        ++faults;
        if (wrong.length < 20) wrong.push(`${path} track ${e.track} tick ${e.tick}: ${got.join(' ')}, the listing ${fields[1]} ${fields[2]}`);
      }
    }
  }
  console.log(`${lines} event lines reckoned from the marks`);
  assert.ok(lines > 0);
  assert.deepEqual(wrong, [], `${faults} lines differ`);
});
