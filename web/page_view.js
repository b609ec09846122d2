// The page's arithmetic of the roll's view, apart from the page itself so
// that the unit tests reach it: zooming about a tick, panning, and keeping a
// view inside the file's span.

// The least view of the roll, in ticks.
export const LEAST_VIEW = 8;

// The view [t0, t1) of a roll whose span is [first, last), kept inside the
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
