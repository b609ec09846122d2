// The page's worker: lists the file with the module (loadSmfscan, joined in
// front of this script by the page), keeps the listing, and answers the
// page's questions about it: which lines a filter leaves, which of those hold
// a text, the text of the lines in view, and the listing as a download. The
// page itself holds no more of the listing than the lines on screen.

// The listing is kept in arenas of 16 MiB, filled one after the other, so a
// byte's place is its offset's high and low bits.
const ARENA_BITS = 24;
const ARENA_SIZE = 1 << ARENA_BITS;
const ARENA_MASK = ARENA_SIZE - 1;
// Offsets are 32-bit: a listing this long is more than a page can hold.
const MAX_LISTING = 2 ** 32 - 1;

// Kinds of lines, as the filters name them: the module's EVENT_KINDS from
// 1 on; 0 is "no event", which every kind filter lets through.
const NO_EVENT = 0;
const LF = 10;

const decoder = new TextDecoder('utf-8');
const encoder = new TextEncoder();

// A growable typed array.
function grow(array, need) {
  if (need <= array.length) return array;
  let size = array.length;
  while (size < need) size *= 2;
  const bigger = new array.constructor(size);
  bigger.set(array);
  return bigger;
}

class Listing {
  constructor() {
    this.arenas = [];
    this.length = 0;
    // starts[i]: where line i begins. The last line is open until its LF.
    this.starts = new Uint32Array(1 << 16);
    this.lines = 1;
    // Per line: its track (-1 before the first track line), kind, channel.
    this.track = new Int32Array(1 << 16);
    this.kind = new Uint8Array(1 << 16);
    this.channel = new Int8Array(1 << 16);
    this.tracks = []; // the track numbers of the track lines, in order
    this.currentTrack = -1; // of the last track line so far
    // The reader's marks of the lines (see onMarks), queued until their
    // lines close: four numbers each, from markHead on.
    this.marks = new Int32Array(1 << 16);
    this.markHead = 0;
    this.markTail = 0;
  }

  // Takes marks from the module (a view into its memory).
  addMarks(view) {
    if (this.markHead === this.markTail) this.markHead = this.markTail = 0;
    else if (this.markHead > this.marks.length / 2) {
      this.marks.copyWithin(0, this.markHead, this.markTail);
      this.markTail -= this.markHead;
      this.markHead = 0;
    }
    this.marks = grow(this.marks, this.markTail + view.length);
    this.marks.set(view, this.markTail);
    this.markTail += view.length;
  }

  byteAt(offset) {
    return this.arenas[offset >>> ARENA_BITS][offset & ARENA_MASK];
  }

  // The bytes of [from, to), in one array.
  bytes(from, to) {
    const a = from >>> ARENA_BITS;
    if (a === (to - 1) >>> ARENA_BITS || to <= from) return this.arenas[a].subarray(from & ARENA_MASK, (from & ARENA_MASK) + (to - from));
    const out = new Uint8Array(to - from);
    for (let at = from; at < to; ) {
      const arena = this.arenas[at >>> ARENA_BITS];
      const start = at & ARENA_MASK;
      const n = Math.min(ARENA_SIZE - start, to - at);
      out.set(arena.subarray(start, start + n), at - from);
      at += n;
    }
    return out;
  }

  // Takes a block of the listing (a view into the module's memory).
  append(block) {
    if (this.length + block.length > MAX_LISTING) throw new RangeError('listing too long');
    let done = 0;
    while (done < block.length) {
      const at = this.length + done;
      const index = at >>> ARENA_BITS;
      if (index === this.arenas.length) this.arenas.push(new Uint8Array(ARENA_SIZE));
      const start = at & ARENA_MASK;
      const n = Math.min(ARENA_SIZE - start, block.length - done);
      this.arenas[index].set(block.subarray(done, done + n), start);
      done += n;
    }
    const base = this.length;
    this.length += block.length;
    for (let i = block.indexOf(LF); i >= 0; i = block.indexOf(LF, i + 1)) this.closeLine(base + i);
  }

  // The open line ends in an LF at `lf`; the next one opens after it.
  closeLine(lf) {
    const line = this.lines - 1;
    if (this.lines === this.starts.length) {
      const need = this.lines + 1;
      this.starts = grow(this.starts, need);
      this.track = grow(this.track, need);
      this.kind = grow(this.kind, need);
      this.channel = grow(this.channel, need);
    }
    this.classify(line, this.starts[line], lf);
    this.starts[this.lines++] = lf + 1;
  }

  // After the last block: a line left open without an LF is a line too.
  finish() {
    this.opened = this.lines; // the starts stored, the empty one after a last LF included
    const last = this.lines - 1;
    if (this.starts[last] === this.length) --this.lines;
    else this.classify(last, this.starts[last], this.length);
  }

  // Where a line ends, before its LF.
  end(line) {
    return line + 1 < (this.opened ?? this.lines) ? this.starts[line + 1] - 1 : this.length;
  }

  text(line) {
    return decoder.decode(this.bytes(this.starts[line], this.end(line)));
  }

  // Track, kind and channel of a line from the marks that fall in it: a
  // track line's mark sets the track, an event's the kind and channel. A
  // line with no event mark is no event, of the track line above it.
  classify(line, start, end) {
    let kind = NO_EVENT;
    let channel = -1;
    const m = this.marks;
    while (this.markHead < this.markTail) {
      const h = this.markHead;
      const at = (m[h] >>> 0) + m[h + 1] * 2 ** 32;
      if (at > end) break;
      if (m[h + 2] < 0) {
        this.currentTrack = m[h + 3];
        this.tracks.push(this.currentTrack);
      } else if (kind === NO_EVENT) {
        kind = m[h + 2] + 1;
        channel = m[h + 3];
      }
      this.markHead += 4;
    }
    this.track[line] = this.currentTrack;
    this.kind[line] = kind;
    this.channel[line] = channel;
  }

  // The lines that hold `needle` (bytes, ASCII letters already in lower
  // case), ASCII letters compared without regard to case: a mark per line.
  search(needle) {
    const hits = new Uint8Array(this.lines);
    const n = needle.length;
    if (n === 0) return hits;
    const first = needle[0];
    const foldFirst = first >= 97 && first <= 122;
    let line = 0;
    for (let a = 0; a < this.arenas.length; ++a) {
      const arena = this.arenas[a];
      const base = a * ARENA_SIZE;
      const limit = Math.min(ARENA_SIZE, this.length - base - n + 1);
      for (let i = 0; i < limit; ++i) {
        let c = arena[i];
        if (foldFirst) c |= 0x20;
        if (c !== first) continue;
        let k = 1;
        if (i + n <= ARENA_SIZE) {
          for (; k < n; ++k) {
            let d = arena[i + k];
            if (d >= 65 && d <= 90) d |= 0x20;
            if (d !== needle[k]) break;
          }
        } else {
          for (; k < n; ++k) {
            let d = this.byteAt(base + i + k);
            if (d >= 65 && d <= 90) d |= 0x20;
            if (d !== needle[k]) break;
          }
        }
        if (k < n) continue;
        // Which line: the offsets grow, so the line only moves forward.
        const at = base + i;
        while (line + 1 < this.lines && this.starts[line + 1] <= at) ++line;
        hits[line] = 1;
        // The rest of this line can add nothing.
        const next = line + 1 < this.lines ? this.starts[line + 1] - base : ARENA_SIZE;
        if (next > i) i = next - 1;
      }
    }
    return hits;
  }

  blob() {
    const parts = [];
    for (let at = 0; at < this.length; at += ARENA_SIZE)
      parts.push(this.arenas[at >>> ARENA_BITS].subarray(0, Math.min(ARENA_SIZE, this.length - at)));
    return new Blob(parts, { type: 'text/plain;charset=utf-8' });
  }
}

let smfscan = null;
let file = null; // { bytes, name }
let listing = null;
// What the page looks at: the lines the filters leave (null: all of them) and
// the positions among those of the lines that hold the searched text.
let view = { lines: null, count: 0, hits: null, matches: new Uint32Array(0) };

const post = (message, transfer) => self.postMessage(message, transfer || []);

const isMemoryError = (e) => e instanceof RangeError || (e && e.name === 'SmfscanMemoryError');

// What the page says when a listing stops.
function stopMessage(e) {
  if (!isMemoryError(e)) return `The listing stopped: ${e && e.message ? e.message : e}`;
  const why = e.name === 'SmfscanMemoryError' ? ` ${e.message}` : '';
  return `This file is too large for the memory this browser gives the page.${why}`;
}

// Lists the open file in the UTF-8 view, keeping the listing.
function list(id, total) {
  listing = null;
  view = { lines: null, count: 0, hits: null, matches: new Uint32Array(0) };
  const kept = new Listing();
  let last = 0;
  const result = smfscan.list(file.bytes, {
    name: file.name,
    total,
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
  const lastLine = kept.lines > 0 ? kept.text(kept.lines - 1) : '';
  post({
    type: 'listed',
    id,
    status: result.status,
    lines: kept.lines,
    bytes: kept.length,
    tracks: kept.tracks,
    failure: lastLine.startsWith('smfscan:') ? lastLine : null,
  });
}

function filterView(id, filter, query) {
  const L = listing;
  const all = filter.track === null && filter.channel === null && filter.kinds === 0xff;
  let lines = null;
  let count = L.lines;
  if (!all) {
    const keep = new Uint32Array(L.lines);
    count = 0;
    const { track, channel, kinds } = filter;
    for (let i = 0; i < L.lines; ++i) {
      const t = L.track[i];
      if (track !== null && t !== -1 && t !== track) continue;
      const c = L.channel[i];
      if (channel !== null && c !== -1 && c !== channel) continue;
      const k = L.kind[i];
      if (k !== NO_EVENT && !(kinds & (1 << k))) continue;
      keep[count++] = i;
    }
    lines = keep.subarray(0, count);
  }
  let hits = null;
  let matches = new Uint32Array(0);
  if (query !== '') {
    const needle = encoder.encode(query);
    for (let i = 0; i < needle.length; ++i) if (needle[i] >= 65 && needle[i] <= 90) needle[i] |= 0x20;
    hits = L.search(needle);
    const found = new Uint32Array(count);
    let n = 0;
    for (let v = 0; v < count; ++v) if (hits[lines ? lines[v] : v]) found[n++] = v;
    matches = found.slice(0, n);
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
  post({ type: 'lines', id, from, texts, numbers, hit });
}

// The first match after the view position `from` (forward) or before it.
function findMatch(id, from, forward) {
  const m = view.matches;
  let found = -1;
  if (m.length > 0) {
    let lo = 0;
    let hi = m.length;
    while (lo < hi) {
      const mid = (lo + hi) >>> 1;
      if (forward ? m[mid] <= from : m[mid] < from) lo = mid + 1;
      else hi = mid;
    }
    // lo: the first match past `from` (forward), or at or past it (back).
    const index = forward ? (lo < m.length ? lo : 0) : lo > 0 ? lo - 1 : m.length - 1;
    found = m[index];
    post({ type: 'match', id, position: found, index });
    return;
  }
  post({ type: 'match', id, position: -1, index: -1 });
}

function download(id, charset) {
  if (charset === 'utf8') {
    post({ type: 'download', id, charset, blob: listing.blob() });
    return;
  }
  // The command line's own listing, code page 932, made once more.
  const parts = [];
  const result = smfscan.list(file.bytes, { name: file.name, total: listing.total, utf8: false, onOutput: (b) => parts.push(b.slice()) });
  post({ type: 'download', id, charset, status: result.status, blob: new Blob(parts, { type: 'application/octet-stream' }) });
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
      list(id, message.total);
      listing.total = message.total;
    } else if (type === 'relist') {
      list(id, message.total);
      listing.total = message.total;
    } else if (type === 'view') {
      filterView(id, message.filter, message.query);
    } else if (type === 'lines') {
      sendLines(id, message.from, message.count);
    } else if (type === 'match') {
      findMatch(id, message.from, message.forward);
    } else if (type === 'download') {
      download(id, message.charset);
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
