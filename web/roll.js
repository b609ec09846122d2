// The piano roll as the worker keeps it: the notes paired from the listing's
// note events, a summary of them in pixel-sized columns at a few
// resolutions, and the picture of any stretch of time drawn from the one or
// the other into an RGBA buffer for the page's canvas. The page never holds
// the notes: it asks for pictures, and for what lies under the pointer.

// The channels' colours (channel 0..15), dark enough on white for a mark to
// stand out (3:1 and more), each row of hues told apart by lightness too.
export const PALETTE = [
  [0x1f, 0x5f, 0xbf], [0xc0, 0x39, 0x2b], [0x1e, 0x84, 0x49], [0x8e, 0x44, 0xad],
  [0xd3, 0x54, 0x00], [0x11, 0x7a, 0x8b], [0xb0, 0x3a, 0x7a], [0x6b, 0x6b, 0x00],
  [0x2c, 0x3e, 0x8f], [0x33, 0x33, 0x33], [0x7d, 0x3c, 0x0f], [0x00, 0x6d, 0x5b],
  [0x9c, 0x27, 0xb0], [0x5d, 0x40, 0x37], [0x00, 0x5f, 0x87], [0x8b, 0x1a, 0x1a],
];
// The channel whose keys are drums (MIDI channel 10): its notes are marks
// at their starts, not bars.
export const DRUM_CHANNEL = 9;
// The strip along the top for tempos and time signatures, in pixels.
export const TOP = 14;

const BACKGROUND = [0xff, 0xff, 0xff];
const BLACK_KEY_ROW = [0xf1, 0xf3, 0xf6];
const BAR_LINE = [0xd5, 0xd9, 0xe0];
const TEMPO_MARK = [0xb3, 0x26, 0x1e];
const SIGNATURE_MARK = [0x1f, 0x4e, 0x9a];
const STRIP = [0xf7, 0xf7, 0xf7];

const PITCHES = ['C', 'C#', 'D', 'D#', 'E', 'F', 'F#', 'G', 'G#', 'A', 'A#', 'B'];
// A key as the listing names it: 60 is "C 4", 66 "F#4".
export const keyName = (key) => `${PITCHES[key % 12].padEnd(2)}${Math.floor(key / 12) - 1}`;
const isBlackKey = (key) => [1, 3, 6, 8, 10].includes(key % 12);

// The notes of the note events (see Listing: line, tick and data of each),
// paired per track, channel and key first in first out: a note on with a
// velocity starts a note; a note off, or a note on with velocity 0, ends the
// earliest one still sounding there. A note left sounding ends at its
// track's last event (lastTick[track]). Events of no track, and those the
// input cut short (no key or no velocity), make no note.
// Returns the notes as arrays, in the order they start within each track.
export function pairNotes({ noteLine, noteTick, noteData, notes, trackOf, lastTick }) {
  const start = new Int32Array(notes);
  const end = new Int32Array(notes);
  const key = new Uint8Array(notes);
  const channel = new Uint8Array(notes);
  const velocity = new Uint8Array(notes);
  const track = new Int32Array(notes);
  const onLine = new Uint32Array(notes);
  const offLine = new Int32Array(notes);
  const sounding = new Map(); // track, channel and key -> indices of notes still sounding
  let n = 0;
  for (let i = 0; i < notes; ++i) {
    const data = noteData[i];
    const status = data >> 18;
    const k = ((data >> 9) & 0x1ff) - 1;
    const v = (data & 0x1ff) - 1;
    const t = trackOf(noteLine[i]);
    if (t < 0 || k < 0 || k > 127 || v < 0 || v > 127) continue;
    const c = status & 0x0f;
    const where = (t * 16 + c) * 128 + k;
    if (status >> 4 === 0x9 && v > 0) {
      start[n] = noteTick[i];
      end[n] = noteTick[i];
      key[n] = k;
      channel[n] = c;
      velocity[n] = v;
      track[n] = t;
      onLine[n] = noteLine[i];
      offLine[n] = -1;
      let queue = sounding.get(where);
      if (!queue) sounding.set(where, (queue = []));
      queue.push(n++);
    } else {
      const queue = sounding.get(where);
      if (!queue || queue.length === 0) continue; // ends no note
      const at = queue.shift();
      end[at] = noteTick[i];
      offLine[at] = noteLine[i];
    }
  }
  for (const queue of sounding.values()) for (const at of queue) end[at] = Math.max(start[at], lastTick.get(track[at]) ?? start[at]);
  const cut = (a) => a.slice(0, n);
  return { count: n, start: cut(start), end: cut(end), key: cut(key), channel: cut(channel), velocity: cut(velocity), track: cut(track), onLine: cut(onLine), offLine: cut(offLine) };
}

// The columns of the summary: the finest level has this many across the
// whole span, each coarser a quarter as many.
const FINEST = 1 << 14;
const LEVELS = 4;

// The roll of the notes a filter leaves: which notes, their span, their
// keys, and the summary levels. filter: { track, channel } (null: any).
export class Roll {
  constructor(notes, filter, timeEvents, format) {
    this.notes = notes;
    this.filter = filter;
    const keep = new Uint8Array(notes.count);
    let lo = 128;
    let hi = -1;
    let first = Infinity;
    let last = -Infinity;
    let shown = 0;
    for (let i = 0; i < notes.count; ++i) {
      if (filter.track !== null && notes.track[i] !== filter.track) continue;
      if (filter.channel !== null && filter.channel >= 0 && notes.channel[i] !== filter.channel) continue;
      keep[i] = 1;
      ++shown;
      const k = notes.key[i];
      if (k < lo) lo = k;
      if (k > hi) hi = k;
      if (notes.start[i] < first) first = notes.start[i];
      if (notes.end[i] > last) last = notes.end[i];
    }
    this.keep = keep;
    this.shown = shown;
    if (shown === 0) {
      lo = 60;
      hi = 71;
      first = 0;
      last = 0;
    }
    // A few keys of room above and below, an octave at the least.
    this.lo = Math.max(0, lo - 1);
    this.hi = Math.min(127, Math.max(hi + 1, this.lo + 11));
    this.first = Math.min(first, 0);
    this.last = Math.max(last, this.first) + 1; // the span is [first, last)
    // In a file of independent tracks (format 2) each has its own time: only
    // the marks of the track shown.
    this.timeEvents = timeEvents.filter((e) => format !== 2 || filter.track === null || e.track === filter.track);
    this.levels = this.summarise();
  }

  // Level 0: FINEST columns across the span, each 128 cells holding the
  // channel + 1 of a note that sounds there (0: none); drums only where they
  // start. Level j + 1 from level j, four columns in one.
  summarise() {
    const span = this.last - this.first;
    const columns = Math.min(FINEST, span);
    const width = span / columns; // ticks per column
    const cells = new Uint8Array(columns * 128);
    const { start, end, key, channel } = this.notes;
    for (let i = 0; i < this.notes.count; ++i) {
      if (!this.keep[i]) continue;
      const c = channel[i];
      const a = Math.floor((start[i] - this.first) / width);
      const b = c === DRUM_CHANNEL ? a : Math.min(columns - 1, Math.max(a, Math.ceil((end[i] - this.first) / width) - 1));
      for (let x = a; x <= b; ++x) cells[x * 128 + key[i]] = c + 1;
    }
    const levels = [{ columns, width, cells }];
    for (let j = 1; j < LEVELS && levels[j - 1].columns >= 4; ++j) {
      const below = levels[j - 1];
      const n = Math.ceil(below.columns / 4);
      const merged = new Uint8Array(n * 128);
      for (let x = 0; x < below.columns; ++x) {
        const to = (x >> 2) * 128;
        const from = x * 128;
        for (let k = 0; k < 128; ++k) if (below.cells[from + k]) merged[to + k] = below.cells[from + k];
      }
      levels.push({ columns: n, width: below.width * 4, cells: merged });
    }
    return levels;
  }

  // Where a view [t0, t1) of width w and height h puts things.
  geometry(t0, t1, w, h) {
    const rows = this.hi - this.lo + 1;
    return {
      t0,
      t1,
      width: w,
      height: h,
      top: TOP,
      lo: this.lo,
      hi: this.hi,
      rowHeight: (h - TOP) / rows,
      x: (tick) => Math.floor(((tick - t0) * w) / (t1 - t0)),
      y: (k) => TOP + Math.floor((this.hi - k) * ((h - TOP) / rows)),
    };
  }

  // The picture of [t0, t1) in w by h pixels, RGBA.
  draw(t0, t1, w, h, barTicks) {
    const pixels = new Uint8ClampedArray(w * h * 4);
    const g = this.geometry(t0, t1, w, h);
    const fill = (x0, y0, x1, y1, [r, gr, b]) => {
      x0 = Math.max(0, x0);
      y0 = Math.max(0, y0);
      x1 = Math.min(w, x1);
      y1 = Math.min(h, y1);
      for (let y = y0; y < y1; ++y) {
        let p = (y * w + x0) * 4;
        for (let x = x0; x < x1; ++x, p += 4) {
          pixels[p] = r;
          pixels[p + 1] = gr;
          pixels[p + 2] = b;
          pixels[p + 3] = 255;
        }
      }
    };
    fill(0, 0, w, h, BACKGROUND);
    fill(0, 0, w, TOP, STRIP);
    for (let k = this.lo; k <= this.hi; ++k) if (isBlackKey(k)) fill(0, g.y(k), w, g.y(k - 1), BLACK_KEY_ROW);
    for (const tick of barTicks) {
      const x = g.x(tick);
      fill(x, TOP, x + 1, h, BAR_LINE);
    }
    const ticksPerPixel = (t1 - t0) / w;
    const finest = this.levels[0];
    if (ticksPerPixel < finest.width * 2) this.drawNotes(g, fill);
    else this.drawColumns(g, fill, ticksPerPixel);
    for (const e of this.timeEvents) {
      const x = g.x(e.tick);
      if (x < -3 || x > w + 3) continue;
      if (e.tempo !== undefined) fill(x - 1, 1, x + 2, 7, TEMPO_MARK);
      else fill(x - 1, 7, x + 2, TOP - 1, SIGNATURE_MARK);
    }
    return { pixels, geometry: { t0, t1, width: w, height: h, top: TOP, lo: this.lo, hi: this.hi, rowHeight: g.rowHeight } };
  }

  // Each note in view, a bar from its start to its end (at least a pixel),
  // a drum a mark three pixels wide at its start.
  drawNotes(g, fill) {
    const { start, end, key, channel } = this.notes;
    for (let i = 0; i < this.notes.count; ++i) {
      if (!this.keep[i] || end[i] < g.t0 || start[i] >= g.t1) continue;
      const c = channel[i];
      const y0 = g.y(key[i]);
      const y1 = Math.max(y0 + 1, g.y(key[i] - 1));
      const x0 = g.x(start[i]);
      if (c === DRUM_CHANNEL) fill(x0 - 1, y0, x0 + 2, y1, PALETTE[c]);
      else fill(x0, y0, Math.max(x0 + 1, g.x(end[i])), y1, PALETTE[c]);
    }
  }

  // From the summary: the coarsest level whose columns are no wider than a
  // quarter of a pixel (a note shows no further than that past its end),
  // each pixel the cells of the columns it covers.
  drawColumns(g, fill, ticksPerPixel) {
    let level = this.levels[0];
    for (const l of this.levels) if (l.width * 4 <= ticksPerPixel) level = l;
    const { columns, width, cells } = level;
    for (let x = 0; x < g.width; ++x) {
      const from = Math.max(0, Math.floor((g.t0 + x * ticksPerPixel - this.first) / width));
      const to = Math.min(columns, Math.ceil((g.t0 + (x + 1) * ticksPerPixel - this.first) / width));
      for (let k = this.lo; k <= this.hi; ++k) {
        let c = 0;
        for (let col = from; col < to && c === 0; ++col) c = cells[col * 128 + k];
        if (c === 0) continue;
        const y0 = g.y(k);
        fill(x, y0, x + 1, Math.max(y0 + 1, g.y(k - 1)), PALETTE[c - 1]);
      }
    }
  }

  // The note under pixel (x, y) of a view, or the tempo or signature mark
  // there: { note: index } or { timeEvent }, or null.
  at(t0, t1, w, h, x, y) {
    const g = this.geometry(t0, t1, w, h);
    const tick = t0 + ((x + 0.5) * (t1 - t0)) / w;
    const slack = (3 * (t1 - t0)) / w; // three pixels of time
    if (y < TOP) {
      let best = null;
      for (const e of this.timeEvents) {
        const d = Math.abs(e.tick - tick);
        const band = e.tempo !== undefined ? y < 7 : y >= 7;
        if (band && d <= slack && (best === null || d < Math.abs(best.tick - tick))) best = e;
      }
      return best ? { timeEvent: best } : null;
    }
    const k = this.hi - Math.floor((y - TOP) / g.rowHeight);
    const { start, end, key, channel } = this.notes;
    let found = -1;
    for (let i = 0; i < this.notes.count; ++i) {
      if (!this.keep[i] || key[i] !== k) continue;
      const hit = channel[i] === DRUM_CHANNEL ? Math.abs(start[i] - tick) <= slack : start[i] <= tick + slack / 3 && tick < Math.max(end[i], start[i] + slack / 3);
      if (hit && (found < 0 || start[i] >= start[found])) found = i;
    }
    return found < 0 ? null : { note: found };
  }
}

// The ticks where bars begin in [t0, t1), from the time signatures (4/4 until
// the first), with `division` ticks in a quarter note; none where bars would
// be closer than minGap ticks, or where the division is 0 (none in ticks
// per quarter note). The signatures are those the module's marks give,
// which are the ones that count for the bars.
export function barTicks(signatures, division, t0, t1, minGap) {
  if (!(division > 0)) return [];
  const out = [];
  const list = signatures.filter((e) => e.tick >= 0).sort((a, b) => a.tick - b.tick);
  let at = 0;
  let bar = 4 * division;
  let next = 0;
  while (next < list.length && list[next].tick <= 0) {
    bar = barLength(list[next++], division);
  }
  while (at < t1 && out.length < 4096) {
    if (next < list.length && list[next].tick <= at) {
      bar = barLength(list[next++], division);
      continue;
    }
    if (bar < minGap || bar <= 0) {
      // Too close to draw: on to the next signature, if any.
      if (next >= list.length) break;
      at = list[next].tick;
      continue;
    }
    if (at >= t0) out.push(at);
    let step = at + bar;
    if (next < list.length && list[next].tick < step) step = list[next].tick;
    at = step;
  }
  return out;
}

const barLength = (s, division) => (s.numerator * 4 * division) / 2 ** s.power;

// Milliseconds from the start of ticks, rounded half up as the /s column
// rounds them, from the tempos (4 change points in microseconds per quarter note, 500000
// until the first) and a division in ticks per quarter note.
export function tickToMs(tempos, division) {
  // Entries at negative ticks are none; of several at one tick the last in
  // file order holds (the sort keeps their order).
  const points = tempos.filter((e) => e.tick >= 0).sort((a, b) => a.tick - b.tick);
  // The microseconds times division up to each point, as BigInt: exact.
  const at = [];
  let units = 0n;
  let tick = 0;
  let tempo = 500000n;
  for (const p of points) {
    units += BigInt(Math.max(0, p.tick - tick)) * tempo;
    tick = Math.max(tick, p.tick);
    tempo = BigInt(p.tempo);
    at.push({ tick, units, tempo });
  }
  const d = BigInt(division * 1000);
  return (t) => {
    let lo = 0;
    let hi = at.length;
    while (lo < hi) {
      const mid = (lo + hi) >> 1;
      if (at[mid].tick <= t) lo = mid + 1;
      else hi = mid;
    }
    const base = lo === 0 ? { tick: 0, units: 0n, tempo: 500000n } : at[lo - 1];
    return Number((base.units + BigInt(t - base.tick) * base.tempo + d / 2n) / d);
  };
}


// The bar:beat:tick of a tick as the /b column writes it ("3:02:120"),
// bars and beats from 1: 4/4 until the first signature (of the marks', which
// count for the bars), each one starting a new bar at its tick (a bar it
// cuts short still counts); "-" for a negative tick or a division of 0.
export function barBeatTick(signatures, division, tick) {
  if (!(division > 0) || tick < 0) return '-';
  const list = signatures.filter((e) => e.tick >= 0).sort((a, b) => a.tick - b.tick);
  let start = 0;
  let beat = division;
  let bar = 4 * division;
  let bars = 0;
  for (const s of list) {
    if (s.tick > tick) break;
    bars += Math.ceil((s.tick - start) / bar);
    start = s.tick;
    beat = (4 * division) / 2 ** s.power;
    bar = s.numerator * beat;
  }
  const into = tick - start;
  const pad = (n, w) => String(n).padStart(w, '0');
  return `${bars + Math.floor(into / bar) + 1}:${pad(Math.floor((into % bar) / beat) + 1, 2)}:${pad((into % bar) % beat, 3)}`;
}
