// What the page and its worker both write: counts, times in minutes and
// seconds, and the numbers of the kinds of event lines.

// A count as the page writes every number: 174,762.
export const number = (n) => n.toLocaleString('en');

// The number of a kind of event line the module names ('meta') as the
// listing and the filters number the kinds: its place in EVENT_KINDS from 1
// on, 0 being the lines that are no event.
export const kindOf = (eventKinds, name) => {
  const i = eventKinds.indexOf(name);
  if (i < 0) throw new Error(`the module names no event kind ${name}`);
  return i + 1;
};

// Milliseconds as the /s column writes them: 125000 is "2:05.000".
export const minutesSecondsMs = (ms) =>
  `${Math.floor(ms / 60000)}:${String(Math.floor(ms / 1000) % 60).padStart(2, '0')}.${String(ms % 1000).padStart(3, '0')}`;
