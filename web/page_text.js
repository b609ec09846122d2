// What the page writes, apart from the listing itself: counts, the search
// count, download names, the marks of a search in a line, the filter of the
// kind boxes, what a drop leaves out, the summary's rows and the problems.

import { minutesSecondsMs, number } from './page_numbers.js';

// "1 line", "174,762 lines".
export const lineCount = (n) => `${number(n)} ${n === 1 ? 'line' : 'lines'}`;

// The search count at a match: "3 of 174,762 lines" (index from 0).
export const matchCount = (index, count) => `${number(index + 1)} of ${lineCount(count)}`;

// The status line of a listing: the file's name and size, the listing's
// lines, and how the listing ended: "demo.mid: 322 bytes, 64 lines, read to
// the end", or the failure message that ends it.
export const listedText = (name, { size, lines, status, failure }) =>
  `${name}: ${plural(size, 'byte')}, ${lineCount(lines)}, ${status === 0 ? 'read to the end' : `stopped: ${failure ?? `status ${status}`}`}`;

// The digits of the widest line number of a listing of `lines` lines, the
// width of the line number column from the first line on.
export const numberDigits = (lines) => String(Math.max(1, lines)).length;

// The name of a download: the file's name, then the time mode, the columns
// shown and the charset, as the switches stand on the command line:
// song.mid.txt, song.mid.total.txt, song.mid.seconds.bars.utf8.txt,
// song.mid.total.seconds.bars.utf8.txt.
export const downloadName = (name, { total = false, seconds = false, bars = false }, utf8) =>
  `${name}${total ? '.total' : ''}${seconds ? '.seconds' : ''}${bars ? '.bars' : ''}${utf8 ? '.utf8' : ''}.txt`;
// The records of `smfscan /j`, JSON Lines: one name whatever the time mode.
export const recordsName = (name) => `${name}.jsonl`;
// The notes of `smfscan /n`, JSON Lines.
export const notesName = (name) => `${name}.notes.jsonl`;

// A file name in a shell command: quoted where it holds more than letters,
// digits and . _ - (a quote inside closed, escaped and opened again).
const shellWord = (word) => (/^[\w.-]+$/.test(word) ? word : `'${word.replace(/'/g, `'\\''`)}'`);

// What the page says of a download too large for the browser, before any of
// it is saved: what it is, its size, the most a download may hold (null: the
// browser refused to hold it), and the command line that writes it.
// charset: 'json' for the records, 'notes' for the notes, 'utf8' or
// 'cp932' for the listing.
export function tooLargeText(name, time, charset, size, limit) {
  const lines = { json: ['The JSON records', '/j', recordsName(name)], notes: ['The notes', '/n', notesName(name)] }[charset];
  const what = lines ? `${lines[0]} of ${name} are` : `The ${charset === 'utf8' ? 'UTF-8 ' : ''}listing of ${name} is`;
  const switches = lines ? [lines[1]] : [time.total ? '/t' : null, time.seconds ? '/s' : null, time.bars ? '/b' : null, charset === 'utf8' ? '/u' : null].filter(Boolean);
  const saved = lines ? lines[2] : downloadName(name, time, charset === 'utf8');
  const room = limit === null ? 'more than this browser could hold for a download' : `more than one download of this browser holds (${number(limit)} bytes)`;
  return `${what} ${number(size)} bytes, ${room}: the command line writes ${lines ? 'them' : 'it'}, smfscan ${[...switches, shellWord(name)].join(' ')} > ${shellWord(saved)}`;
}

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

// The filter's kinds from the kind boxes ({ value, checked }, one a kind of
// the module's EVENT_KINDS, its value the kind's number from 1): null when
// every box is ticked (no filter), else a bit per kind ticked and bit 0, the
// lines that are no event.
export function kindFilter(boxes) {
  if (boxes.every((box) => box.checked)) return null;
  let kinds = 1;
  for (const box of boxes) if (box.checked) kinds |= 1 << Number(box.value);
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
// array), from the figures of `smfscan /i` (the module's summary view).
const FORMATS = ['one track', 'tracks played together', 'independent tracks'];
const plural = (n, one, many = `${one}s`) => `${number(n)} ${n === 1 ? one : many}`;
const hexChannel = (c) => `ch=${c.toString(16)}`;

// The summary's warnings in plain words, by their code: a count n of the
// faults the check view names one by one (see the README's Checking files),
// but for track_cut, the number of the track the input ended in, and debris,
// the bytes; f the figures.
const WARNING_TEXTS = {
  not_midi: () => 'no MIDI header where one must be: this is no MIDI file',
  header_short: () => 'the header chunk is shorter than 6 bytes',
  header_length: () => 'the header chunk is not 6 bytes long',
  format_unknown: () => 'the format is none of 0, 1 and 2',
  format0_tracks: () => 'format 0, but other than one track announced',
  division_zero: () => 'a division of 0: no time at all',
  smpte_rate: () => 'an SMPTE division of no rate of 24, 25, 29 or 30, or of 0 ticks per frame',
  tracks_missing: (n, f) => `${number(n)} of the ${number(f.tracks)} tracks the header announces ${n === 1 ? 'is' : 'are'} missing`,
  tracks_extra: (n, f) => `${plural(n, 'track comes', 'tracks come')} after the ${number(f.tracks)} the header announces`,
  track_cut: (n) => `the file ends inside track ${n}`,
  event_past_chunk: (n) => `${plural(n, 'event runs', 'events run')} past the end of its track chunk: the chunk's length is wrong`,
  end_of_track_missing: (n) => `${plural(n, 'track has', 'tracks have')} no End of Track at its end`,
  events_after_end_of_track: (n) => `${plural(n, 'track chunk holds', 'track chunks hold')} events after the End of Track`,
  data_byte_high: (n) => `${plural(n, 'channel message has', 'channel messages have')} a data byte of x80 or more`,
  running_status_error: (n) => `${plural(n, 'data byte')} where no running status holds`,
  undefined_status: (n) => `${plural(n, 'undefined status byte')} (F4, F9, FD)`,
  varlen_long: (n) => `${plural(n, 'variable-length number')} of more than 4 bytes`,
  meta_length: (n) => `${plural(n, 'meta event')} of a fixed length with another`,
  key_signature: (n) => `${plural(n, 'key signature')} out of its range`,
  smpte_offset: (n) => `${plural(n, 'SMPTE offset')} out of its range`,
  time_signature: (n) => `${plural(n, 'time signature')} with a numerator of 0`,
  tempo_zero: (n) => `${plural(n, 'tempo')} of 0 microseconds a quarter note`,
  roland_checksum: (n) => `${plural(n, 'Roland message')} with a wrong checksum, which a Roland module ignores`,
  note_unterminated: (n) => `${plural(n, 'note is', 'notes are')} never ended (drawn to the end of ${n === 1 ? 'its' : 'their'} track)`,
  note_off_unmatched: (n) => `${plural(n, 'note-off')} with no note sounding`,
  unknown_chunks: (n) => `${plural(n, 'chunk')} of a type the reader does not know, shown and passed over`,
  debris: (n) => `${plural(n, 'byte')} after the last track, read as debris`,
  system_message: (n) => `${plural(n, 'system common or real-time message')} inside tracks`,
  sysex_unterminated: (n) => `${plural(n, 'system exclusive message does', 'system exclusive messages do')} not end in F7`,
  riff_size: () => 'the RIFF wrapper\'s sizes do not fit the file',
  riff_chunks: (n) => `${plural(n, 'RIFF chunk')} besides the MIDI data (such as INFO texts)`,
};
// A warning of the summary in plain words (a code the page has no words
// for as it is, with its count).
const warningText = (code, n, f) => (Object.hasOwn(WARNING_TEXTS, code) ? WARNING_TEXTS[code](n, f) : `${code}: ${n}`);

export function summaryRows(f) {
  const container = f.container === 'riff' ? 'in a RIFF (RMID) container' : f.container === 'smf' ? 'a Standard MIDI File' : 'no MIDI header found';
  let division = 'unknown';
  if (f.division !== null && f.smpte) division = `SMPTE: ${256 - ((f.division >> 8) & 0xff)} frames per second, ${f.division & 0xff} ticks per frame`;
  else if (f.division !== null) division = `${f.division} ticks per quarter note`;
  const ticks = f.ticks === null ? '' : `, ${plural(f.ticks, 'tick')}`;
  const programs = Object.entries(f.programs).map(([c, p]) => `${hexChannel(Number(c))}: ${p.join(', ')}`);
  let tempos = 'none (120 beats per minute)';
  if (f.tempos > 0 && f.bpm === null) tempos = `${number(f.tempos)}, all of tempo 0`;
  else if (f.tempos > 0 && f.bpm[1] === f.bpm[2]) tempos = `${number(f.tempos)}: ${f.bpm[0]} beats per minute`;
  else if (f.tempos > 0) tempos = `${number(f.tempos)}: first ${f.bpm[0]}, lowest ${f.bpm[1]}, highest ${f.bpm[2]} beats per minute`;
  const warnings = Object.entries(f.warnings).map(([code, n]) => warningText(code, n, f));
  if (f.failure !== null) warnings.push(`the listing stopped: ${f.failure.replace(/^smfscan:/, '')}`);
  return [
    ['File', `${f.size === null ? 'unread' : plural(f.size, 'byte')}, ${container}`],
    ['Format', f.format === null ? 'unknown' : `${f.format} (${FORMATS[f.format] ?? 'not a known format'})`],
    ['Tracks', f.tracks === null ? 'unknown' : f.tracks_read === f.tracks ? number(f.tracks) : `${number(f.tracks)} announced, ${number(f.tracks_read)} read`],
    ['Division', division],
    ['Length', f.ms === null ? `not in seconds${ticks}` : `${minutesSecondsMs(f.ms)} (minutes:seconds)${ticks}`],
    ['Events', `${number(f.events)}, of them ${plural(f.notes, 'note')}`],
    ['Channels', f.channels.length === 0 ? 'none' : `${f.channels.map(hexChannel).join(', ')}${f.drums ? ' (drums on ch=9)' : ''}`],
    ['Programs', programs.length === 0 ? 'none chosen' : programs],
    ['Tempos', tempos],
    ['Time signatures', f.time_signatures.length === 0 ? 'none (4/4)' : f.time_signatures.join(', ')],
    ['Key signatures', f.key_signatures.length === 0 ? 'none' : f.key_signatures.join(', ')],
    ['Texts', `${plural(f.texts, 'text')}, ${plural(f.lyrics, 'lyric')}, ${plural(f.sysex, 'system exclusive message')}`],
    ['Warnings', warnings.length === 0 ? 'none' : warnings],
  ];
}

// The faults of the Problems panel, grouped: the errors, then the warnings,
// each in the order of their lines (faults: { line, level, ... } each, in
// that order).
export const faultGroups = (faults) => [
  { level: 'error', title: 'Errors', faults: faults.filter((f) => f.level === 'error') },
  { level: 'warning', title: 'Warnings', faults: faults.filter((f) => f.level !== 'error') },
];

// The Problems button's label: how many faults the file has.
export const problemsLabel = (faults) => (faults.length === 0 ? 'No problems' : `Problems (${number(faults.length)})`);

// A fault as the panel lists it: its line (from 1) and its message.
export const faultText = (f) => `line ${number(f.line + 1)}: ${f.message}`;
