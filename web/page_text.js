// What the page writes, apart from the listing itself: counts, the search
// count, download names, the marks of a search in a line, the filter of the
// kind boxes and what a drop leaves out.

// A count as the page writes every number: 174,762.
export const number = (n) => n.toLocaleString('en');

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

// A file name in a shell command: quoted where it holds more than letters,
// digits and . _ - (a quote inside closed, escaped and opened again).
const shellWord = (word) => (/^[\w.-]+$/.test(word) ? word : `'${word.replace(/'/g, `'\\''`)}'`);

// What the page says of a download too large for the browser, before any of
// it is saved: what it is, its size, the most a download may hold (null: the
// browser refused to hold it), and the command line that writes it.
// charset: 'json' for the records, 'utf8' or 'cp932' for the listing.
export function tooLargeText(name, time, charset, size, limit) {
  const json = charset === 'json';
  const what = json ? `The JSON records of ${name} are` : `The ${charset === 'utf8' ? 'UTF-8 ' : ''}listing of ${name} is`;
  const switches = json ? ['/j'] : [time.total ? '/t' : null, time.seconds ? '/s' : null, time.bars ? '/b' : null, charset === 'utf8' ? '/u' : null].filter(Boolean);
  const saved = json ? recordsName(name) : downloadName(name, time, charset === 'utf8');
  const room = limit === null ? 'more than this browser could hold for a download' : `more than one download of this browser holds (${number(limit)} bytes)`;
  return `${what} ${number(size)} bytes, ${room}: the command line writes ${json ? 'them' : 'it'}, smfscan ${[...switches, shellWord(name)].join(' ')} > ${shellWord(saved)}`;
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

// The number of a kind of event line the module names ('meta') as the
// listing and the filters number the kinds: its place in EVENT_KINDS from 1
// on, 0 being the lines that are no event.
export const kindOf = (eventKinds, name) => {
  const i = eventKinds.indexOf(name);
  if (i < 0) throw new Error(`the module names no event kind ${name}`);
  return i + 1;
};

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
// array), from the figures of `smfscan /i` (the module's summary view) and
// the roll's count of notes never ended.
const FORMATS = ['one track', 'tracks played together', 'independent tracks'];
const plural = (n, one, many = `${one}s`) => `${number(n)} ${n === 1 ? one : many}`;
const hexChannel = (c) => `ch=${c.toString(16)}`;

// A warning of the summary in plain words.
function warningText(code, n, f) {
  switch (code) {
    case 'track_cut':
      return `the file ends inside track ${n}`;
    case 'tracks_missing':
      return `${number(n)} of the ${number(f.tracks)} tracks the header announces ${n === 1 ? 'is' : 'are'} missing`;
    case 'tracks_extra':
      return `${plural(n, 'track comes', 'tracks come')} after the ${number(f.tracks)} the header announces`;
    case 'debris':
      return `${plural(n, 'byte')} after the last track, read as debris`;
    case 'running_status_error':
      return `${plural(n, 'data byte')} where no running status holds`;
    case 'undefined_status':
      return `${plural(n, 'undefined status byte')} (F4, F9, FD)`;
    case 'unknown_chunks':
      return `${plural(n, 'chunk')} of a type the reader does not know, shown and passed over`;
    case 'riff_chunks':
      return `${plural(n, 'RIFF chunk')} besides the MIDI data (such as INFO texts)`;
    case 'header_short':
      return 'the header chunk is shorter than 6 bytes';
    case 'end_of_track_missing':
      return `${plural(n, 'track has', 'tracks have')} no End of Track at its end`;
    case 'note_unterminated':
      return `${plural(n, 'note is', 'notes are')} never ended (drawn to the end of ${n === 1 ? 'its' : 'their'} track)`;
    case 'note_off_unmatched':
      return `${plural(n, 'note-off')} with no note sounding`;
    default:
      return `${code}: ${n}`;
  }
}

export function summaryRows(f, hanging = 0) {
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
  // The summary counts the notes never ended by the one pairing; the roll's
  // own count is for a summary without that code.
  if (hanging > 0 && !('note_unterminated' in f.warnings)) warnings.push(`${plural(hanging, 'note is', 'notes are')} never ended (drawn to the end of ${hanging === 1 ? 'its' : 'their'} track)`);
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

// Milliseconds as the /s column writes them: 125000 is "2:05.000".
export const minutesSecondsMs = (ms) =>
  `${Math.floor(ms / 60000)}:${String(Math.floor(ms / 1000) % 60).padStart(2, '0')}.${String(ms % 1000).padStart(3, '0')}`;
