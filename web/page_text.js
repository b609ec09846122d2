// What the page writes, apart from the listing itself: counts, the search
// count, download names, the marks of a search in a line, the filter of the
// kind boxes and what a drop leaves out.

// A count as the page writes every number: 174,762.
export const number = (n) => n.toLocaleString('en');

// "1 line", "174,762 lines".
export const lineCount = (n) => `${number(n)} ${n === 1 ? 'line' : 'lines'}`;

// The search count at a match: "3 of 174,762 lines" (index from 0).
export const matchCount = (index, count) => `${number(index + 1)} of ${lineCount(count)}`;

// The name of a download: the file's name, then the time mode, the columns
// shown and the charset, as the switches stand on the command line:
// song.mid.txt, song.mid.total.txt, song.mid.seconds.bars.utf8.txt,
// song.mid.total.seconds.bars.utf8.txt.
export const downloadName = (name, { total = false, seconds = false, bars = false }, utf8) =>
  `${name}${total ? '.total' : ''}${seconds ? '.seconds' : ''}${bars ? '.bars' : ''}${utf8 ? '.utf8' : ''}.txt`;
// The records of `smfscan /j`, JSON Lines: one name whatever the time mode.
export const recordsName = (name) => `${name}.jsonl`;

// Lower case of the ASCII letters only, so that offsets stay those of the text.
export const asciiLower = (s) => s.replace(/[A-Z]/g, (c) => String.fromCharCode(c.charCodeAt(0) | 0x20));

// Where `query` (ASCII letters already in lower case) stands in `text`,
// letters compared without regard to case: [start, end) pairs, in order, no
// two overlapping; the search goes on right after each match.
export function highlights(text, query) {
  const found = [];
  if (query === '') return found;
  const lower = asciiLower(text);
  for (let i = lower.indexOf(query); i >= 0; i = lower.indexOf(query, i + query.length)) found.push([i, i + query.length]);
  return found;
}

// The filter's bits of kinds from the values of the boxes ticked (1 to 7);
// bit 0, the lines that are no event, is always set.
export function kindBits(ticked) {
  let kinds = 1;
  for (const value of ticked) kinds |= 1 << Number(value);
  return kinds;
}

// What the page says of the files a drop held beside the one it lists,
// null when it held one.
export function dropIgnored(names) {
  if (names.length <= 1) return null;
  const rest = names.slice(1);
  const list = rest.length === 1 ? rest[0] : `${rest.slice(0, -1).join(', ')} and ${rest[rest.length - 1]}`;
  return `one file at a time: ${list} ${rest.length === 1 ? 'was' : 'were'} not listed`;
}

// A track as the Track choice names it: "track 1: Piano", or "track 1"
// where the track has no name.
export const trackLabel = (track, name) => (name ? `track ${track}: ${name}` : `track ${track}`);

// The summary panel's rows, [term, value] (a value of several lines is an
// array), from the worker's figures.
export function summaryRows(f) {
  const division = f.division === null ? 'unknown' : /^\d+$/.test(f.division) ? `${f.division} ticks per quarter note` : f.division;
  const tracks = f.tracks === null ? `${f.found} found` : f.found === f.tracks ? String(f.tracks) : `${f.tracks} announced, ${f.found} found`;
  return [
    ['Format', f.format === null ? 'unknown' : `${f.format} (${['one track', 'tracks played together', 'independent tracks'][f.format] ?? 'not a known format'})`],
    ['Tracks', tracks],
    ['Division', division],
    ['Length', f.length === null ? 'not in seconds (the division is not in ticks per quarter note)' : `${f.length} (minutes:seconds)`],
    ['Notes', number(f.notes)],
    ['Tempos', f.tempos],
    ['Time signatures', f.signatures],
    ['Warnings', f.warnings.length === 0 ? 'none' : f.warnings],
  ];
}
