// The piano roll as the worker keeps it: the notes of the module's one
// pairing (Notes, listing.js), a summary of them in pixel-sized columns at a
// few resolutions, and the picture of any stretch of time drawn from the one
// or the other into an RGBA buffer for the page's canvas, with the tempos,
// time signatures and faults along the top. The page never holds the notes:
// it asks for pictures, and for what lies under the pointer.

import { BACKGROUND, BAR_LINE, BLACK_KEY_ROW, DRUM_CHANNEL, FAULT_MARKS, PALETTE, SIGNATURE_MARK, STRIP, TEMPO_MARK } from './roll_colours.js';

// The strip along the top, in pixels: three bands, tempos (rows 1 to 6),
// time signatures (8 to 13) and faults (15 to 20).
export const TOP = 21;
const BANDS = [
  [0, 7],
  [7, 14],
  [14, TOP],
];
// A drum's mark is this wide, in pixels, at every zoom, and at least this
// tall (or a key's row, when that is taller).
export const DRUM_MARK = 5;

const isBlackKey = (key) => [1, 3, 6, 8, 10].includes(key % 12);

// The columns of the summary: the finest level has this many across the
// whole span, each coarser a quarter as many.
const FINEST = 1 << 14;
const LEVELS = 4;

// The roll of the notes a filter leaves: which notes, their span, their
// keys, and the summary levels. filter: { track, channel } (null: any).
// The span runs from tick 0 to `end`, the last event of what is shown (of
// the whole file, or of the one sequence shown of a format-2 file), so that
// the marks after the last note are in it; a file of no events spans a tick.
// timeEvents: the tempos and signatures of the marks; faults: { tick,
// track, level, line, text } each; format: the header's.
export class Roll {
  constructor(notes, filter, { timeEvents = [], faults = [], format = 1, end = 0 } = {}) {
    this.notes = notes;
    this.filter = filter;
    const keep = new Uint8Array(notes.count);
    let lo = 128;
    let hi = -1;
    let first = 0;
    let last = end;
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
    }
    // A few keys of room above and below, an octave at the least.
    this.lo = Math.max(0, lo - 1);
    this.hi = Math.min(127, Math.max(hi + 1, this.lo + 11));
    this.first = first;
    this.last = Math.max(last, first + 1);
    // In a file of independent tracks (format 2) each has its own time: only
    // the marks of the track shown. A fault is its track's.
    this.timeEvents = timeEvents.filter((e) => format !== 2 || filter.track === null || e.track === filter.track);
    this.faults = faults.filter((f) => filter.track === null || f.track === filter.track);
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
    const column = (tick) => Math.min(columns - 1, Math.floor((tick - this.first) / width));
    for (let i = 0; i < this.notes.count; ++i) {
      if (!this.keep[i]) continue;
      const c = channel[i];
      const a = column(start[i]);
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

  // Where a view [t0, t1] of width w and height h puts things: t0 at the
  // left edge, t1 at the right one.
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

  // The picture of [t0, t1] in w by h pixels, RGBA, with bar lines at the
  // ticks of barTicks.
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
    // The marks along the top, kept whole inside the picture: one at the
    // span's last tick stands against the right edge.
    const mark = (tick, [y0, y1], colour, half) => {
      const x = g.x(tick);
      if (x < -half || x > w + half) return;
      const at = Math.max(half, Math.min(w - 1 - half, x));
      fill(at - half, y0 + 1, at + half + 1, y1, colour);
    };
    for (const e of this.timeEvents) mark(e.tick, e.tempo !== undefined ? BANDS[0] : BANDS[1], e.tempo !== undefined ? TEMPO_MARK : SIGNATURE_MARK, 1);
    for (const f of this.faults) mark(f.tick, BANDS[2], FAULT_MARKS[f.level], 2);
    return { pixels, geometry: { t0, t1, width: w, height: h, top: TOP, lo: this.lo, hi: this.hi, rowHeight: g.rowHeight } };
  }

  // A drum's mark at pixel x of key k's row: DRUM_MARK pixels wide about x,
  // as tall as the row and DRUM_MARK pixels at the least, kept inside the
  // picture.
  drumMark(g, fill, x, k, colour) {
    const half = DRUM_MARK >> 1;
    const at = Math.max(half, Math.min(g.width - 1 - half, x));
    let y0 = g.y(k);
    let y1 = Math.max(y0 + 1, g.y(k - 1));
    if (y1 - y0 < DRUM_MARK) {
      y0 = Math.floor((y0 + y1 - DRUM_MARK) / 2);
      y1 = y0 + DRUM_MARK;
    }
    fill(at - half, y0, at + half + 1, y1, colour);
  }

  // Each note in view, a bar from its start to its end (at least a pixel),
  // a drum a mark about its start.
  drawNotes(g, fill) {
    const { start, end, key, channel } = this.notes;
    for (let i = 0; i < this.notes.count; ++i) {
      if (!this.keep[i] || end[i] < g.t0 || start[i] > g.t1) continue;
      const c = channel[i];
      const x0 = Math.min(g.width - 1, g.x(start[i]));
      if (c === DRUM_CHANNEL) {
        this.drumMark(g, fill, x0, key[i], PALETTE[c]);
        continue;
      }
      const y0 = g.y(key[i]);
      const y1 = Math.max(y0 + 1, g.y(key[i] - 1));
      fill(x0, y0, Math.max(x0 + 1, g.x(end[i])), y1, PALETTE[c]);
    }
  }

  // From the summary: the coarsest level whose columns are no wider than a
  // quarter of a pixel (a note shows no further than that past its end),
  // each pixel the cells of the columns it covers; a drum's cell as a drum's
  // mark.
  drawColumns(g, fill, ticksPerPixel) {
    let level = this.levels[0];
    for (const l of this.levels) if (l.width * 4 <= ticksPerPixel) level = l;
    const { columns, width, cells } = level;
    const drums = [];
    for (let x = 0; x < g.width; ++x) {
      const from = Math.max(0, Math.floor((g.t0 + x * ticksPerPixel - this.first) / width));
      const to = Math.min(columns, Math.ceil((g.t0 + (x + 1) * ticksPerPixel - this.first) / width));
      for (let k = this.lo; k <= this.hi; ++k) {
        let c = 0;
        for (let col = from; col < to && c === 0; ++col) c = cells[col * 128 + k];
        if (c === 0) continue;
        if (c - 1 === DRUM_CHANNEL) {
          drums.push(x, k);
          continue;
        }
        const y0 = g.y(k);
        fill(x, y0, x + 1, Math.max(y0 + 1, g.y(k - 1)), PALETTE[c - 1]);
      }
    }
    for (let i = 0; i < drums.length; i += 2) this.drumMark(g, fill, drums[i], drums[i + 1], PALETTE[DRUM_CHANNEL]);
  }

  // The note under pixel (x, y) of a view, or the mark of the strip there:
  // { note: index }, { timeEvent } or { fault }, or null.
  at(t0, t1, w, h, x, y) {
    const g = this.geometry(t0, t1, w, h);
    const tick = t0 + ((x + 0.5) * (t1 - t0)) / w;
    const slack = (3 * (t1 - t0)) / w; // three pixels of time
    if (y < TOP) {
      const band = BANDS.findIndex(([y0, y1]) => y >= y0 && y < y1);
      const marks = band === 2 ? this.faults : this.timeEvents.filter((e) => (e.tempo !== undefined) === (band === 0));
      // A mark kept inside the picture at the right edge is found there too.
      const near = (m) => Math.abs(Math.min(m.tick, t1 - slack / 3) - tick);
      let best = null;
      for (const m of marks) if (near(m) <= slack && (best === null || near(m) < near(best))) best = m;
      if (best === null) return null;
      return band === 2 ? { fault: best } : { timeEvent: best };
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

// The bars that begin in [t0, t1), { tick, number } each (bars numbered
// from 1 as the /b column numbers them), from the time signatures (4/4
// until the first), with `division` ticks in a quarter note: each signature
// begins a bar at its tick, and a bar it cuts short still counts. Only
// every `stride`th bar (1, 1 + stride, ...); none where bars are shorter
// than minGap ticks (they are counted, not given), nor where the division
// is 0 (none in ticks per quarter note); at most 4096. The signatures are
// those the module's marks give, which are the ones that count for the
// bars.
export function barStarts(signatures, division, t0, t1, minGap = 0, stride = 1) {
  if (!(division > 0)) return [];
  const out = [];
  const list = signatures.filter((e) => e.tick >= 0).sort((a, b) => a.tick - b.tick);
  let at = 0;
  let number = 1;
  let bar = 4 * division;
  let next = 0;
  // From signature to signature: the bars between two are at + i * bar.
  while (at < t1) {
    while (next < list.length && list[next].tick <= at) bar = barLength(list[next++], division);
    const limit = next < list.length ? list[next].tick : Infinity;
    const end = Math.min(limit, t1);
    if (bar >= minGap) {
      let i = Math.max(0, Math.ceil((t0 - at) / bar));
      i += (stride - ((number + i - 1) % stride)) % stride;
      for (; at + i * bar < end; i += stride) {
        if (out.length === 4096) return out;
        out.push({ tick: at + i * bar, number: number + i });
      }
    }
    if (limit === Infinity) break;
    number += Math.ceil((limit - at) / bar);
    at = limit;
  }
  return out;
}

// The ticks alone of the bars that begin in [t0, t1) (see barStarts).
export const barTicks = (signatures, division, t0, t1, minGap) => barStarts(signatures, division, t0, t1, minGap).map((b) => b.tick);

// The bars to number along the top of a view [t0, t1] of `ticksPerPixel`:
// every bar, or every 2nd, 4th, 8th ... (from bar 1), so that the shortest
// bar in view puts its numbers `spacing` pixels apart at the least.
export function barNumbers(signatures, division, t0, t1, ticksPerPixel, spacing) {
  if (!(division > 0)) return [];
  let shortest = 4 * division;
  const list = signatures.filter((e) => e.tick >= 0).sort((a, b) => a.tick - b.tick);
  let current = 4 * division;
  for (const s of list) {
    if (s.tick <= t0) current = barLength(s, division);
    else if (s.tick < t1) shortest = Math.min(shortest, barLength(s, division));
  }
  shortest = Math.min(shortest, current);
  let stride = 1;
  while ((stride * shortest) / ticksPerPixel < spacing && stride < 2 ** 24) stride *= 2;
  return barStarts(signatures, division, t0, t1, 0, stride);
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
