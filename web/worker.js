// The page's worker: lists the file with the module (loadSmfscan, joined in
// front of this script by the page), keeps the listing, and answers the
// page's questions about it: which lines a filter leaves, which of those hold
// a text, the text of the lines in view, the faults of the file and their
// lines, the roll's pictures, and the listing as a download. The page itself
// holds no more of the listing than the lines on screen.

// Listing, searchNeedle, matchPositions and nextMatch (listing.js), and the
// roll (roll.js) are joined in front of this script by assemble.mjs, after
// the module.

let smfscan = null;
let file = null; // { bytes, name }
let listing = null;
// What the page looks at: the lines the filters leave (null: all of them) and
// the positions among those of the lines that hold the searched text.
let view = { lines: null, count: 0, hits: null, matches: new Uint32Array(0) };
// What the listing holds for the roll (see readMusic), the roll of the
// filter last asked for, and the faults of the file (see findProblems).
let music = null;
let roll = null;
let problems = null;

const post = (message, transfer) => self.postMessage(message, transfer || []);

const isMemoryError = (e) => e instanceof RangeError || (e && e.name === 'SmfscanMemoryError');

// What the page says when a listing stops.
function stopMessage(e) {
  if (!isMemoryError(e)) return `The listing stopped: ${e && e.message ? e.message : e}`;
  const why = e.name === 'SmfscanMemoryError' ? ` ${e.message}` : '';
  return `This file is too large for the memory this browser gives the page.${why}`;
}

// Lists the open file in the UTF-8 view with the time columns `time`
// ({ total, seconds, bars }), keeping the listing.
function list(id, time) {
  listing = null;
  view = { lines: null, count: 0, hits: null, matches: new Uint32Array(0) };
  const kept = new Listing();
  let last = 0;
  const result = smfscan.list(file.bytes, {
    name: file.name,
    total: time.total,
    seconds: time.seconds,
    bars: time.bars,
    utf8: true,
    onOutput: (block) => kept.append(block),
    onMarks: (marks) => kept.addMarks(marks),
    onProgress: (read, size) => {
      const now = Date.now();
      if (now - last < 100) return;
      last = now;
      post({ type: 'progress', id, read, size });
    },
  });
  kept.finish();
  listing = kept;
  view.count = kept.lines;
  music = readMusic(kept);
  roll = null;
  problems = null;
  const lastLine = kept.lines > 0 ? kept.text(kept.lines - 1) : '';
  post({
    type: 'listed',
    id,
    status: result.status,
    size: file.bytes.length,
    lines: kept.lines,
    bytes: kept.length,
    tracks: kept.tracks,
    names: music.names,
    format: music.format,
    failure: lastLine.startsWith('smfscan:') ? lastLine : null,
  });
}

// The notes, tempos, signatures and track names of the roll, from the marks
// (the header's format and ticks per quarter note among them), and the
// tick of each track's last event.
function readMusic(kept) {
  const format = kept.header ? kept.header.format : null;
  const division = kept.header ? kept.header.ticksPerQuarter : 0;
  const { names, lastTick } = kept.trackFacts(kindOf(smfscan.EVENT_KINDS, 'meta'));
  return { format, division, notes: kept.notes, timeEvents: kept.timeEvents, names, lastTick, firstTrack: kept.tracks.length > 0 ? kept.tracks[0] : null };
}

// The figures of `smfscan /i` for the open file (the module's summary view,
// a reading of its own, made when first asked for).
let summaryOf = null;
function sendSummary(id) {
  if (summaryOf === null || summaryOf.file !== file) {
    const { output } = smfscan.list(file.bytes, { name: file.name, view: 'summary' });
    summaryOf = { file, figures: JSON.parse(decoder.decode(output)) };
  }
  post({ type: 'summary', id, figures: summaryOf.figures });
}

// The faults of the open file, each on its line of the listing: the lines
// of `smfscan /v` say whether there are any (a reading with no listing),
// and the records of `smfscan /j`, whose records are the listing's lines
// (see recordFaults), where each belongs. The faults, in the order of their
// lines, each { line, level, code, message, tick, track }.
function findProblems() {
  if (problems !== null) return problems;
  const { output } = smfscan.list(file.bytes, { name: file.name, view: 'faults' });
  const found = [];
  if (output.length > 0) {
    const records = new RecordFaults();
    smfscan.list(file.bytes, { name: file.name, view: 'json', onOutput: (block) => records.add(block) });
    for (const f of records.faults) found.push({ ...f, line: Math.min(f.line, listing.lines - 1) });
  }
  const lines = new Map(); // line -> its faults
  for (const f of found) {
    if (!lines.has(f.line)) lines.set(f.line, []);
    lines.get(f.line).push(f);
  }
  problems = { faults: found, lines };
  return problems;
}

function sendProblems(id) {
  const { faults } = findProblems();
  roll = null; // drawn again with the faults' marks
  post({ type: 'problems', id, faults });
}

// The roll's own filter: the page's, one track at a time in format 2.
function rollFilter(filter) {
  const track = filter.track === null && music.format === 2 ? music.firstTrack : filter.track;
  return { track, channel: filter.channel };
}

// The last event's tick of what the roll shows: of the whole file, or of the
// one sequence shown of a format-2 file.
function lastEvent(track) {
  if (music.format === 2 && track !== null) return music.lastTick.get(track) ?? 0;
  let last = 0;
  for (const tick of music.lastTick.values()) last = Math.max(last, tick);
  return last;
}

function rollFor(filter) {
  const f = rollFilter(filter);
  if (!roll || roll.filter.track !== f.track || roll.filter.channel !== f.channel) {
    const faults = (problems ? problems.faults : []).filter((p) => p.tick !== null);
    roll = new Roll(music.notes, f, { timeEvents: music.timeEvents, faults, format: music.format, end: lastEvent(f.track) });
  }
  return roll;
}

// The least room for a bar's number along the roll's top, in pixels.
const BAR_NUMBER_SPACING = 32;

// A picture of the roll: [t0, t1] in ticks (null: the whole span), w by h;
// with the bars that begin in it and their numbers, and in a format-2 file
// the sequence it shows.
function sendRoll(id, { filter, t0, t1, w, h }) {
  const r = rollFor(filter);
  const from = t0 ?? r.first;
  const to = t1 ?? r.last;
  const signatures = r.timeEvents.filter((e) => e.tempo === undefined);
  const { pixels, geometry } = r.draw(from, to, w, h, barTicks(signatures, music.division, from, to, (4 * (to - from)) / w));
  // Numbers far enough apart for their digits.
  const numbers = barNumbers(signatures, music.division, from, to, (to - from) / w, BAR_NUMBER_SPACING);
  // With the musical-time columns shown, the span in their times too.
  const ends = [Math.max(0, Math.floor(geometry.t0)), Math.max(0, Math.ceil(geometry.t1)), Math.max(0, r.last)];
  let seconds = null;
  if (listing.time.seconds && music.division > 0) {
    // The tempo map is made once for the roll, not at every redraw.
    r.ms ??= tickToMs(r.timeEvents.filter((e) => e.tempo !== undefined), music.division);
    seconds = ends.map((t) => minutesSecondsMs(r.ms(t)));
  }
  const barTexts = listing.time.bars && music.division > 0 ? ends.map((t) => barBeatTick(signatures, music.division, t)) : null;
  const sequence = music.format === 2 && r.filter.track !== null ? { track: r.filter.track, name: music.names[r.filter.track] ?? null, of: new Set(listing.tracks).size } : null;
  post({ type: 'roll', id, pixels, geometry, first: r.first, last: r.last, shown: r.shown, seconds, bars: barTexts, barNumbers: numbers, sequence }, [pixels.buffer]);
}

// The notes the roll of a filter draws, as the lines of `smfscan /n` give
// them: [track, channel, key, velocity, start, end, on, off] each, on and
// off the numbers of their lines from 1 (off null: no note-off ended it).
function sendRollNotes(id, { filter }) {
  const r = rollFor(filter);
  const n = music.notes;
  const notes = [];
  for (let i = 0; i < n.count; ++i)
    if (r.keep[i]) notes.push([n.track[i], n.channel[i], n.key[i], n.velocity[i], n.start[i], n.end[i], n.onLine[i] + 1, n.offLine[i] < 0 ? null : n.offLine[i] + 1]);
  post({ type: 'rollNotes', id, notes });
}

// The view position of a line (see viewPosition).
const positionOf = (line) => viewPosition(view.lines, line);

// What lies at (x, y) in a picture: a note, with its lines and their
// positions in view, or a tempo or signature mark; and its hover text.
function sendRollAt(id, { filter, t0, t1, w, h, x, y }) {
  const r = rollFor(filter);
  const found = r.at(t0, t1, w, h, x, y);
  if (!found) {
    post({ type: 'rollAt', id, found: null });
    return;
  }
  if (found.timeEvent) {
    const e = found.timeEvent;
    post({ type: 'rollAt', id, found: { line: e.line, position: positionOf(e.line), text: `line ${number(e.line + 1)}, tick ${number(e.tick)}: ${listing.text(e.line).trim()}` } });
    return;
  }
  if (found.fault) {
    const f = found.fault;
    const all = problems.lines.get(f.line).map((p) => `${p.level}: ${p.message} (${p.code})`);
    post({ type: 'rollAt', id, found: { line: f.line, position: positionOf(f.line), fault: true, text: [`line ${number(f.line + 1)}, tick ${number(f.tick)}:`, ...all].join('\n') } });
    return;
  }
  const n = music.notes;
  const i = found.note;
  const on = n.onLine[i];
  const off = n.offLine[i];
  const name = music.names[n.track[i]];
  const text = [
    `${keyName(n.key[i])} (key ${n.key[i]}), ch=${n.channel[i].toString(16)}, track ${n.track[i]}${name ? `: ${name}` : ''}`,
    `ticks ${number(n.start[i])} to ${number(n.end[i])}${off < 0 ? ' (never ended)' : ''}, velocity ${n.velocity[i]}`,
    `line ${number(on + 1)}: ${listing.text(on).trim()}`,
  ].join('\n');
  post({ type: 'rollAt', id, found: { line: on, offLine: off, position: positionOf(on), offPosition: off < 0 ? -1 : positionOf(off), text } });
}

function filterView(id, filter, query) {
  const lines = listing.filter(filter);
  const count = lines ? lines.length : listing.lines;
  let hits = null;
  let matches = new Uint32Array(0);
  if (query !== '') {
    hits = listing.search(searchNeedle(query));
    matches = matchPositions(hits, lines, count);
  }
  view = { lines, count, hits, matches };
  post({ type: 'viewed', id, count, matches: matches.length });
}

function sendLines(id, from, count) {
  const texts = [];
  const numbers = [];
  const hit = [];
  const to = Math.min(view.count, from + count);
  for (let v = Math.max(0, from); v < to; ++v) {
    const line = view.lines ? view.lines[v] : v;
    texts.push(listing.text(line));
    numbers.push(line + 1);
    hit.push(view.hits ? view.hits[line] === 1 : false);
  }
  // Each line's tick, for the roll (null: no event), and its faults' level
  // and messages (null: none).
  const ticks = numbers.map((n) => (listing.kind[n - 1] !== NO_EVENT ? listing.tick[n - 1] : null));
  const faults = numbers.map((n) => {
    const here = problems?.lines.get(n - 1);
    if (!here) return null;
    return { level: here.some((f) => f.level === 'error') ? 'error' : 'warning', text: here.map((f) => `${f.level}: ${f.message} (${f.code})`).join('\n') };
  });
  post({ type: 'lines', id, from, texts, numbers, hit, ticks, faults });
}

function findMatch(id, from, forward) {
  post({ type: 'match', id, ...nextMatch(view.matches, from, forward) });
}

// The most one download may hold. Chromium keeps at most 2 GiB of a page's
// blobs, and the download of a larger one fails without a word to the page
// (the 30 MB file of the README has 2.7 GB of JSON records).
const DOWNLOAD_LIMIT = 2 ** 31 - 1;

// The blocks of a listing or of the records as they come, copied, as long as
// they hold no more than `limit` bytes in all; past that only counted, so
// that the page can say how large the download would be.
class DownloadParts {
  constructor(limit) {
    this.limit = limit;
    this.parts = [];
    this.size = 0;
  }

  add(block) {
    this.size += block.length;
    if (this.size <= this.limit) this.parts.push(block.slice());
    else this.parts.length = 0;
  }
}

// Whether the browser holds the whole of a blob: one it could not store
// (short of memory, or of its own room for blobs) cannot be read, and its
// download would fail without a word.
async function readable(blob) {
  try {
    if (blob.size > 0) await blob.slice(blob.size - 1).arrayBuffer();
    return true;
  } catch {
    return false;
  }
}

// A download of the open file, as the page asks for it: the records
// (charset 'json'), the notes (charset 'notes'), the listing in UTF-8 as it
// is kept, or the command line's own listing in code page 932, made once
// more. One too large for the browser is not made: the page says so, with
// its size.
async function download(id, charset, limit = DOWNLOAD_LIMIT) {
  let size;
  let blob = null;
  if (charset === 'utf8') {
    size = listing.length;
    if (size <= limit) blob = listing.blob();
  } else {
    const kept = new DownloadParts(limit);
    const onOutput = (b) => kept.add(b);
    // The records carry both time columns and the UTF-8 text: one download
    // whatever the mode shown.
    const lines = charset === 'json' || charset === 'notes';
    if (lines) smfscan.list(file.bytes, { name: file.name, view: charset === 'json' ? 'json' : 'notes', onOutput });
    else smfscan.list(file.bytes, { name: file.name, ...listing.time, utf8: false, onOutput });
    size = kept.size;
    if (size <= limit) blob = new Blob(kept.parts, { type: lines ? 'application/x-ndjson' : 'application/octet-stream' });
  }
  if (blob === null || !(await readable(blob))) {
    post({ type: 'tooLarge', id, charset, size, limit: blob === null ? limit : null });
    return;
  }
  post({ type: 'download', id, charset, blob });
}

async function handle(message) {
  const { type, id } = message;
  try {
    if (smfscan === null) smfscan = await loadSmfscan();
    if (type === 'open') {
      file = null;
      listing = null;
      let bytes;
      try {
        bytes = new Uint8Array(await message.file.arrayBuffer());
      } catch (e) {
        // Chromium says NotReadableError for a file it cannot hold (2 GiB and more).
        const size = message.file.size.toLocaleString('en');
        post({ type: 'failed', id, message: `This file (${size} bytes) could not be read: it is too large for the memory this browser gives the page, or it can no longer be read.` });
        return;
      }
      file = { bytes, name: message.file.name };
      list(id, message.time);
      listing.time = message.time;
    } else if (type === 'relist') {
      list(id, message.time);
      listing.time = message.time;
    } else if (type === 'view') {
      filterView(id, message.filter, message.query);
    } else if (type === 'lines') {
      sendLines(id, message.from, message.count);
    } else if (type === 'match') {
      findMatch(id, message.from, message.forward);
    } else if (type === 'roll') {
      sendRoll(id, message);
    } else if (type === 'rollAt') {
      sendRollAt(id, message);
    } else if (type === 'rollNotes') {
      sendRollNotes(id, message);
    } else if (type === 'download') {
      await download(id, message.charset, message.limit);
    } else if (type === 'summary') {
      sendSummary(id);
    } else if (type === 'problems') {
      sendProblems(id);
    } else if (type === 'place') {
      post({ type: 'place', id, position: positionOf(message.line) });
    }
  } catch (e) {
    listing = null;
    post({ type: 'failed', id, message: stopMessage(e) });
  }
}

// Messages are handled one at a time, in order, each to its end.
let queue = Promise.resolve();
self.onmessage = (event) => {
  queue = queue.then(() => handle(event.data));
};
