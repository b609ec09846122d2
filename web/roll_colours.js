// What the roll draws with, for the worker that draws it (roll.js) and the
// page that names it (the legend, the key names): the colours, the drums'
// channel and the keys' names.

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

// The picture's own colours: its ground, the rows of the black keys, the bar
// lines, the marks along the top (tempos, time signatures, the faults by
// their level) and the strip they stand in.
export const BACKGROUND = [0xff, 0xff, 0xff];
export const BLACK_KEY_ROW = [0xf1, 0xf3, 0xf6];
export const BAR_LINE = [0xd5, 0xd9, 0xe0];
export const TEMPO_MARK = [0xb3, 0x26, 0x1e];
export const SIGNATURE_MARK = [0x1f, 0x4e, 0x9a];
export const FAULT_MARKS = { error: [0xc2, 0x18, 0x5b], warning: [0x9a, 0x67, 0x00] };
export const STRIP = [0xf7, 0xf7, 0xf7];

const PITCHES = ['C', 'C#', 'D', 'D#', 'E', 'F', 'F#', 'G', 'G#', 'A', 'A#', 'B'];
// A key as the listing names it: 60 is "C 4", 66 "F#4".
export const keyName = (key) => `${PITCHES[key % 12].padEnd(2)}${Math.floor(key / 12) - 1}`;
