// The page in headless Chromium, opened from file:// as a user opens it:
// no request leaves the page and nothing reaches the console; a file chosen
// through the file input is listed; search and every filter give the known
// answers on a fixture; both downloads are the native binary's listings byte
// for byte; a damaged and a non-MIDI file show what the command line shows;
// a 30 MB file lists while the page goes on answering; every control has a
// label and is reached with the keyboard; the piano roll draws known notes
// at known pixels, follows the filters, and is linked with the listing both
// ways. A screenshot of the page with the demo (track 1 by its name, middle
// C searched, the legend open) is left beside the page
// (SMFSCAN_SCREENSHOT names another place; docs/page.png is one).
//
// Environment (defaults in brackets):
//   SMFSCAN_PAGE          the page [build-web/web/smfscan.html]
//   SMFSCAN_NATIVE        the native smfscan [build/smfscan]
//   SMFSCAN_CHROMIUM      the browser [chromium on PATH]
//   SMFSCAN_MAKE_BIG_SMF  the benchmark's generator, for the 30 MB file
//                         [build-bench/bench/make_big_smf]; without it that
//                         test is skipped, unless SMFSCAN_WEB_REQUIRE_BIG=1
//                         (ctest runs it alone as web.page.big, the others
//                         as web.page)
//   SMFSCAN_CORPUS_DIR    the shared corpus [../shared/corpus]
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawn, spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync, statSync, truncateSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { delimiter, dirname, join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { chromium } from 'playwright-core';
import { BAR_LINE, DRUM_CHANNEL, FAULT_MARKS, PALETTE, SIGNATURE_MARK, TEMPO_MARK, keyName } from '../../web/roll_colours.js';
import { tickToMs } from '../../web/roll.js';
import { minutesSecondsMs } from '../../web/page_numbers.js';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const bigSmfCommand =
  'cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DSMFSCAN_BENCH=ON -DSMFSCAN_TESTS=OFF && cmake --build build-bench --target make_big_smf';
const pagePath = resolve(process.env.SMFSCAN_PAGE || join(root, 'build-web/web/smfscan.html'));
const nativePath = resolve(process.env.SMFSCAN_NATIVE || join(root, 'build/smfscan'));
const corpusDir = resolve(process.env.SMFSCAN_CORPUS_DIR || join(root, '../shared/corpus'));
const makeBigSmf = resolve(process.env.SMFSCAN_MAKE_BIG_SMF || join(root, 'build-bench/bench/make_big_smf'));
const screenshotPath = resolve(process.env.SMFSCAN_SCREENSHOT || join(dirname(pagePath), 'page.png'));

// ctest runs the 30 MB case as a test of its own (web.page.big), with
// SMFSCAN_WEB_BIG_CASE=1: without the generator that run ends here with
// status 77, which ctest reports as a skipped test.
if (process.env.SMFSCAN_WEB_BIG_CASE === '1' && !existsSync(makeBigSmf) && process.env.SMFSCAN_WEB_REQUIRE_BIG !== '1') {
  console.log(`skipped: no ${makeBigSmf}; build it with: ${bigSmfCommand}`);
  process.exit(77);
}

function findChromium() {
  if (process.env.SMFSCAN_CHROMIUM) return process.env.SMFSCAN_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(delimiter))
    for (const name of ['chromium', 'chromium-browser'])
      if (existsSync(join(dir, name))) return join(dir, name);
  throw new Error('no chromium on PATH: install it (Debian: apt-get install chromium) or set SMFSCAN_CHROMIUM');
}

// --- fixtures -----------------------------------------------------------

// Hex pairs, "text" for its ASCII bytes.
const hex = (s) =>
  Buffer.from(
    s
      .replace(/"([^"]*)"/g, (_, t) => [...Buffer.from(t)].map((b) => b.toString(16).padStart(2, '0')).join(' '))
      .trim()
      .split(/\s+/)
      .map((h) => parseInt(h, 16)),
  );
const chunk = (tag, body) => {
  const head = Buffer.alloc(8);
  head.write(tag);
  head.writeUInt32BE(body.length, 4);
  return Buffer.concat([head, body]);
};

// Every kind of line, and lines that are no event, in two tracks and after
// the last one. `lines` is what each line of its listing is: [track, kind,
// channel], track -1 for the header block, channel -1 for none.
const kindsFixture = {
  name: 'kinds.mid',
  bytes: Buffer.concat([
    chunk('MThd', hex('00 01 00 02 00 60')),
    chunk(
      'MTrk',
      hex(`00 FF 03 04 "Cond"           # track name
           00 F0 05 7E 7F 09 01 F7      # GM on
           00 F1 05  00 F5 02  00 03    # quarter frame, song select... F5 and its data byte again
           00 F4  00 05                 # undefined, then a data byte under it
           00 FE  00 F7 02 01 02  00 FF 2F 00`.replace(/#[^\n]*/g, '')),
    ),
    chunk(
      'MTrk',
      hex(`00 C3 05  00 93 3C 64  10 40 64          # program, note on, running status
           00 B5 07 64  00 0A 40  00 FF 01 02 "hi"  00 0B 7F   # a meta event leaves running status
           00 A3 3C 20  00 3C 10  00 D3 30  00 E3 00 40
           00 F8  00 40  00 83 3C 40  00 FF 2F 00`.replace(/#[^\n]*/g, '')),
    ),
    hex('00 3C 40 00 FF'), // after the last track
  ]),
};
const K = { none: 0, note: 1, controller: 2, program: 3, pressure_bend: 4, meta: 5, sysex: 6, system: 7 };
{
  const none0 = [0, K.none, -1];
  const none1 = [1, K.none, -1];
  kindsFixture.lines = [
    ...Array(9).fill([-1, K.none, -1]), // filename= ... ----------
    none0, // track 0 data length=
    [0, K.meta, -1],
    [0, K.sysex, -1],
    [0, K.system, -1], // quarter frame
    [0, K.system, -1], // partch
    [0, K.system, -1], // ---- ----- c=3
    none0, // undefined status
    none0, // running status error
    [0, K.system, -1], // active sensing
    [0, K.sysex, -1], // F7_sts
    [0, K.meta, -1],
    none0, // track 0 end
    none1, // track 1 data length=
    [1, K.program, 3],
    [1, K.note, 3],
    [1, K.note, 3],
    [1, K.controller, 5],
    [1, K.controller, 5],
    [1, K.meta, -1],
    [1, K.controller, 5],
    [1, K.pressure_bend, 3],
    [1, K.pressure_bend, 3],
    [1, K.pressure_bend, 3],
    [1, K.pressure_bend, 3],
    [1, K.system, -1], // timing clock
    none1, // running status error
    [1, K.note, 3],
    [1, K.meta, -1],
    ...Array(9).fill(none1), // track 1 end, then what follows the last track
  ];
}


// Notes at known ticks (96 to a quarter note) for the roll, in three tracks:
// two named, the conductor's with tempos and a time signature; two notes of
// one key overlapping (the first note off ends the first note on), a drum,
// a note never ended, a note ended by a note on of velocity 0.
const rollFixture = {
  name: 'roll.mid',
  bytes: Buffer.concat([
    chunk('MThd', hex('00 01 00 03 00 60')),
    chunk('MTrk', hex('00 FF 03 09 "Conductor"  00 FF 51 03 07 A1 20  00 FF 58 04 04 02 18 08  83 00 FF 51 03 0F 42 40  00 FF 2F 00')),
    chunk(
      'MTrk',
      hex(`00 FF 03 04 "Lead"
           00 90 3C 64  00 90 43 64  18 90 43 50  18 99 24 64  00 80 43 40
           30 80 3C 40  00 91 40 64  18 80 43 40  1E 90 48 64  2A 91 40 00  30 FF 2F 00`),
    ),
    chunk('MTrk', hex('00 92 30 64  60 82 30 40  00 FF 2F 00')),
  ]),
  // [track, channel, key, start, end]
  notes: [
    [1, 0, 60, 0, 96],
    [1, 0, 67, 0, 48],
    [1, 0, 67, 24, 120],
    [1, 9, 36, 48, 48],
    [1, 1, 64, 96, 192],
    [1, 0, 72, 150, 240],
    [2, 2, 48, 0, 96],
  ],
};

// Faults of both levels, one at each event of a track of 96 ticks a
// quarter: a note never ended (a warning) at 0, a tempo of 0 (an error) at
// 96, a note-off that ends no note (a warning) at 144, a key signature of 8
// sharps (an error) at 192.
const problemsFixture = {
  name: 'problems.mid',
  bytes: Buffer.concat([
    chunk('MThd', hex('00 01 00 01 00 60')),
    chunk('MTrk', hex('00 90 3C 64  60 FF 51 03 00 00 00  30 80 40 40  30 FF 59 02 08 00  30 FF 2F 00')),
  ]),
};

// Bars of 3/4 from the start, then of 2/4 from tick 624, in the middle of
// the third bar (96 ticks a quarter): bars begin at 0, 288, 576, 624, 816
// and 1008, numbered 1 to 6; a note at each of a few.
const barsFixture = {
  name: 'bars.mid',
  bytes: Buffer.concat([
    chunk('MThd', hex('00 01 00 01 00 60')),
    chunk(
      'MTrk',
      hex(`00 FF 58 04 03 02 18 08  00 90 3C 64  82 20 80 3C 40  00 90 3E 64
           82 50 FF 58 04 02 02 18 08  00 80 3E 40  00 90 40 64  81 40 80 40 40  00 90 41 64  83 00 FF 2F 00`),
    ),
  ]),
};

let dir;
const fixturePath = (f) => join(dir, f.name);
function native(args, name, cwd = dir) {
  const run = spawnSync(nativePath, [...args, name], { cwd, maxBuffer: 1 << 30 });
  return { output: run.stdout, status: run.status };
}

// --- the browser --------------------------------------------------------

let browser;
let page;
let problems = []; // requests that left the page, errors, console messages

before(async () => {
  assert.ok(existsSync(pagePath), `no page at ${pagePath}: build it first (see README)`);
  assert.ok(existsSync(nativePath), `no native smfscan at ${nativePath}`);
  dir = mkdtempSync(join(tmpdir(), 'smfscan-page-'));
  writeFileSync(fixturePath(kindsFixture), kindsFixture.bytes);
  writeFileSync(fixturePath(rollFixture), rollFixture.bytes);
  writeFileSync(fixturePath(problemsFixture), problemsFixture.bytes);
  writeFileSync(fixturePath(barsFixture), barsFixture.bytes);
  browser = await chromium.launch({
    executablePath: findChromium(),
    args: ['--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run', '--disable-quic'],
  });
  const context = await browser.newContext({ viewport: { width: 1280, height: 1400 }, acceptDownloads: true });
  // The page and the Blob URLs it makes of its own scripts are all it loads.
  await context.route('**/*', (route) => {
    const url = route.request().url();
    if (/^(file|blob|data):/.test(url)) return route.continue();
    problems.push(`request: ${url}`);
    return route.abort();
  });
  context.on('request', (r) => {
    if (!/^(file|blob|data):/.test(r.url())) problems.push(`request: ${r.url()}`);
  });
  page = await context.newPage();
  page.on('console', (m) => problems.push(`console ${m.type()}: ${m.text()}`));
  page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
  page.on('worker', (w) => w.on('console', (m) => problems.push(`worker console: ${m.text()}`)));
  await page.goto(pathToFileURL(pagePath).href);
  await page.waitForFunction(() => document.documentElement.dataset.ready === 'true');
});

after(async () => {
  await browser?.close();
  if (dir) rmSync(dir, { recursive: true, force: true });
});

// Each test ends with no request made and nothing on the console.
function assertQuiet() {
  const seen = problems;
  problems = [];
  assert.deepEqual(seen, []);
}

// Sets the time columns: a change lists the file shown (if any) again,
// which is waited for.
async function setTime({ total = false, seconds = false, bars = false } = {}) {
  const listings = () => page.evaluate(() => Number(document.body.dataset.listings || 0));
  for (const [control, want, set] of [
    ['input[name=time][value=total]', total, () => page.check(`input[name=time][value=${total ? 'total' : 'delta'}]`)],
    ['#seconds', seconds, () => page.setChecked('#seconds', seconds)],
    ['#bars', bars, () => page.setChecked('#bars', bars)],
  ]) {
    if ((await page.isChecked(control)) === want) continue;
    const before = await listings();
    await set();
    if (await page.evaluate(() => document.getElementById('download-utf8').disabled === false || document.getElementById('progress').hidden === false))
      await page.waitForFunction((b) => Number(document.body.dataset.listings || 0) > b, before, { timeout: 120_000 });
  }
}

// The command line's switches for the time columns.
const timeArgs = ({ total = false, seconds = false, bars = false } = {}) => [
  ...(total ? ['/t'] : []),
  ...(seconds ? ['/s'] : []),
  ...(bars ? ['/b'] : []),
];

// Chooses a file through the file input, with the time columns `time`, and
// waits for its listing.
async function choose(path, time = {}) {
  const listings = () => page.evaluate(() => Number(document.body.dataset.listings || 0));
  await setTime(time);
  const before = await listings();
  await page.setInputFiles('#file', path);
  await page.waitForFunction((b) => Number(document.body.dataset.listings || 0) > b, before, { timeout: 120_000 });
  await settle();
  return page.evaluate(() => document.getElementById('message').textContent);
}

// Waits until the rows drawn are those of the view now asked for.
async function settle() {
  await page.evaluate(() => new Promise((r) => setTimeout(() => requestAnimationFrame(() => setTimeout(r, 50)), 50)));
}

// The line numbers and texts of the rows drawn.
const rows = () =>
  page.$$eval('#rows .row', (divs) =>
    divs.map((d) => ({ n: Number(d.querySelector('.n').textContent), text: d.textContent.slice(d.querySelector('.n').textContent.length) })),
  );

// The line numbers' column of the rows drawn: each number's box, and
// whether its digits fit between its paddings.
const gutter = () =>
  page.$$eval('#rows .row .n', (ns) =>
    ns.map((n) => {
      const box = n.getBoundingClientRect();
      const style = getComputedStyle(n);
      const digits = document.createRange();
      digits.selectNodeContents(n);
      const text = digits.getBoundingClientRect();
      const fits = text.left >= box.left + parseFloat(style.paddingLeft) - 0.5 && text.right <= box.right - parseFloat(style.paddingRight) + 0.5;
      return { width: box.width, fits };
    }),
  );

async function setFilters({ track = '', channel = '', kinds = [1, 2, 3, 4, 5, 6, 7] } = {}) {
  await page.selectOption('#track', track);
  await page.selectOption('#channel', channel);
  for (let k = 1; k <= 7; ++k) await page.setChecked(`#kinds input[value="${k}"]`, kinds.includes(k));
  await page.waitForTimeout(100);
  await settle();
}

// --- the tests ----------------------------------------------------------

test('the demo: its listing in the UTF-8 view, the status, and the screenshot', async () => {
  const message = await choose(join(root, 'examples/demo.mid'));
  const want = native(['/u'], 'demo.mid', join(root, 'examples'));
  const lines = want.output.toString('utf8').split('\n').slice(0, -1);
  // The file's size (not the listing's), the listing's lines and its end.
  assert.equal(message, `demo.mid: ${readFileSync(join(root, 'examples/demo.mid')).length} bytes, ${lines.length} lines, read to the end`);
  const shown = await rows();
  assert.ok(shown.length > 30, `${shown.length} rows drawn`);
  assert.deepEqual(
    shown.map((r) => r.text),
    lines.slice(0, shown.length),
  );
  assert.ok(lines.some((l) => l.includes('lyric  =さくら')));
  // Every line number fits its column, which is as wide in every row.
  const numbers = await gutter();
  assert.ok(numbers.every((n) => n.fits), 'a line number wider than its column');
  assert.equal(new Set(numbers.map((n) => n.width)).size, 1, 'rows with columns of numbers of other widths');
  // The file chosen is named; the browser's own "No file chosen" is not shown.
  assert.equal(await page.textContent('#file-name'), 'demo.mid');
  assert.ok(!(await page.isVisible('#file')) || (await page.$eval('#file', (e) => getComputedStyle(e).opacity)) === '0');
  // The screenshot: the roll above the listing, track 1 of the demo by its
  // name, middle C searched, the legend open beside the listing.
  await page.setViewportSize({ width: 1100, height: 860 });
  await page.waitForTimeout(200);
  await settle();
  // The rows drawn reach the listing's foot, scrolled by part of a row so
  // that the rows a screen holds, whole, would end a pixel short of it.
  await page.$eval('#listing', (l) => {
    l.scrollTop = Math.ceil(l.clientHeight / 18) * 18 - l.clientHeight + 1;
  });
  await settle();
  const edges = await page.evaluate(() => {
    const listing = document.getElementById('listing').getBoundingClientRect();
    const drawn = [...document.querySelectorAll('#rows .row')];
    return { top: listing.top, foot: listing.bottom, first: drawn[0].getBoundingClientRect().top, last: drawn.at(-1).getBoundingClientRect().bottom };
  });
  assert.ok(edges.last >= edges.foot, `the last row drawn ends at ${edges.last}, above the listing's foot at ${edges.foot}`);
  assert.ok(edges.first <= edges.top, `the first row drawn begins at ${edges.first}, below the listing's top at ${edges.top}`);
  assert.equal((await rows())[0].n, 1, 'the row the listing\'s top cuts is the first line');
  await page.$eval('#listing', (l) => { l.scrollTop = 0; });
  await settle();
  // A new search goes to its first match, on the first line too.
  assert.equal(await search('demo'), '1 of 2 lines');
  assert.equal(await page.$eval('#rows .row.current .n', (n) => Number(n.textContent)), 1);
  // A match on the line the listing's foot cuts, or just below it, is
  // scrolled into view whole.
  const whole = await page.$eval('#listing', (l) => Math.floor(l.clientHeight / 18));
  const lower = lines.map((l) => l.toLowerCase());
  const at = lines.findIndex((l, k) => k >= whole && l.trim().length > 8 && lower.filter((x) => x.includes(lower[k].trim())).length === 1);
  await search(lines[at].trim());
  const current = await page.evaluate(() => {
    const listing = document.getElementById('listing').getBoundingClientRect();
    const row = document.querySelector('#rows .row.current').getBoundingClientRect();
    return { top: listing.top, foot: listing.bottom, rowTop: row.top, rowFoot: row.bottom };
  });
  assert.ok(current.rowTop >= current.top && current.rowFoot <= current.foot + 0.5, `line ${at + 1} found at ${current.rowTop} to ${current.rowFoot}, the listing ${current.top} to ${current.foot}`);
  await page.fill('#search', '');
  await page.waitForTimeout(400);
  await page.selectOption('#track', '1');
  assert.equal(await page.$eval('#track', (s) => s.selectedOptions[0].textContent), 'track 1: Piano');
  await page.fill('#search', 'c 4');
  await page.waitForFunction(() => /^1 of 2 lines$/.test(document.getElementById('matches').value));
  await page.click('#show-legend');
  await settle();
  await page.screenshot({ path: screenshotPath });
  await page.keyboard.press('Escape');
  await page.fill('#search', '');
  await page.selectOption('#track', '');
  await page.setViewportSize({ width: 1280, height: 1400 });
  await page.waitForTimeout(400);
  await settle();
  assertQuiet();
});

test('time column: total time lists the file as /t /u does', async () => {
  await choose(join(root, 'examples/demo.mid'), { total: true });
  const want = native(['/t', '/u'], 'demo.mid', join(root, 'examples')).output.toString('utf8').split('\n');
  const shown = await rows();
  assert.deepEqual(shown.map((r) => r.text), want.slice(0, shown.length));
  assert.ok(shown.some((r) => r.text === 'mode    =total time'));
  await page.check('input[name=time][value=delta]');
  await page.waitForFunction(() => /read to the end$/.test(document.getElementById('message').textContent));
  await settle();
  assert.ok((await rows()).some((r) => r.text === 'mode    =delta time'));
  assertQuiet();
});

// Types a search and waits for its count: "1 of 5 lines".
async function search(text) {
  await page.fill('#search', text);
  await page.waitForFunction((t) => document.getElementById('search').value === t && document.getElementById('matches').value !== '', text);
  await page.waitForTimeout(400);
  await settle();
  return page.$eval('#matches', (o) => o.value);
}

test('time columns: minutes:seconds and bar:beat:tick show as /s and /b list them, and a search finds their text', async () => {
  for (const time of [
    { seconds: true, bars: true },
    { total: true, seconds: true, bars: true },
    { seconds: true },
    { total: true, bars: true },
  ]) {
    const args = timeArgs(time);
    await choose(join(root, 'examples/demo.mid'), time);
    const want = native([...args, '/u'], 'demo.mid', join(root, 'examples')).output.toString('utf8').split('\n').slice(0, -1);
    const shown = await rows();
    assert.ok(shown.length > 30, `${shown.length} rows drawn`);
    assert.deepEqual(shown.map((r) => r.text), want.slice(0, shown.length), args.join(' '));
    // A column's own text: the second tempo's time, or a beat of bar 1.
    for (const text of [time.seconds ? '0:04.222' : null, time.bars ? '1:02:240' : null]) {
      if (text === null) continue;
      const lines = want.flatMap((l, i) => (l.includes(text) ? [i + 1] : []));
      assert.ok(lines.length > 0, `${text} in the listing ${args.join(' ')}`);
      assert.equal(await search(text), `1 of ${lines.length} line${lines.length === 1 ? '' : 's'}`, `${text} ${args.join(' ')}`);
      // Of the lines drawn (the roll above takes part of the window), the hits.
      const drawn = await page.$$eval('#rows .row .n', (n) => n.map((x) => Number(x.textContent)));
      assert.ok(drawn.includes(lines[0]), `the first hit, line ${lines[0]}, is drawn`);
      assert.deepEqual(await page.$$eval('#rows .row.hit .n', (n) => n.map((x) => Number(x.textContent))), lines.filter((n) => drawn.includes(n)));
      assert.equal(await page.$eval('#rows .row.current mark', (m) => m.textContent), text);
    }
    await page.fill('#search', '');
    await page.waitForTimeout(400);
  }
  // Without them, the listing is the plain one again.
  await setTime();
  await settle();
  const plain = native(['/u'], 'demo.mid', join(root, 'examples')).output.toString('utf8').split('\n');
  const shown = await rows();
  assert.deepEqual(shown.map((r) => r.text), plain.slice(0, shown.length));
  assertQuiet();
});

test('filters by track, channel and kind leave the lines the reader says, with and without the musical-time columns', async () => {
  for (const time of [{}, { seconds: true, bars: true }]) {
    await choose(fixturePath(kindsFixture), time);
    const table = kindsFixture.lines;
    const native_ = native([...timeArgs(time), '/u'], kindsFixture.name).output.toString('utf8').split('\n').slice(0, -1);
    assert.equal(native_.length, table.length, 'the fixture table has a row per line');
    const cases = [
      { name: 'everything', filters: {} },
      { name: 'track 0', filters: { track: '0' } },
      { name: 'track 1', filters: { track: '1' } },
      { name: 'channel 3', filters: { channel: '3' } },
      { name: 'channel 5', filters: { channel: '5' } },
      { name: 'channel 9, on which nothing plays', filters: { channel: '9' } },
      { name: 'notes', filters: { kinds: [K.note] } },
      { name: 'controllers and programs', filters: { kinds: [K.controller, K.program] } },
      { name: 'pressure and bend', filters: { kinds: [K.pressure_bend] } },
      { name: 'meta events', filters: { kinds: [K.meta] } },
      { name: 'system exclusive', filters: { kinds: [K.sysex] } },
      { name: 'system common and real time', filters: { kinds: [K.system] } },
      { name: 'no kind at all: only lines that are no event', filters: { kinds: [] } },
      { name: 'track 1, channel 3, notes', filters: { track: '1', channel: '3', kinds: [K.note] } },
    ];
    for (const { name, filters } of cases) {
      await setFilters(filters);
      const { track = '', channel = '', kinds = [1, 2, 3, 4, 5, 6, 7] } = filters;
      const want = [];
      table.forEach(([t, k, c], i) => {
        if (track !== '' && t !== -1 && t !== Number(track)) return;
        if (channel !== '' && c !== -1 && c !== Number(channel)) return;
        if (k !== K.none && !kinds.includes(k)) return;
        want.push({ n: i + 1, text: native_[i] });
      });
      assert.deepEqual(await rows(), want, `${name} ${timeArgs(time).join(' ')}`);
    }
    assert.deepEqual(
      await page.$$eval('#track option', (o) => o.map((x) => x.textContent)),
      ['all', 'track 0: Cond', 'track 1'], // track 1 has a text event, but no name
    );
    await setFilters();
  }
  await setTime();
  assertQuiet();
});

test('search: the lines that hold a text, ASCII letters in either case, within the filters, match to match', async () => {
  await choose(fixturePath(kindsFixture));
  const current = async () => page.$eval('#rows .row.current .n', (n) => Number(n.textContent));
  // "C 4": the notes and pressures on middle C, and the note cut after the last track.
  for (const text of ['C 4', 'c 4']) {
    assert.match(await search(text), /^1 of 5 lines$/);
    assert.deepEqual(await page.$$eval('#rows .row.hit .n', (n) => n.map((x) => Number(x.textContent))), [24, 30, 31, 36, 41]);
  }
  assert.equal(await page.$eval('#rows .row.current mark', (m) => m.textContent), 'C 4');
  // From match to match, around the end and back.
  assert.match(await search('META'), /^1 of 5 lines$/);
  const visited = [await current()];
  for (let i = 0; i < 5; ++i) {
    await page.click('#next');
    await settle();
    visited.push(await current());
  }
  assert.deepEqual(visited, [11, 20, 28, 37, 44, 11]);
  await page.click('#previous');
  await settle();
  assert.equal(await current(), 44);
  await page.focus('#search');
  await page.keyboard.press('Enter');
  await settle();
  assert.equal(await current(), 11);
  await page.keyboard.press('Shift+Enter');
  await settle();
  assert.equal(await current(), 44);
  // Meta events filtered out: what is left of "meta" is the end line's.
  await setFilters({ kinds: [K.note, K.controller, K.program, K.pressure_bend, K.sysex, K.system] });
  await page.waitForTimeout(300);
  assert.match(await page.$eval('#matches', (o) => o.value), /^1 of 1 line$/);
  assert.equal(await current(), 44);
  await setFilters();
  // Non-ASCII text is matched as it is.
  assert.match(await search('ｸｵｰﾀｰ'), /^1 of 1 line$/);
  assert.equal(await current(), 13);
  assert.match(await search('no such text'), /^0 lines$/);
  await page.fill('#search', '');
  await page.waitForTimeout(400);
  assertQuiet();
});

test('both downloads are the command line\'s listings byte for byte, in either time mode and with the columns shown', async () => {
  // The fixture has no tempo or signature, the demo both (and a tempo change).
  for (const [path, name, cwd, time, suffix] of [
    [fixturePath(kindsFixture), kindsFixture.name, dir, {}, ''],
    [fixturePath(kindsFixture), kindsFixture.name, dir, { total: true }, '.total'],
    [fixturePath(kindsFixture), kindsFixture.name, dir, { seconds: true, bars: true }, '.seconds.bars'],
    [join(root, 'examples/demo.mid'), 'demo.mid', join(root, 'examples'), { total: true, seconds: true, bars: true }, '.total.seconds.bars'],
    [join(root, 'examples/demo.mid'), 'demo.mid', join(root, 'examples'), { seconds: true }, '.seconds'],
    [join(root, 'examples/demo.mid'), 'demo.mid', join(root, 'examples'), { total: true, bars: true }, '.total.bars'],
  ]) {
    await choose(path, time);
    for (const [button, utf8] of [
      ['#download-cp932', false],
      ['#download-utf8', true],
    ]) {
      const args = [...timeArgs(time), ...(utf8 ? ['/u'] : [])];
      const [download] = await Promise.all([page.waitForEvent('download'), page.click(button)]);
      const saved = join(dir, `download${suffix}-${button.slice(1)}`);
      await download.saveAs(saved);
      const want = native(args, name, cwd);
      assert.ok(readFileSync(saved).equals(want.output), `${name} ${button} ${args.join(' ')}`);
      assert.equal(download.suggestedFilename(), `${name}${suffix}${utf8 ? '.utf8' : ''}.txt`);
    }
  }
  // The records are `smfscan /j`'s, one file whatever the time mode shown.
  for (const time of [{}, { total: true, seconds: true, bars: true }]) {
    await choose(fixturePath(kindsFixture), time);
    const [download] = await Promise.all([page.waitForEvent('download'), page.click('#download-json')]);
    const saved = join(dir, `download${Object.keys(time).join('.')}-json`);
    await download.saveAs(saved);
    assert.ok(readFileSync(saved).equals(native(['/j'], kindsFixture.name).output), `#download-json ${timeArgs(time).join(' ')}`);
    assert.equal(download.suggestedFilename(), 'kinds.mid.jsonl');
  }
  // The notes are `smfscan /n`'s, whatever the time mode: of the roll
  // fixture (notes overlapping, one never ended) and of the demo.
  for (const [path, name, cwd, time] of [
    [fixturePath(rollFixture), rollFixture.name, dir, {}],
    [join(root, 'examples/demo.mid'), 'demo.mid', join(root, 'examples'), { total: true, bars: true }],
  ]) {
    await choose(path, time);
    const [download] = await Promise.all([page.waitForEvent('download'), page.click('#download-notes')]);
    const saved = join(dir, `download-${name}-notes`);
    await download.saveAs(saved);
    const want = native(['/n'], name, cwd).output;
    assert.ok(want.length > 0 && readFileSync(saved).equals(want), `#download-notes of ${name}`);
    assert.equal(download.suggestedFilename(), `${name}.notes.jsonl`);
  }
  await setTime();
  // The demo's lyric is code page 932 in the one, UTF-8 in the other.
  await choose(join(root, 'examples/demo.mid'));
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#download-cp932')]);
  const saved = join(dir, 'demo.txt');
  await download.saveAs(saved);
  assert.ok(readFileSync(saved).equals(native([], 'demo.mid', join(root, 'examples')).output));
  assert.ok(readFileSync(saved).includes(Buffer.from('82b382ad82e7', 'hex'))); // さくら in Shift_JIS
  assertQuiet();
});

test('a damaged file shows its listing as far as it goes, a file that is no MIDI file says so', async (t) => {
  const cases = [
    { name: 'not MIDI', bytes: Buffer.from('This is not a MIDI file, only text.\n'), failure: 'smfscan:this file is not midi file' },
    { name: 'cut in a track', bytes: kindsFixture.bytes.subarray(0, 60), failure: null },
    { name: 'cut in the header', bytes: kindsFixture.bytes.subarray(0, 10), failure: "smfscan:can't read" },
    { name: 'empty', bytes: Buffer.alloc(0), failure: "smfscan:can't read" },
  ];
  if (existsSync(corpusDir)) {
    cases.push(
      { name: 'not MIDI, from the corpus', path: join(corpusDir, 'test-midi-files/test-not-a-midi-file.mid'), failure: 'smfscan:this file is not midi file' },
      { name: 'a byte missing, from the corpus', path: join(corpusDir, 'test-midi-files/test-corrupt-file-missing-byte.mid'), failure: null },
    );
  } else {
    t.diagnostic(`no corpus at ${corpusDir}: its non-MIDI file is not tried`);
  }
  for (const c of cases) {
    let path = c.path;
    if (!path || !existsSync(path)) {
      if (c.path) continue;
      path = join(dir, `${c.name.replace(/ /g, '-')}.mid`);
      writeFileSync(path, c.bytes);
    }
    const message = await choose(path);
    const base = path.split('/').pop();
    const want = native(['/u'], base, dirname(path));
    const lines = want.output.toString('utf8').split('\n').slice(0, -1);
    // The file's size, the listing's lines, and how the listing ended.
    const size = readFileSync(path).length;
    const head = `${base}: ${size.toLocaleString('en')} ${size === 1 ? 'byte' : 'bytes'}, ${lines.length.toLocaleString('en')} ${lines.length === 1 ? 'line' : 'lines'}, `;
    assert.ok(message.startsWith(head), `${c.name}: ${message}, not ${head}`);
    assert.equal(message.slice(head.length), want.status === 0 ? 'read to the end' : `stopped: ${lines.at(-1)}`, c.name);
    if (c.failure) {
      assert.equal(want.status, 1, c.name);
      assert.ok(message.endsWith(c.failure), `${c.name}: ${message}`);
      assert.ok(await page.$eval('.status', (s) => s.classList.contains('failed')));
    }
    assert.deepEqual((await rows()).map((r) => r.text), lines.slice(0, 40), c.name);
  }
  assertQuiet();
});

test('a file too large for the browser\'s memory gets a message, and the next file lists', async () => {
  // 2.5 GB of nothing, sparse on disk: more than the browser reads into memory.
  const huge = join(dir, 'huge.mid');
  writeFileSync(huge, '');
  truncateSync(huge, 2500 * 2 ** 20);
  try {
    const message = await choose(huge);
    assert.match(message, /^This file \(2,621,440,000 bytes\) could not be read: it is too large for the memory/);
    assert.ok(await page.$eval('.status', (s) => s.classList.contains('failed')));
    assert.equal((await rows()).length, 0);
    assert.ok(await page.$eval('#download-utf8', (b) => b.disabled));
  } finally {
    rmSync(huge);
  }
  assert.match(await choose(fixturePath(kindsFixture)), /read to the end$/);
  assertQuiet();
});

test('window.smfscan is the module, and lists as the command line does', async () => {
  const bytes = [...kindsFixture.bytes];
  const got = await page.evaluate((b) => {
    const { output, status } = window.smfscan.list(new Uint8Array(b), { name: 'kinds.mid', total: true });
    return { output: [...output], status };
  }, bytes);
  const want = native(['/t'], kindsFixture.name);
  assert.equal(got.status, want.status);
  assert.ok(Buffer.from(got.output).equals(want.output));
  assertQuiet();
});

test('every control has a label and the keyboard reaches each of them', async () => {
  const unlabelled = await page.$$eval('input, select, button, output, progress, #listing', (els) =>
    els
      .filter((e) => {
        const labelled = (e.labels && e.labels.length > 0) || e.getAttribute('aria-label') || e.getAttribute('title');
        const text = e.tagName === 'BUTTON' && e.textContent.trim() !== '';
        return !(labelled || text);
      })
      .map((e) => e.outerHTML.slice(0, 80)),
  );
  assert.deepEqual(unlabelled, []);
  // Tab from the top reaches every control that takes input, and the listing.
  await choose(join(root, 'examples/demo.mid'));
  await page.evaluate(() => document.activeElement && document.activeElement.blur());
  const reached = new Set();
  for (let i = 0; i < 40; ++i) {
    await page.keyboard.press('Tab');
    reached.add(await page.evaluate(() => {
      const e = document.activeElement;
      return e.id || (e.name && `${e.name}=${e.value}`) || (e.type === 'checkbox' && `kind ${e.value}`) || e.tagName;
    }));
  }
  // A kind box for each kind of event line the module names, in its order.
  assert.deepEqual(
    await page.$$eval('#kinds input', (boxes) => boxes.map((b) => [b.dataset.kind, b.value, b.parentElement.textContent.trim()])),
    await page.evaluate(() => window.smfscan.EVENT_KINDS).then((kinds) =>
      kinds.map((kind, i) => [kind, String(i + 1), ['notes', 'controllers', 'programs', 'pressure and bend', 'meta events', 'system exclusive', 'system common and real time'][i]]),
    ),
  );
  for (const id of ['file', 'time=delta', 'seconds', 'bars', 'search', 'previous', 'next', 'track', 'channel', 'kind 1', 'kind 7', 'download-cp932', 'download-utf8', 'download-json', 'listing'])
    assert.ok(reached.has(id), `${id} not reached by Tab: ${[...reached].join(', ')}`);
  // The listing scrolls by keys: End puts the last line at its foot, Page
  // Down moves a screen less a line, the arrows a line.
  await page.setViewportSize({ width: 1280, height: 800 });
  await settle();
  await page.focus('#listing');
  await page.keyboard.press('End');
  await settle();
  const lines = native(['/u'], 'demo.mid', join(root, 'examples')).output.toString('utf8').split('\n').slice(0, -1);
  assert.equal((await rows()).at(-1).text, lines.at(-1));
  // At the foot it stays, a line down asked for or not.
  for (const key of [null, 'ArrowDown', 'PageDown']) {
    if (key) {
      await page.keyboard.press(key);
      await settle();
    }
    const feet = await page.evaluate(() => [document.getElementById('listing').getBoundingClientRect().bottom, [...document.querySelectorAll('#rows .row')].at(-1).getBoundingClientRect().bottom]);
    assert.ok(Math.abs(feet[0] - feet[1]) <= 1, `the last line ends at ${feet[1]}, the listing at ${feet[0]}${key ? ` after ${key}` : ''}`);
    assert.equal((await rows()).at(-1).n, lines.length);
  }
  await page.keyboard.press('Home');
  await settle();
  assert.equal((await rows())[0].text, lines[0]);
  const height = await page.$eval('#listing', (l) => l.clientHeight);
  assert.ok(lines.length * 18 > 2 * height, 'the listing is two screens long');
  await page.keyboard.press('PageDown');
  await settle();
  assert.equal((await rows())[0].n, Math.floor((height - 18) / 18) + 1, 'a screen less a line down');
  await page.keyboard.press('ArrowUp');
  await settle();
  assert.equal((await rows())[0].n, Math.floor((height - 36) / 18) + 1, 'a line up');
  await page.keyboard.press('Home');
  await page.setViewportSize({ width: 1280, height: 1400 });
  await settle();
  assertQuiet();
});

test('a file dropped on the page is listed, and the page names the files of the drop it left', async () => {
  const bytes = [...readFileSync(join(root, 'examples/demo.mid'))];
  const drop = async (names) => {
    const before = await page.evaluate(() => Number(document.body.dataset.listings || 0));
    await page.evaluate(
      ([b, names]) => {
        const data = new DataTransfer();
        for (const name of names) data.items.add(new File([new Uint8Array(b)], name));
        document.querySelector('main').dispatchEvent(new DragEvent('drop', { bubbles: true, cancelable: true, dataTransfer: data }));
      },
      [bytes, names],
    );
    await page.waitForFunction((b) => Number(document.body.dataset.listings || 0) > b, before);
    await settle();
    return page.textContent('#message');
  };
  assert.match(await drop(['first.mid', 'second.mid']), /^first\.mid: 322 bytes, 64 lines, read to the end; one file at a time: second\.mid was not listed$/);
  assert.equal(await page.textContent('#file-name'), 'first.mid');
  const before = await page.evaluate(() => Number(document.body.dataset.listings || 0));
  await page.evaluate((b) => {
    const data = new DataTransfer();
    data.items.add(new File([new Uint8Array(b)], 'dropped.mid'));
    const main = document.querySelector('main');
    main.dispatchEvent(new DragEvent('dragover', { bubbles: true, cancelable: true, dataTransfer: data }));
    main.dispatchEvent(new DragEvent('drop', { bubbles: true, cancelable: true, dataTransfer: data }));
  }, bytes);
  await page.waitForFunction((b) => Number(document.body.dataset.listings || 0) > b, before);
  await settle();
  assert.match(await page.textContent('#message'), /^dropped\.mid: 322 bytes, 64 lines, read to the end$/);
  assert.equal((await rows())[0].text, 'filename=dropped.mid');
  assert.equal(await page.textContent('#file-name'), 'dropped.mid');
  assert.ok(!(await page.$eval('body', (b) => b.classList.contains('dragging'))));
  assertQuiet();
});

test('from a static web server: the page lists, and a module worker imports smfscan.mjs', async () => {
  // The build folder served on the loopback address, as any static host would.
  const folder = dirname(pagePath);
  const types = { '.html': 'text/html', '.mjs': 'text/javascript', '.js': 'text/javascript' };
  const server = createServer((req, res) => {
    const path = join(folder, decodeURIComponent(new URL(req.url, 'http://x').pathname));
    if (!path.startsWith(folder) || !existsSync(path)) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { 'content-type': types[path.slice(path.lastIndexOf('.'))] || 'application/octet-stream' });
    res.end(readFileSync(path));
  });
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  const base = `http://127.0.0.1:${server.address().port}`;
  const context = await browser.newContext();
  const served = await context.newPage();
  const seen = [];
  served.on('request', (r) => {
    if (!r.url().startsWith(base) && !/^(blob|data):/.test(r.url())) seen.push(r.url());
  });
  served.on('pageerror', (e) => seen.push(`page error: ${e.message}`));
  try {
    await served.goto(`${base}/smfscan.html`);
    await served.waitForFunction(() => document.documentElement.dataset.ready === 'true');
    await served.setInputFiles('#file', fixturePath(kindsFixture));
    await served.waitForFunction(() => Number(document.body.dataset.listings || 0) > 0);
    assert.equal(await served.textContent('#message'), `kinds.mid: ${kindsFixture.bytes.length} bytes, 46 lines, read to the end`);
    // A module worker of the caller's own, importing the module beside the page.
    const bytes = [...kindsFixture.bytes];
    const got = await served.evaluate(async (b) => {
      const source = `import { loadSmfscan } from '${location.origin}/smfscan.mjs';
        const smfscan = await loadSmfscan();
        self.onmessage = (e) => {
          const { output, status } = smfscan.list(new Uint8Array(e.data), { name: 'kinds.mid', utf8: true });
          self.postMessage({ output, status }, [output.buffer]);
        };
        self.postMessage('ready');`;
      const worker = new Worker(URL.createObjectURL(new Blob([source], { type: 'text/javascript' })), { type: 'module' });
      await new Promise((r, j) => { worker.onmessage = r; worker.onerror = (e) => j(new Error(e.message)); });
      const answer = await new Promise((r) => { worker.onmessage = (e) => r(e.data); worker.postMessage(b); });
      worker.terminate();
      return { output: [...answer.output], status: answer.status };
    }, bytes);
    const want = native(['/u'], kindsFixture.name);
    assert.equal(got.status, want.status);
    assert.ok(Buffer.from(got.output).equals(want.output));
    assert.deepEqual(seen, []);
  } finally {
    await context.close();
    await new Promise((r) => server.close(r));
  }
});

// The last bytes of what a command writes, without keeping the rest.
function tailOf(command, args, cwd, keep) {
  return new Promise((resolveTail, reject) => {
    const child = spawn(command, args, { cwd });
    let tail = Buffer.alloc(0);
    child.stdout.on('data', (d) => {
      tail = Buffer.concat([tail, d]);
      if (tail.length > 2 * keep) tail = tail.subarray(tail.length - keep);
    });
    child.on('error', reject);
    child.on('close', () => resolveTail(tail.subarray(Math.max(0, tail.length - keep))));
  });
}


// --- the piano roll -----------------------------------------------------

// The roll's picture as the page shows it: where it puts a tick and a key
// (the middle of the key's row), and the colour of a pixel read back from
// the canvas.
async function rollPicture() {
  await page.waitForFunction(() => document.getElementById('roll-canvas').dataset.geometry);
  await settle();
  return page.evaluate(() => {
    const canvas = document.getElementById('roll-canvas');
    const g = JSON.parse(canvas.dataset.geometry);
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    return { g, width: canvas.width, pixels: Array.from(data) };
  });
}
const xOf = (g, tick) => Math.floor(((tick - g.t0) * g.width) / (g.t1 - g.t0));
const yOf = (g, key) => Math.floor(g.top + (g.hi - key + 0.5) * g.rowHeight);
const colourAt = (p, tick, key) => {
  const at = (yOf(p.g, key) * p.width + xOf(p.g, tick)) * 4;
  return p.pixels.slice(at, at + 3);
};
// Whether a note shows at its middle, in its channel's colour.
const noteShows = (p, [, channel, key, start, end]) => {
  const tick = channel === DRUM_CHANNEL ? start : (start + end) / 2;
  return JSON.stringify(colourAt(p, tick, key)) === JSON.stringify(PALETTE[channel]);
};
// The line numbers (from 1) of the native listing's lines that hold `text`.
const linesHolding = (f, text) =>
  native(['/u'], f.name)
    .output.toString('utf8')
    .split('\n')
    .flatMap((l, i) => (l.includes(text) ? [i + 1] : []));

test('the roll draws each note at its key and ticks, in its channel\'s colour, a drum as a mark, nothing past a note\'s end', async () => {
  await choose(fixturePath(rollFixture));
  await setFilters();
  const p = await rollPicture();
  assert.deepEqual([p.g.t0, p.g.t1, p.g.lo, p.g.hi], [0, 384, 35, 73], 'the whole file to its last event (the tempo at 384), the keys in use and one more each side');
  for (const note of rollFixture.notes) assert.ok(noteShows(p, note), `note ${note} not drawn`);
  const white = [255, 255, 255];
  const cases = [
    // [tick, key, colour]: the two notes of key 67 end at 48 and 120, first in first out.
    [100, 67, PALETTE[0]],
    [125, 67, white],
    [48 + 12, 36, white], // a drum is a mark at its start
    [236, 72, PALETTE[0]], // the note never ended lasts to its track's last event
    [200, 64, white],
  ];
  for (const [tick, key, colour] of cases) assert.deepEqual(colourAt(p, tick, key), colour, `tick ${tick}, key ${key}`);
  // Tempos and the signature along the top: red at ticks 0 and 384 (past the
  // notes, the span's last tick, against the right edge), blue at 0.
  const top = (x, y) => p.pixels.slice((y * p.width + x) * 4, (y * p.width + x) * 4 + 3);
  assert.deepEqual([top(1, 3), top(1, 10), top(p.width - 2, 3)], [[0xb3, 0x26, 0x1e], [0x1f, 0x4e, 0x9a], [0xb3, 0x26, 0x1e]]);
  // Named tracks in the Track choice.
  assert.deepEqual(await page.$$eval('#track option', (os) => os.map((o) => o.textContent)), ['all', 'track 0: Conductor', 'track 1: Lead', 'track 2']);
  assertQuiet();
});

test('each filter applies to the roll: track, channel, and channel messages only in the listing', async () => {
  await choose(fixturePath(rollFixture));
  const cases = [
    { filters: { track: '1' }, shown: (n) => n[0] === 1 },
    { filters: { track: '2' }, shown: (n) => n[0] === 2 },
    { filters: { channel: '1' }, shown: (n) => n[1] === 1 },
    { filters: { channel: '9' }, shown: (n) => n[1] === 9 },
    { filters: { track: '1', channel: '0' }, shown: (n) => n[0] === 1 && n[1] === 0 },
    { filters: { channel: '-2' }, shown: () => true },
  ];
  for (const c of cases) {
    await setFilters(c.filters);
    const p = await rollPicture();
    for (const note of rollFixture.notes) assert.equal(noteShows(p, note), c.shown(note), `${JSON.stringify(c.filters)}: note ${note}`);
  }
  // The same tracks as independent ones (format 2): one track at a time, the
  // first unless the Track choice names another.
  const format2 = { name: 'roll2.mid', bytes: Buffer.from(rollFixture.bytes) };
  format2.bytes[9] = 2;
  writeFileSync(fixturePath(format2), format2.bytes);
  await choose(fixturePath(format2));
  // The roll says which sequence it shows, and spans that one's events.
  for (const [track, shown, sequence, span] of [
    ['', 0, 'track 0: Conductor', 'ticks 0 to 384 of 384, no notes here'],
    ['1', 1, 'track 1: Lead', 'ticks 0 to 240 of 240, 6 notes'],
    ['2', 2, 'track 2', 'ticks 0 to 96 of 96, 1 note'],
  ]) {
    await setFilters({ track });
    const p = await rollPicture();
    for (const note of rollFixture.notes) assert.equal(noteShows(p, note), note[0] === shown, `format 2, track '${track}': note ${note}`);
    assert.equal(await page.textContent('#roll-sequence'), `format 2, sequence ${sequence} (of 3; the Track choice shows another)`);
    assert.equal(await page.textContent('#roll-span'), span, `format 2, track '${track}'`);
  }
  await choose(fixturePath(rollFixture));
  assert.ok(await page.$eval('#roll-sequence', (e) => e.hidden), 'format 1: no sequence named');
  await choose(fixturePath(rollFixture));
  // Channel messages only: the listing keeps the lines with a channel alone.
  await setFilters({ channel: '-2' });
  const shown = await rows();
  assert.ok(shown.length > 0);
  assert.deepEqual(shown.filter((r) => !/ ch=[0-9a-f] /.test(r.text)), []);
  assert.equal(shown.length, native(['/u'], rollFixture.name).output.toString('utf8').split('\n').filter((l) => / ch=[0-9a-f] /.test(l)).length);
  await setFilters();
  assertQuiet();
});

test('a click on a note scrolls the listing to its note-on line, marked with its note off; the listing shows its place in the roll', async () => {
  await page.setViewportSize({ width: 1280, height: 800 });
  await choose(fixturePath(rollFixture));
  await setFilters();
  const p = await rollPicture();
  const box = await page.$eval('#roll-canvas', (c) => {
    const r = c.getBoundingClientRect();
    return { x: r.x, y: r.y };
  });
  // The second note of key 67 (on at tick 24, off at 120), clicked at tick 100.
  await page.mouse.click(box.x + xOf(p.g, 100) + 0.5, box.y + yOf(p.g, 67));
  await settle();
  const on = linesHolding(rollFixture, 'k=x43 v=x50');
  const offs = linesHolding(rollFixture, 'n_off k=x43');
  assert.equal(on.length, 1);
  const marked = await page.$$eval('#rows .row.marked .n', (ns) => ns.map((n) => Number(n.textContent)));
  assert.deepEqual(marked, [on[0], offs[1]]);
  assert.match(await page.textContent('#message'), new RegExp(`line ${on[0]}, ended on line ${offs[1]}`));
  // Hover texts: the note's key, channel, track, ticks, and its line; a drum's name.
  await page.mouse.move(box.x + xOf(p.g, 236), box.y + yOf(p.g, 72));
  await page.waitForFunction(() => /key 72/.test(document.getElementById('roll-tip').textContent));
  const [c5] = linesHolding(rollFixture, 'k=x48 v=x64');
  assert.equal(await page.textContent('#roll-tip'), `C 5 (key 72), ch=0, track 1: Lead\nticks 150 to 240 (never ended), velocity 100\nline ${c5}: 30 ch=0 nt_on k=x48 v=x64  C 5`);
  await page.mouse.move(box.x + xOf(p.g, 48), box.y + yOf(p.g, 36));
  await page.waitForFunction(() => /Bass Drum 1/.test(document.getElementById('roll-tip').textContent));
  // The listing's place: the current match's tick, as a line across the roll.
  await page.fill('#search', 'k=x48 v=x64');
  await page.waitForFunction(() => /^1 of 1 line$/.test(document.getElementById('matches').value));
  await settle();
  const left = await page.$eval('#roll-cursor', (c) => (c.hidden ? null : parseFloat(c.style.left)));
  assert.equal(left, xOf(p.g, 150));
  await page.fill('#search', '');
  await page.setViewportSize({ width: 1280, height: 1400 });
  await settle();
  assertQuiet();
});

test('the roll zooms and pans by buttons, keys, wheel and drag, and goes back to the whole file', async () => {
  await choose(fixturePath(rollFixture));
  await setFilters();
  // The view after an action, once the roll is drawn anew.
  const step = async (action) => {
    const n = await page.evaluate(() => Number(document.body.dataset.rolls || 0));
    await action();
    await page.waitForFunction((b) => Number(document.body.dataset.rolls || 0) > b, n);
    return (await rollPicture()).g;
  };
  const whole = (await rollPicture()).g;
  let g = await step(() => page.click('#roll-in'));
  assert.ok(Math.abs(g.t1 - g.t0 - (whole.t1 - whole.t0) / 2) < 1, `zoomed in: ${g.t0} to ${g.t1}`);
  await page.focus('#roll-frame');
  const panned = await step(() => page.keyboard.press('ArrowRight'));
  assert.ok(panned.t0 > g.t0, 'panned right');
  g = await step(() => page.keyboard.press('+'));
  assert.ok(g.t1 - g.t0 < panned.t1 - panned.t0, 'zoomed in by key');
  const box = await page.$eval('#roll-canvas', (c) => c.getBoundingClientRect().toJSON());
  await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
  const out = await step(() => page.mouse.wheel(0, 200));
  assert.ok(out.t1 - out.t0 > g.t1 - g.t0, 'zoomed out by the wheel');
  const dragged = await step(async () => {
    await page.mouse.down();
    await page.mouse.move(box.x + box.width / 2 + 100, box.y + box.height / 2, { steps: 4 });
    await page.mouse.up();
  });
  assert.ok(dragged.t0 < out.t0, 'dragged to earlier ticks');
  await page.focus('#roll-frame');
  assert.deepEqual(await step(() => page.keyboard.press('0')), whole);
  await step(() => page.click('#roll-in'));
  assert.deepEqual(await step(() => page.click('#roll-whole')), whole);
  // The span in ticks, or in the times of the /s and /b columns while they
  // are shown: 384 ticks at 500000 us a quarter of 96, in 4/4.
  assert.equal(await page.textContent('#roll-span'), 'ticks 0 to 384 of 384, 7 notes');
  await setTime({ seconds: true });
  await page.waitForFunction(() => /^0:/.test(document.getElementById('roll-span').textContent));
  assert.equal(await page.textContent('#roll-span'), '0:00.000 to 0:02.000 of 0:02.000, 7 notes');
  // Zoomed in and panned, the span's ends are the times of the whole ticks
  // about it.
  await step(() => page.click('#roll-in'));
  await page.focus('#roll-frame');
  const zoomed = await step(() => page.keyboard.press('ArrowRight'));
  assert.ok(!Number.isInteger(zoomed.t0) && !Number.isInteger(zoomed.t1), `${zoomed.t0} to ${zoomed.t1}`);
  const ms = tickToMs([{ tick: 0, tempo: 500000 }, { tick: 384, tempo: 1000000 }], 96);
  assert.equal(await page.textContent('#roll-span'), `${minutesSecondsMs(ms(Math.floor(zoomed.t0)))} to ${minutesSecondsMs(ms(Math.ceil(zoomed.t1)))} of 0:02.000, 7 notes`);
  await step(() => page.click('#roll-whole'));
  await setTime({ seconds: true, bars: true });
  await page.waitForFunction(() => /bars/.test(document.getElementById('roll-span').textContent));
  assert.equal(await page.textContent('#roll-span'), '0:00.000 to 0:02.000 of 0:02.000, bars 1:01:000 to 2:01:000 of 2:01:000, 7 notes');
  await setTime();
  assertQuiet();
});

// The colours of a picture's pixels that are `colour`: their bounding box
// { x0, x1, y0, y1 } (inclusive), or null.
function boxOf(p, colour, height) {
  let box = null;
  for (let y = 0; y < height; ++y)
    for (let x = 0; x < p.width; ++x) {
      const at = (y * p.width + x) * 4;
      if (p.pixels[at] !== colour[0] || p.pixels[at + 1] !== colour[1] || p.pixels[at + 2] !== colour[2]) continue;
      if (box === null) box = { x0: x, x1: x, y0: y, y1: y };
      box = { x0: Math.min(box.x0, x), x1: Math.max(box.x1, x), y0: Math.min(box.y0, y), y1: Math.max(box.y1, y) };
    }
  return box;
}
const canvasBox = () => page.$eval('#roll-canvas', (c) => c.getBoundingClientRect().toJSON());

test('the roll spans the file to its last event, names every C and the key under the pointer, numbers the bars by the /b rules', async () => {
  await page.setViewportSize({ width: 1280, height: 800 });
  // The demo's roll runs to its End of Track at 3840, past its last note.
  await choose(join(root, 'examples/demo.mid'));
  await setFilters();
  let p = await rollPicture();
  assert.deepEqual([p.g.t0, p.g.t1], [0, 3840]);
  assert.equal(await page.textContent('#roll-span'), 'ticks 0 to 3,840 of 3,840, 9 notes');
  // Every C in view named at the middle of its row, and nothing else.
  const labels = await page.$$eval('#roll-keys span:not(#roll-key-here)', (ss) => ss.map((s) => ({ text: s.textContent, top: parseFloat(s.style.top) })));
  const cs = [];
  for (let k = p.g.lo; k <= p.g.hi; ++k) if (k % 12 === 0) cs.push(k);
  assert.ok(cs.length > 0);
  assert.deepEqual(labels.map((l) => l.text), cs.map(keyName));
  for (const [i, k] of cs.entries()) assert.ok(Math.abs(labels[i].top - (p.g.top + (p.g.hi - k + 0.5) * p.g.rowHeight)) < 0.01, `${keyName(k)}'s place: ${labels[i].top}`);
  // The key under the pointer, named beside its row, gone when it leaves.
  const box = await canvasBox();
  await page.mouse.move(box.x + 5, box.y + yOf(p.g, 64));
  await page.waitForFunction(() => !document.getElementById('roll-key-here').hidden);
  assert.equal(await page.textContent('#roll-key-here'), 'E 4');
  await page.mouse.move(box.x + 5, box.y + yOf(p.g, 61));
  await page.waitForFunction(() => document.getElementById('roll-key-here').textContent === 'C#4');
  await page.mouse.move(0, 0);
  await page.waitForFunction(() => document.getElementById('roll-key-here').hidden);
  // Bars of 3/4, then of 2/4 from the middle of bar 3: each number where
  // its bar begins, the numbers of the /b column at the notes there.
  await choose(fixturePath(barsFixture));
  p = await rollPicture();
  const bars = await page.$$eval('#roll-bars span', (ss) => ss.map((s) => ({ number: Number(s.textContent), left: parseFloat(s.style.left) })));
  assert.deepEqual(bars, [0, 288, 576, 624, 816, 1008].map((tick, i) => ({ number: i + 1, left: xOf(p.g, tick) })));
  const listing = native(['/b'], barsFixture.name).output.toString('latin1');
  for (const [tick, number] of [[288, 2], [624, 4], [816, 5]]) assert.match(listing, new RegExp(` ${number}:01:000 ch=0 nt_on`), `bar ${number} at ${tick}`);
  // 200 bars of 4/4 across the roll, 4 to 8 pixels each: every 8th bar is
  // numbered, from bar 1, the least stride that puts the numbers 32
  // pixels apart.
  const long = join(dir, 'long.mid');
  writeFileSync(long, Buffer.concat([chunk('MThd', hex('00 01 00 01 00 60')), chunk('MTrk', hex('00 90 3C 64  84 D8 00 FF 2F 00'))]));
  await choose(long);
  p = await rollPicture();
  const perBar = (384 * p.g.width) / 76800;
  assert.ok(perBar >= 4 && perBar < 8, `${perBar} pixels a bar`);
  const numbered = await page.$$eval('#roll-bars span', (ss) => ss.map((s) => ({ number: Number(s.textContent), left: parseFloat(s.style.left) })));
  assert.deepEqual(numbered.slice(0, 3).map((b) => b.number), [1, 9, 17]);
  assert.deepEqual(numbered.map((b) => b.left), numbered.map((b) => xOf(p.g, (b.number - 1) * 384)));
  assertQuiet();
});

test('a drum is a mark at least as tall as its key\'s row and DRUM_MARK pixels wide at the least zoom and at the most', async () => {
  await page.setViewportSize({ width: 1280, height: 800 });
  await choose(fixturePath(rollFixture));
  await setFilters();
  const whole = await rollPicture();
  const least = boxOf(whole, PALETTE[DRUM_CHANNEL], await page.$eval('#roll-canvas', (c) => c.height));
  // At the most zoom about the drum (tick 48), by the wheel at its pixel.
  const box = await canvasBox();
  await page.mouse.move(box.x + xOf(whole.g, 48), box.y + yOf(whole.g, 36));
  for (let i = 0; i < 30; ++i) await page.mouse.wheel(0, -100);
  await page.waitForFunction(() => JSON.parse(document.getElementById('roll-canvas').dataset.geometry).t1 - JSON.parse(document.getElementById('roll-canvas').dataset.geometry).t0 <= 8);
  const most = await rollPicture();
  assert.ok(most.g.t0 <= 48 && most.g.t1 >= 48, `the drum in view: ${most.g.t0} to ${most.g.t1}`);
  const mostBox = boxOf(most, PALETTE[DRUM_CHANNEL], await page.$eval('#roll-canvas', (c) => c.height));
  for (const [what, b, g] of [['whole file', least, whole.g], ['most zoom', mostBox, most.g]]) {
    assert.ok(b !== null, `${what}: no drum drawn`);
    assert.equal(b.x1 - b.x0 + 1, 5, `${what}: the drum's width`);
    assert.ok(b.y1 - b.y0 + 1 >= Math.max(5, Math.floor(g.rowHeight)), `${what}: the drum's height ${b.y1 - b.y0 + 1}, a row ${g.rowHeight}`);
  }
  await page.click('#roll-whole');
  await settle();
  assertQuiet();
});

test('the roll\'s notes are those of /n: the fixture\'s, the demo\'s and corpus files\'', async (t) => {
  const cases = [
    [fixturePath(rollFixture), rollFixture.name, dir],
    [join(root, 'examples/demo.mid'), 'demo.mid', join(root, 'examples')],
  ];
  if (existsSync(corpusDir)) {
    // A few small MIDI files of the corpus with notes, spread over it.
    const all = execFileSync('find', [corpusDir, '-type', 'f', '-iname', '*.mid', '-size', '-60k'], { encoding: 'utf8' }).split('\n').filter(Boolean).sort();
    const withNotes = all.filter((f) => native(['/n'], f, '/').output.includes('"key":'));
    for (let i = 0; i < 6 && withNotes.length > 0; ++i) {
      const f = withNotes[Math.floor((i * withNotes.length) / 6)];
      cases.push([f, f, '/']);
    }
  } else t.diagnostic(`no corpus at ${corpusDir}: the fixture and the demo only`);
  for (const [path, name, cwd] of cases) {
    await choose(path);
    await setFilters();
    const got = await page.evaluate(() => window.smfscanRollNotes());
    const lines = native(['/n'], name, cwd).output.toString('utf8').split('\n').filter(Boolean).map((l) => JSON.parse(l)).filter((n) => !('failure' in n));
    // A file of independent tracks: the roll shows the first track's.
    const format2 = (await page.$eval('#roll-sequence', (e) => !e.hidden));
    const first = lines.length > 0 ? Math.min(...lines.map((n) => n.track)) : 0;
    const want = lines.filter((n) => !format2 || n.track === first).map((n) => [n.track, n.channel, n.key, n.velocity, n.start, n.end, n.on, n.off]);
    assert.ok(want.length > 0 || format2, `${name}: no notes`);
    assert.deepEqual(got, want, name);
  }
  assertQuiet();
});

test('the Problems panel: the faults of /v, errors then warnings, a click to each one\'s line; the lines and the roll\'s ticks marked; a clean file has none', async () => {
  await page.setViewportSize({ width: 1280, height: 800 });
  await choose(fixturePath(problemsFixture));
  await page.waitForFunction(() => /^Problems \(/.test(document.getElementById('show-problems').textContent));
  assert.equal(await page.textContent('#show-problems'), 'Problems (4)');
  // What /v says, and the line of each: its /j record's number.
  const checked = native(['/v'], problemsFixture.name);
  assert.equal(checked.status, 1);
  const faults = checked.output.toString('utf8').trim().split('\n').map((l) => /^problems\.mid:\d+: (error|warning): (\w+): (.*)$/.exec(l).slice(1));
  const records = native(['/j'], problemsFixture.name).output.toString('utf8').trim().split('\n').map((l) => JSON.parse(l));
  const lineOf = ([level, code, message]) => records.find((r) => r.faults?.some((f) => f.level === level && f.code === code && f.message === message)).n;
  assert.deepEqual(faults.map(lineOf), [11, 12, 13, 14]);
  await page.click('#show-problems');
  await page.waitForSelector('#problems[open]');
  const want = [];
  for (const [level, title] of [['error', 'Errors'], ['warning', 'Warnings']]) {
    const of = faults.filter((f) => f[0] === level);
    want.push(`${title} (${of.length})`, ...of.map((f) => `line ${lineOf(f)}: ${f[2]} ${f[1]}`));
  }
  assert.deepEqual(await page.$$eval('#problems-list h3, #problems-list li', (es) => es.map((e) => e.textContent)), want);
  // A click: the listing at the fault's line, marked.
  await page.click('#problems-list ul.warning li:nth-child(2) button');
  await settle();
  assert.deepEqual(await page.$$eval('#rows .row.marked .n', (ns) => ns.map((n) => Number(n.textContent))), [13]);
  assert.equal(await page.textContent('#message'), 'problems.mid: line 13');
  await page.click('#problems form button');
  assert.ok(!(await page.$eval('#problems', (d) => d.open)));
  // The lines with faults, by their level, each saying what its faults are.
  const marked = await page.$$eval('#rows .row', (rs) => rs.flatMap((r) => (r.className.includes('fault-') ? [[Number(r.querySelector('.n').textContent), r.className.includes('fault-error') ? 'error' : 'warning', r.title]] : [])));
  assert.deepEqual(marked, faults.map((f) => [lineOf(f), f[0], `${f[0]}: ${f[2]} (${f[1]})`]));
  // The roll: each fault's mark at its tick in the strip's lowest band, in
  // its level's colour; a click on one goes to its line.
  const p = await rollPicture();
  const colours = { error: [0xc2, 0x18, 0x5b], warning: [0x9a, 0x67, 0x00] };
  const band = 17;
  const pixel = (x, y) => p.pixels.slice((y * p.width + x) * 4, (y * p.width + x) * 4 + 3);
  for (const [tick, level] of [[0, 'warning'], [96, 'error'], [144, 'warning'], [192, 'error']])
    assert.deepEqual(pixel(Math.max(2, xOf(p.g, tick)), band), colours[level], `the ${level} at tick ${tick}`);
  assert.deepEqual(pixel(xOf(p.g, 120), band), [0xf7, 0xf7, 0xf7], 'no fault at tick 120');
  const box = await canvasBox();
  await page.mouse.click(box.x + xOf(p.g, 192) + 0.5, box.y + band);
  await settle();
  assert.deepEqual(await page.$$eval('#rows .row.marked .n', (ns) => ns.map((n) => Number(n.textContent))), [14]);
  // A clean file: no problems, and the panel says so.
  await choose(join(root, 'examples/demo.mid'));
  await page.waitForFunction(() => document.getElementById('show-problems').textContent === 'No problems');
  await page.click('#show-problems');
  assert.equal(await page.textContent('#problems-list'), 'No problems: smfscan /v finds no fault in demo.mid.');
  await page.keyboard.press('Escape');
  assert.ok(!(await page.$eval('#problems', (d) => d.open)));
  assert.equal(await page.$$eval('#rows .row[class*="fault-"]', (rs) => rs.length), 0);
  assertQuiet();
});

test('the legend, the manual and the summary: reached by keyboard, and the summary\'s figures and warnings', async () => {
  await choose(fixturePath(rollFixture));
  await page.focus('#listing');
  await page.keyboard.press('?');
  assert.ok(await page.$eval('#legend', (d) => d.open));
  assert.match(await page.textContent('#legend'), /Running status/);
  // The roll's part: each of its colours and marks, in the colours it draws.
  assert.deepEqual(await page.$$eval('#legend-roll dt', (ds) => ds.map((d) => d.textContent)), ['Notes', 'Drums', 'Along the top', 'Bars', 'Keys', 'The black line']);
  const swatches = await page.$$eval('#legend-roll .swatch', (ss) => ss.map((s) => getComputedStyle(s).backgroundColor));
  const rgb = ([r, g, b]) => `rgb(${r}, ${g}, ${b})`;
  for (const colour of [...PALETTE, TEMPO_MARK, SIGNATURE_MARK, FAULT_MARKS.error, FAULT_MARKS.warning, BAR_LINE]) assert.ok(swatches.includes(rgb(colour)), `${rgb(colour)} not in the legend`);
  assert.match(await page.textContent('#legend-roll'), /ch=9 \(MIDI channel 10\): a mark at each drum's start/);
  await page.keyboard.press('Escape');
  assert.ok(!(await page.$eval('#legend', (d) => d.open)));
  await page.click('#show-manual');
  assert.match(await page.textContent('#manual-text'), /SYNOPSIS[\s\S]*smfscan/);
  await page.keyboard.press('Escape');
  await page.click('#show-summary');
  await page.waitForSelector('#summary[open]');
  const figures = () => page.$$eval('#summary-figures dt', (dts) => Object.fromEntries(dts.map((dt) => [dt.textContent, dt.nextElementSibling.textContent])));
  // The figures of `smfscan /i`, in words.
  assert.deepEqual(await figures(), {
    File: '142 bytes, a Standard MIDI File',
    Format: '1 (tracks played together)',
    Tracks: '3',
    Division: '96 ticks per quarter note',
    Length: '0:02.000 (minutes:seconds), 384 ticks',
    Events: '20, of them 7 notes',
    Channels: 'ch=0, ch=1, ch=2, ch=9 (drums on ch=9)',
    Programs: 'none chosen',
    Tempos: '2: first 120, lowest 60, highest 120 beats per minute',
    'Time signatures': '4/4',
    'Key signatures': 'none',
    Texts: '0 texts, 0 lyrics, 0 system exclusive messages',
    Warnings: '2 notes are never ended (drawn to the end of their track)',
  });
  await page.keyboard.press('Escape');
  // The file cut inside track 1.
  const cut = join(dir, 'cut.mid');
  writeFileSync(cut, rollFixture.bytes.subarray(0, 80));
  await choose(cut);
  await page.click('#show-summary');
  await page.waitForSelector('#summary[open]');
  assert.equal(
    (await figures()).Warnings,
    'the file ends inside track 11 of the 3 tracks the header announces is missing1 track has no End of Track at its end',
  );
  assert.deepEqual(await page.$$eval('#summary-figures li', (l) => l.map((x) => x.textContent)), [
    'the file ends inside track 1',
    '1 of the 3 tracks the header announces is missing',
    '1 track has no End of Track at its end',
  ]);
  await page.keyboard.press('Escape');
  assertQuiet();
});

// WCAG's contrast ratio of every visible text against what stands behind it
// (the nearest ancestor with a background), 4.5 at least, 3 for large text:
// the listing with a search hit and the current match, the legend, the
// summary and a failure message.
async function lowContrast() {
  return page.evaluate(() => {
    const parse = (c) => {
      const m = c.match(/rgba?\(([\d.]+), ([\d.]+), ([\d.]+)(?:, ([\d.]+))?\)/);
      return m ? { rgb: [Number(m[1]), Number(m[2]), Number(m[3])], a: m[4] === undefined ? 1 : Number(m[4]) } : null;
    };
    const luminance = ([r, g, b]) => {
      const lin = (v) => {
        const x = v / 255;
        return x <= 0.03928 ? x / 12.92 : ((x + 0.055) / 1.055) ** 2.4;
      };
      return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b);
    };
    const behind = (el) => {
      for (let e = el; e; e = e.parentElement) {
        const bg = parse(getComputedStyle(e).backgroundColor);
        if (bg && bg.a > 0.5) return bg.rgb;
      }
      return [255, 255, 255];
    };
    const low = [];
    const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
    for (let n = walker.nextNode(); n; n = walker.nextNode()) {
      const el = n.parentElement;
      if (n.textContent.trim() === '' || !el || el.closest('[hidden], script, style, option')) continue;
      const box = el.getBoundingClientRect();
      const style = getComputedStyle(el);
      if (box.width === 0 || box.height === 0 || style.visibility === 'hidden' || el.closest('dialog:not([open]), details:not([open]) > :not(summary)')) continue;
      const fg = parse(style.color).rgb;
      const [l1, l2] = [luminance(fg), luminance(behind(el))].sort((a, b) => b - a);
      const ratio = (l1 + 0.05) / (l2 + 0.05);
      const size = parseFloat(style.fontSize);
      const large = size >= 24 || (size >= 18.66 && Number(style.fontWeight) >= 700);
      if (ratio < (large ? 3 : 4.5)) low.push(`${ratio.toFixed(2)}: ${el.tagName.toLowerCase()}${el.id ? '#' + el.id : ''}.${el.className} "${n.textContent.trim().slice(0, 30)}"`);
    }
    return [...new Set(low)];
  });
}

test('every text on the page has the contrast WCAG AA asks for', async () => {
  await choose(fixturePath(rollFixture));
  await page.fill('#search', 'nt_on');
  await page.waitForFunction(() => /^1 of \d+ lines$/.test(document.getElementById('matches').value));
  await settle();
  assert.deepEqual(await lowContrast(), [], 'the listing, a hit and the current match');
  await page.fill('#search', '');
  await page.click('#show-legend');
  await settle();
  assert.deepEqual(await lowContrast(), [], 'the legend');
  await page.keyboard.press('Escape');
  await page.click('#show-summary');
  await page.waitForSelector('#summary[open]');
  assert.deepEqual(await lowContrast(), [], 'the summary');
  await page.keyboard.press('Escape');
  const broken = join(dir, 'broken.mid');
  writeFileSync(broken, Buffer.from('MThd'));
  await choose(broken);
  assert.deepEqual(await lowContrast(), [], 'a failure');
  assertQuiet();
});

test('at 390 px wide the listing begins on the first screen, the other controls a button away', async () => {
  await page.setViewportSize({ width: 390, height: 844 });
  await choose(join(root, 'examples/demo.mid'));
  await page.evaluate(() => window.scrollTo(0, 0));
  await settle();
  const bottoms = await page.$$eval('#rows .row', (r) => r.slice(0, 3).map((x) => x.getBoundingClientRect().bottom));
  assert.equal(bottoms.length, 3);
  assert.ok(bottoms[2] <= 844, `the third line of the listing ends ${bottoms[2]} px down a screen of 844`);
  // The search and the file stay; the rest is folded away behind a button.
  for (const id of ['#file-name', '#search', '#show-controls']) assert.ok(await page.isVisible(id), `${id} shown`);
  for (const id of ['#track', '#seconds', '#download-json', '#kinds']) assert.ok(await page.isHidden(id), `${id} folded away`);
  assert.equal(await page.getAttribute('#show-controls', 'aria-expanded'), 'false');
  await page.click('#show-controls');
  assert.equal(await page.getAttribute('#show-controls', 'aria-expanded'), 'true');
  for (const id of ['#track', '#seconds', '#download-json', '#kinds']) assert.ok(await page.isVisible(id), `${id} shown on asking`);
  await page.click('#show-controls');
  assert.ok(await page.isHidden('#track'));
  // A wide page shows every control, and no such button.
  await page.setViewportSize({ width: 1280, height: 1400 });
  await settle();
  assert.ok(await page.isHidden('#show-controls'));
  for (const id of ['#track', '#seconds', '#download-json', '#kinds']) assert.ok(await page.isVisible(id), `${id} shown on a wide page`);
  assertQuiet();
});

test('a download larger than one the browser holds is not made: the page says so first, with its size and the command that writes it', async () => {
  await choose(fixturePath(kindsFixture));
  const setLimit = (limit) => page.evaluate((l) => { document.documentElement.dataset.downloadLimit = String(l); }, limit);
  let downloads = 0;
  const counted = () => ++downloads;
  page.on('download', counted);
  try {
    for (const [button, args, what, saved] of [
      ['#download-json', ['/j'], 'The JSON records of kinds.mid are', 'kinds.mid.jsonl'],
      ['#download-utf8', ['/u'], 'The UTF-8 listing of kinds.mid is', 'kinds.mid.utf8.txt'],
      ['#download-cp932', [], 'The listing of kinds.mid is', 'kinds.mid.txt'],
      ['#download-notes', ['/n'], 'The notes of kinds.mid are', 'kinds.mid.notes.jsonl'],
    ]) {
      const want = native(args, kindsFixture.name).output;
      const n = (x) => x.toLocaleString('en');
      // A byte more than the limit: nothing is saved, and the page says why.
      await setLimit(want.length - 1);
      const before = downloads;
      await page.click(button);
      await page.waitForFunction(() => /^The /.test(document.getElementById('message').textContent));
      assert.equal(
        await page.textContent('#message'),
        `${what} ${n(want.length)} bytes, more than one download of this browser holds (${n(want.length - 1)} bytes): the command line writes ${args[0] === '/j' || args[0] === '/n' ? 'them' : 'it'}, smfscan ${[...args, 'kinds.mid'].join(' ')} > ${saved}`,
      );
      assert.ok(await page.$eval('.status', (st) => st.classList.contains('failed')));
      assert.equal(downloads, before, `${button}: a download started`);
      // At the limit exactly, it is saved whole.
      await setLimit(want.length);
      const [download] = await Promise.all([page.waitForEvent('download'), page.click(button)]);
      const path = join(dir, `limit-${saved}`);
      await download.saveAs(path);
      assert.ok(readFileSync(path).equals(want), `${button} at the limit`);
      assert.match(await page.textContent('#message'), /read to the end$/);
    }
  } finally {
    page.off('download', counted);
    await page.evaluate(() => delete document.documentElement.dataset.downloadLimit);
  }
  assertQuiet();
});

test('at 390, 800 and 1400 px wide nothing overlaps and nothing is cut', async () => {
  await choose(join(root, 'examples/demo.mid'));
  // At 390 px with the folded controls shown, and without.
  for (const [width, unfolded] of [[390, false], [390, true], [800, false], [1400, false]]) {
    await page.setViewportSize({ width, height: 900 });
    if (width === 390 && (await page.getAttribute('#show-controls', 'aria-expanded')) !== String(unfolded)) await page.click('#show-controls');
    await page.waitForTimeout(200);
    await settle();
    const found = await page.evaluate(() => {
      const boxes = [...document.querySelectorAll('header button, header select, header input[type=search], header output, label.file-button, .file-name, #kinds label, input[name=time] + *, fieldset legend, label[for], #roll-frame, .roll-bar > *, #listing')]
        .filter((e) => e.getClientRects().length > 0 && e.textContent !== '' || e.matches('#roll-frame, #listing, select, input'))
        .filter((e) => e.getClientRects().length > 0)
        .map((e) => ({ what: e.id || e.textContent.trim().slice(0, 20) || e.tagName, box: e.getBoundingClientRect().toJSON(), e }));
      const cut = boxes.filter((b) => b.box.left < 0 || b.box.right > window.innerWidth + 0.5).map((b) => b.what);
      const overlaps = [];
      for (let i = 0; i < boxes.length; ++i)
        for (let j = i + 1; j < boxes.length; ++j) {
          const a = boxes[i];
          const b = boxes[j];
          if (a.e.contains(b.e) || b.e.contains(a.e)) continue;
          const w = Math.min(a.box.right, b.box.right) - Math.max(a.box.left, b.box.left);
          const h = Math.min(a.box.bottom, b.box.bottom) - Math.max(a.box.top, b.box.top);
          if (w > 1 && h > 1) overlaps.push(`${a.what} / ${b.what}`);
        }
      return { cut, overlaps, scroll: document.documentElement.scrollWidth, canvas: document.getElementById('roll-canvas').width, frame: document.getElementById('roll-plot').clientWidth };
    });
    assert.deepEqual(found.cut, [], `${width} px${unfolded ? ', unfolded' : ''}: cut`);
    assert.deepEqual(found.overlaps, [], `${width} px${unfolded ? ', unfolded' : ''}: overlapping`);
    assert.ok(found.scroll <= width, `${width} px: the page scrolls sideways (${found.scroll} px)`);
    assert.equal(found.canvas, found.frame, `${width} px: the roll fills its frame`);
  }
  await page.setViewportSize({ width: 1280, height: 1400 });
  await settle();
  assertQuiet();
});

test('a 30 MB file lists and scrolls while the page goes on answering', { timeout: 300_000 }, async (t) => {
  if (!existsSync(makeBigSmf)) {
    if (process.env.SMFSCAN_WEB_REQUIRE_BIG === '1') assert.fail(`no ${makeBigSmf}`);
    t.skip(`no ${makeBigSmf} (build it: ${bigSmfCommand})`);
    return;
  }
  const big = join(dir, 'mix.mid');
  execFileSync(makeBigSmf, ['30', big, 'mix'], { stdio: 'ignore' });
  await page.check('input[name=time][value=delta]');
  await page.setInputFiles('#file', big);
  // While it lists, the page answers within a fraction of a second, and the
  // progress bar moves.
  const waits = [];
  const progress = [];
  const start = Date.now();
  for (;;) {
    const asked = Date.now();
    const state = await page.evaluate(() => ({
      message: document.getElementById('message').textContent,
      progress: document.getElementById('progress').hidden ? null : document.getElementById('progress').value,
    }));
    waits.push(Date.now() - asked);
    if (state.progress !== null) progress.push(state.progress);
    // The status line's percentage is the bar's, in whole percent.
    const percent = /^Listing mix\.mid: (\d+)%$/.exec(state.message);
    if (percent && state.progress !== null) {
      const shown = Number(percent[1]);
      assert.ok(shown <= 100 * state.progress + 1e-9 && shown > 100 * state.progress - 1, `${state.message} at ${state.progress}`);
    }
    if (/(read to the end|stopped: .*|too large.*)$/.test(state.message)) {
      t.diagnostic(`listed in ${((Date.now() - start) / 1000).toFixed(1)} s: ${state.message}`);
      assert.match(state.message, new RegExp(`^mix\\.mid: ${statSync(big).size.toLocaleString('en')} bytes, [\\d,]+ lines, read to the end$`));
      break;
    }
    assert.ok(Date.now() - start < 240_000, 'the listing took more than 4 minutes');
    await new Promise((r) => setTimeout(r, 100));
  }
  const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
  t.diagnostic(`answers while listing: median ${median(waits)} ms, longest ${Math.max(...waits)} ms over ${waits.length} questions`);
  assert.ok(Math.max(...waits) < 1000, `the page took ${Math.max(...waits)} ms to answer`);
  assert.ok(median(waits) < 50, `the page answered in ${median(waits)} ms at the median`);
  assert.ok(progress.some((p) => p > 0 && p < 1), `progress seen: ${progress.slice(0, 10).join(' ')}`);
  const lines = Number((await page.textContent('#message')).match(/([\d,]+) lines/)[1].replace(/,/g, ''));
  assert.ok(lines > 8_000_000, `${lines} lines`);
  // The roll shows the notes, and is drawn anew within 100 ms (the median)
  // when zoomed or scrolled.
  await page.waitForFunction(() => document.getElementById('roll-canvas').dataset.geometry, null, { timeout: 60_000 });
  const redraws = [];
  for (const action of ['#roll-in', '#roll-in', '#roll-in', 'ArrowRight', 'ArrowRight', '#roll-out', 'ArrowLeft', '#roll-whole', '#roll-in', 'ArrowRight']) {
    const n = await page.evaluate(() => Number(document.body.dataset.rolls || 0));
    if (action.startsWith('#')) await page.click(action);
    else {
      await page.focus('#roll-frame');
      await page.keyboard.press(action);
    }
    await page.waitForFunction((b) => Number(document.body.dataset.rolls || 0) > b, n, { timeout: 30_000 });
    redraws.push(await page.$eval('#roll-canvas', (c) => Number(c.dataset.drawMs)));
  }
  t.diagnostic(`roll redrawn in ${redraws.join(', ')} ms`);
  assert.ok(median(redraws) < 100, `the roll took ${median(redraws)} ms at the median to redraw`);
  assert.match(await page.textContent('#roll-span'), /[\d,]+ notes$/);
  // The scroll range is scaled below what the browser allows an element.
  assert.ok((await page.$eval('#spacer', (s) => s.offsetHeight)) <= 8_000_000);
  // The end of the listing, as the command line ends it.
  const tail = (await tailOf(nativePath, ['/u', 'mix.mid'], dir, 4000)).toString('utf8').split('\n').slice(0, -1);
  // The rows at the top of the listing, numbers of one digit to two.
  const top = await gutter();
  assert.equal((await rows())[0].n, 1);
  await page.focus('#listing');
  await page.keyboard.press('End');
  await settle();
  const shown = await rows();
  assert.deepEqual(shown.map((r) => r.text), tail.slice(-shown.length));
  assert.equal(shown.at(-1).n, lines);
  // The line numbers' column was as wide at the first line as at the last,
  // of eight digits: no row is shifted on the way down.
  const end = await gutter();
  assert.ok(end.every((n) => n.fits), 'a line number wider than its column at the end');
  assert.deepEqual([...new Set(end.map((n) => n.width))], [...new Set(top.map((n) => n.width))]);
  // Halfway down by the scroll bar, then a line at a time.
  await page.$eval('#listing', (l) => { l.scrollTop = (l.scrollHeight - l.clientHeight) / 2; });
  await settle();
  const middle = (await rows())[0].n;
  assert.ok(Math.abs(middle - lines / 2) < lines / 100, `row ${middle} halfway down`);
  await page.keyboard.press('ArrowDown');
  await settle();
  assert.equal((await rows())[0].n, middle + 1);
  // A search over the whole listing, the page answering meanwhile.
  // The page shows itself at work (a moving bar, the listing marked busy)
  // until the answer comes, then the summary again.
  const watchBusy = () =>
    page.evaluate(() => {
      window.seenBusy = false;
      const seen = () => {
        if (document.body.classList.contains('working') && document.getElementById('listing').getAttribute('aria-busy') === 'true' && !document.getElementById('progress').hidden)
          window.seenBusy = true;
      };
      new MutationObserver(seen).observe(document.body, { attributes: true, subtree: true, attributeFilter: ['class', 'aria-busy', 'hidden'] });
    });
  const summary = await page.textContent('#message');
  await watchBusy();
  const asked = Date.now();
  await page.fill('#search', 'yamaha');
  // The count, then the first match gone to: "1 of 10,665 lines".
  await page.waitForFunction(() => /^[\d,]+ of [\d,]+ lines?$/.test(document.getElementById('matches').value), null, { timeout: 120_000 });
  t.diagnostic(`search: ${await page.$eval('#matches', (o) => o.value)} in ${Date.now() - asked} ms`);
  await page.waitForFunction(() => !document.body.classList.contains('working'));
  assert.ok(await page.evaluate(() => window.seenBusy), 'busy while searching');
  assert.match(await page.$eval('#matches', (o) => o.value), /^[\d,]+ of [\d,]+ lines?$/);
  // A kind unticked with the search active: busy again, then the summary.
  await watchBusy();
  await page.setChecked('#kinds input[value="1"]', false);
  await page.waitForFunction(() => window.seenBusy && !document.body.classList.contains('working'), null, { timeout: 120_000 });
  assert.equal(await page.textContent('#message'), summary);
  assert.ok(await page.$eval('#progress', (p) => p.hidden));
  await page.setChecked('#kinds input[value="1"]', true);
  await page.fill('#search', '');
  await page.waitForFunction(() => !document.body.classList.contains('working'), null, { timeout: 120_000 });
  // Its JSON records, 2.7 GB, are more than a download of the browser
  // holds: the page says so with their size, and saves nothing.
  const records = await new Promise((resolveSize, reject) => {
    let size = 0;
    const child = spawn(nativePath, ['/j', 'mix.mid'], { cwd: dir });
    child.stdout.on('data', (d) => { size += d.length; });
    child.on('error', reject);
    child.on('close', () => resolveSize(size));
  });
  let saved = 0;
  const counted = () => ++saved;
  page.on('download', counted);
  await page.click('#download-json');
  await page.waitForFunction(() => /^The JSON records/.test(document.getElementById('message').textContent), null, { timeout: 180_000 });
  page.off('download', counted);
  assert.equal(
    await page.textContent('#message'),
    `The JSON records of mix.mid are ${records.toLocaleString('en')} bytes, more than one download of this browser holds (2,147,483,647 bytes): the command line writes them, smfscan /j mix.mid > mix.mid.jsonl`,
  );
  assert.equal(saved, 0);
  assertQuiet();
});
