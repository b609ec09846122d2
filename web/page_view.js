// The page's arithmetic of the roll's view, apart from the page itself so
// that the unit tests reach it: zooming about a tick, panning, keeping a
// view inside the file's span, and where the key names and bar numbers
// stand beside the picture.

// The least view of the roll, in ticks.
export const LEAST_VIEW = 8;

// The view [t0, t1] of a roll whose span is [first, last], kept inside the
// span and at least LEAST_VIEW ticks wide (the whole span when that is
// less): { t0, t1 }, or null for the whole span.
export function rollView(first, last, t0, t1) {
  const span = last - first;
  const width = Math.max(LEAST_VIEW, Math.min(span, t1 - t0));
  if (width >= span) return null;
  const from = Math.max(first, Math.min(last - width, t0));
  return { t0: from, t1: from + width };
}

// The view [t0, t1) zoomed by `factor` (below 1: in) about the tick `at`,
// which stays where it was on the screen.
export const zoomedView = (t0, t1, factor, at) => [at - (at - t0) * factor, at + (t1 - at) * factor];

// The view [t0, t1) moved by `fraction` of its width (below 0: earlier).
export const pannedView = (t0, t1, fraction) => [t0 + (t1 - t0) * fraction, t1 + (t1 - t0) * fraction];

// The key at pixel row y of a picture of the roll (its geometry g: top,
// height, lo, hi, rowHeight), as the roll finds the note under the pointer;
// null above the keys or below them.
export function keyAt(g, y) {
  if (y < g.top || y >= g.height) return null;
  const key = g.hi - Math.floor((y - g.top) / g.rowHeight);
  return key >= g.lo && key <= g.hi ? key : null;
}

// The middle of key k's row, in pixels from the picture's top.
export const keyMiddle = (g, key) => g.top + (g.hi - key + 0.5) * g.rowHeight;

// The keys named down the roll's left edge: every C in view (key % 12 is
// 0), { key, y } each, y the middle of its row.
export function keyLabels(g) {
  const labels = [];
  for (let key = g.lo + ((12 - (g.lo % 12)) % 12); key <= g.hi; key += 12) labels.push({ key, y: keyMiddle(g, key) });
  return labels;
}

// The bar numbers along the roll's top (barNumbers: { tick, number } each,
// in order), { number, x } each at the pixel where its bar begins, each at
// least `spacing` pixels after the one before (a bar that a signature cut
// short may come too close).
export function barLabels(bars, g, spacing) {
  const labels = [];
  let last = -Infinity;
  for (const { tick, number } of bars) {
    const x = Math.floor(((tick - g.t0) * g.width) / (g.t1 - g.t0));
    if (x - last < spacing) continue;
    labels.push({ number, x });
    last = x;
  }
  return labels;
}
