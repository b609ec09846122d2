// The listing as the page's worker keeps it: its bytes in arenas, filled one
// after the other (a byte's place is its offset's high and low bits), where
// each line starts, and each line's track, kind and channel from the
// module's marks. Also the questions the page asks of it: which lines a
// filter leaves, which lines hold a text, and the next match.

// Offsets are 32-bit: a listing this long is more than a page can hold.
const MAX_LISTING = 2 ** 32 - 1;

// Kinds of lines, as the filters name them: the module's EVENT_KINDS from
// 1 on (kindOf, page_text.js); 0 is "no event", which every kind filter
// lets through.
export const NO_EVENT = 0;
const LF = 10;
// The channel filter that leaves every channel message and nothing else.
export const CHANNEL_MESSAGES = -2;

const decoder = new TextDecoder('utf-8');
// A track-name meta event's line, after its time: its text.
const TRACK_NAME = / meta t=x 3 l=.*?track_n=(.*)$/;

// A growable typed array.
function grow(array, need) {
  if (need <= array.length) return array;
  let size = array.length;
  while (size < need) size *= 2;
  const bigger = new array.constructor(size);
  bigger.set(array);
  return bigger;
}

// ASCII upper-case letters to lower case; every other byte as it is.
const foldByte = (b) => (b >= 65 && b <= 90 ? b | 0x20 : b);

// The search text as bytes of UTF-8, its ASCII letters in lower case.
export function searchNeedle(query) {
  const needle = new TextEncoder().encode(query);
  for (let i = 0; i < needle.length; ++i) needle[i] = foldByte(needle[i]);
  return needle;
}

// The notes of a listing as the module's one pairing makes them (the marks
// -7 to -10): each numbered as the reading began them, with its track,
// channel, key and velocity, the ticks where it starts and ends, and the
// lines of its note-on and of the note-off that ends it (-1: none, the
// note ends at its track's last event).
export class Notes {
  constructor() {
    this.count = 0;
    this.start = new Int32Array(1 << 12);
    this.end = new Int32Array(1 << 12);
    this.key = new Uint8Array(1 << 12);
    this.channel = new Uint8Array(1 << 12);
    this.velocity = new Uint8Array(1 << 12);
    this.track = new Int32Array(1 << 12);
    this.onLine = new Uint32Array(1 << 12);
    this.offLine = new Int32Array(1 << 12);
  }

  // Note n begins on `line` at `tick`: `data` is its note-on's mark (status
  // << 18 | (key + 1) << 9 | (velocity + 1)).
  began(n, line, tick, data, track) {
    if (n >= this.start.length) {
      for (const name of ['start', 'end', 'key', 'channel', 'velocity', 'track', 'onLine', 'offLine']) this[name] = grow(this[name], n + 1);
    }
    this.count = Math.max(this.count, n + 1);
    this.start[n] = tick;
    this.end[n] = tick;
    this.key[n] = ((data >> 9) & 0x1ff) - 1;
    this.channel[n] = (data >> 18) & 0x0f;
    this.velocity[n] = (data & 0x1ff) - 1;
    this.track[n] = track;
    this.onLine[n] = line;
    this.offLine[n] = -1;
  }

  // Note n ends on `line`, its note-off's, at `tick`.
  ended(n, line, tick) {
    this.end[n] = tick;
    this.offLine[n] = line;
  }

  // Note n, which no note-off ends, ends at `tick`.
  endedAt(n, tick) {
    this.end[n] = tick;
  }
}

export class Listing {
  // arenaBits: the arenas hold 2 ** arenaBits bytes each (16 MiB).
  constructor(arenaBits = 24) {
    this.arenaBits = arenaBits;
    this.arenaSize = 2 ** arenaBits;
    this.arenaMask = this.arenaSize - 1;
    this.arenas = [];
    this.length = 0;
    // starts[i]: where line i begins. The last line is open until its LF.
    this.starts = new Uint32Array(1 << 16);
    this.lines = 1;
    // Per line: its track (-1 before the first track line), kind, channel.
    this.track = new Int32Array(1 << 16);
    this.kind = new Uint8Array(1 << 16);
    this.channel = new Int8Array(1 << 16);
    // Per line: the event's tick, from its mark (0 where it has none).
    this.tick = new Int32Array(1 << 16);
    // The notes of the one pairing, as the marks give them (see Notes).
    this.notes = new Notes();
    // Tempos and time signatures: { line, track, tick, tempo } or
    // { line, track, tick, numerator, power }.
    this.timeEvents = [];
    // The header as the marks tell it: its format, and its ticks per
    // quarter note (0: no bars or beats); null before the mark, or for a
    // file with no whole header.
    this.header = null;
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
    return this.arenas[offset >>> this.arenaBits][offset & this.arenaMask];
  }

  // The bytes of [from, to), in one array.
  bytes(from, to) {
    const bits = this.arenaBits;
    const mask = this.arenaMask;
    const a = from >>> bits;
    if (a === (to - 1) >>> bits || to <= from) return this.arenas[a].subarray(from & mask, (from & mask) + (to - from));
    const out = new Uint8Array(to - from);
    for (let at = from; at < to; ) {
      const arena = this.arenas[at >>> bits];
      const start = at & mask;
      const n = Math.min(this.arenaSize - start, to - at);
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
      const index = at >>> this.arenaBits;
      if (index === this.arenas.length) this.arenas.push(new Uint8Array(this.arenaSize));
      const start = at & this.arenaMask;
      const n = Math.min(this.arenaSize - start, block.length - done);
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
      this.tick = grow(this.tick, need);
    }
    this.classify(line, this.starts[line], lf);
    this.starts[this.lines++] = lf + 1;
  }

  // After the last block: a line left open without an LF is a line too;
  // the marks after the last line's are the notes that no note-off ended.
  finish() {
    this.opened = this.lines; // the starts stored, the empty one after a last LF included
    const last = this.lines - 1;
    if (this.starts[last] === this.length) --this.lines;
    else this.classify(last, this.starts[last], this.length);
    for (; this.markHead < this.markTail; this.markHead += 4) this.lateMark(this.marks[this.markHead + 2], this.marks[this.markHead + 3]);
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
    let tick = 0;
    let note = 0; // the line's note event: status << 18 | (key + 1) << 9 | (velocity + 1)
    const m = this.marks;
    while (this.markHead < this.markTail) {
      const h = this.markHead;
      const at = (m[h] >>> 0) + m[h + 1] * 2 ** 32;
      if (at > end) break;
      const what = m[h + 2];
      const value = m[h + 3];
      if (what >= 0) {
        if (kind === NO_EVENT) {
          kind = what + 1;
          channel = value;
        }
      } else if (what === -1) {
        this.currentTrack = value;
        this.tracks.push(this.currentTrack);
      } else if (what === -2) {
        tick = value;
      } else if (what === -3) {
        note = value;
      } else if (what === -4) {
        this.timeEvents.push({ line, track: this.currentTrack, tick, tempo: value >>> 0 });
      } else if (what === -5) {
        this.timeEvents.push({ line, track: this.currentTrack, tick, numerator: value >> 8, power: value & 0xff });
      } else if (what === -6) {
        this.header = { format: value >>> 16, ticksPerQuarter: value & 0xffff };
      } else if (what === -7) {
        this.notes.began(value, line, tick, note, this.currentTrack);
      } else if (what === -8) {
        this.notes.ended(value, line, tick);
      } else {
        this.lateMark(what, value);
      }
      this.markHead += 4;
    }
    this.track[line] = this.currentTrack;
    this.kind[line] = kind;
    this.channel[line] = channel;
    this.tick[line] = tick;
  }

  // A mark that comes after the marks of later lines, whatever line is
  // being read then: a note that no note-off ends (-9), and the tick where
  // it ends (-10, right after).
  lateMark(what, value) {
    if (what === -9) this.unended = value;
    else if (what === -10) this.notes.endedAt(this.unended, value);
  }

  // Of each track that has events: the tick of its last event, and its name,
  // the text of its first track-name meta event (FF 03) as its line shows it.
  // meta: the number of the meta lines' kind (kindOf). { names, lastTick }.
  trackFacts(meta) {
    const lastTick = new Map();
    const names = {};
    for (let i = 0; i < this.lines; ++i) {
      const t = this.track[i];
      if (t < 0 || this.kind[i] === NO_EVENT) continue;
      lastTick.set(t, this.tick[i]);
      if (this.kind[i] === meta && names[t] === undefined) {
        const head = decoder.decode(this.bytes(this.starts[i], Math.min(this.end(i), this.starts[i] + 48)));
        if (head.includes(' meta t=x 3 ')) {
          const m = TRACK_NAME.exec(this.text(i));
          if (m) names[t] = m[1].trim();
        }
      }
    }
    return { names, lastTick };
  }

  // Whether `needle` (see searchNeedle) stands at byte i of arena a, ASCII
  // letters compared without regard to case. A match may run on past the
  // arena's end into the arenas after it.
  matchesAt(a, i, needle) {
    const arena = this.arenas[a];
    const size = this.arenaSize;
    const base = a * size;
    for (let k = 0; k < needle.length; ++k) {
      const j = i + k;
      const b = j < size ? arena[j] : this.byteAt(base + j);
      if (foldByte(b) !== needle[k]) return false;
    }
    return true;
  }

  // The lines that hold `needle` (see searchNeedle): a mark per line.
  search(needle) {
    const hits = new Uint8Array(this.lines);
    const n = needle.length;
    if (n === 0) return hits;
    const size = this.arenaSize;
    // A quick look at the first byte before the whole compare; a letter is
    // looked for in either case.
    const first = needle[0];
    const fold = first >= 97 && first <= 122 ? 0x20 : 0;
    let line = 0;
    for (let a = 0; a < this.arenas.length; ++a) {
      const arena = this.arenas[a];
      const base = a * size;
      const limit = Math.min(size, this.length - base - n + 1);
      for (let i = 0; i < limit; ++i) {
        if ((arena[i] | fold) !== first || !this.matchesAt(a, i, needle)) continue;
        // Which line: the offsets grow, so the line only moves forward.
        const at = base + i;
        while (line + 1 < this.lines && this.starts[line + 1] <= at) ++line;
        hits[line] = 1;
        // The rest of this line can add nothing.
        const next = line + 1 < this.lines ? this.starts[line + 1] - base : size;
        if (next > i) i = next - 1;
      }
    }
    return hits;
  }

  // The lines a filter leaves, as line numbers in order, or null for all of
  // them. filter: { track, channel } (null: any) and kinds, a bit per kind
  // let through (null: every kind). A line of no track (the header block) or
  // of no channel is left by the track or channel filter; a line of no
  // event by any kinds. The channel CHANNEL_MESSAGES leaves the lines of
  // channel messages only.
  filter({ track, channel, kinds }) {
    if (track === null && channel === null && kinds === null) return null;
    const keep = new Uint32Array(this.lines);
    let count = 0;
    for (let i = 0; i < this.lines; ++i) {
      const t = this.track[i];
      if (track !== null && t !== -1 && t !== track) continue;
      const c = this.channel[i];
      if (channel === CHANNEL_MESSAGES ? c === -1 : channel !== null && c !== -1 && c !== channel) continue;
      const k = this.kind[i];
      if (k !== NO_EVENT && kinds !== null && !(kinds & (1 << k))) continue;
      keep[count++] = i;
    }
    return keep.subarray(0, count);
  }

  blob() {
    const parts = [];
    for (let at = 0; at < this.length; at += this.arenaSize)
      parts.push(this.arenas[at >>> this.arenaBits].subarray(0, Math.min(this.arenaSize, this.length - at)));
    return new Blob(parts, { type: 'text/plain;charset=utf-8' });
  }
}

// The position among the lines in view (`lines`, in order; null for all of
// them) of a line, or of the first line after it in view when the filters
// hide it (the number in view when none is after it).
export function viewPosition(lines, line) {
  if (!lines) return line;
  let lo = 0;
  let hi = lines.length;
  while (lo < hi) {
    const mid = (lo + hi) >>> 1;
    if (lines[mid] < line) lo = mid + 1;
    else hi = mid;
  }
  return lo;
}

// The positions, among the lines in view (`lines`, null for all `count` of
// them), of those that `hits` marks.
export function matchPositions(hits, lines, count) {
  const found = new Uint32Array(count);
  let n = 0;
  for (let v = 0; v < count; ++v) if (hits[lines ? lines[v] : v]) found[n++] = v;
  return found.slice(0, n);
}

// The match after view position `from` (forward) or before it, going round
// at either end: { position, index } (index among the matches), or
// position -1 when there is none.
export function nextMatch(matches, from, forward) {
  if (matches.length === 0) return { position: -1, index: -1 };
  let lo = 0;
  let hi = matches.length;
  while (lo < hi) {
    const mid = (lo + hi) >>> 1;
    if (forward ? matches[mid] <= from : matches[mid] < from) lo = mid + 1;
    else hi = mid;
  }
  // lo: the first match past `from` (forward), or at or past it (back).
  const index = forward ? (lo < matches.length ? lo : 0) : lo > 0 ? lo - 1 : matches.length - 1;
  return { position: matches[index], index };
}
