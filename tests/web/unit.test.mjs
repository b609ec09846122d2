// The page's and the worker's own logic under Node, without a browser or the
// module: the listing kept in arenas small enough that lines, matches and
// search texts cross their edges; search, filters and the walk from match
// to match; the texts the page writes; the roll's notes, pictures, bars and
// milliseconds.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { CHANNEL_MESSAGES, Listing, matchPositions, nextMatch, searchNeedle, viewPosition } from '../../web/listing.js';
import { LEAST_VIEW, barLabels, keyAt, keyLabels, pannedView, rollView, zoomedView } from '../../web/page_view.js';
import { downloadName, dropIgnored, faultGroups, faultText, highlights, kindFilter, lineCount, listedText, matchCount, notesName, numberDigits, problemsLabel, recordsName, summaryRows, tooLargeText, trackLabel } from '../../web/page_text.js';
import { RecordFaults } from '../../web/problems.js';
import { kindOf, minutesSecondsMs } from '../../web/page_numbers.js';
import { DRUM_CHANNEL, FAULT_MARKS, PALETTE, keyName } from '../../web/roll_colours.js';
import { DRUM_MARK, Roll, TOP, barBeatTick, barNumbers, barStarts, barTicks, tickToMs } from '../../web/roll.js';

const utf8 = new TextEncoder();

// A Listing of `lines` (texts without their LF), given to it in blocks of
// `block` bytes, with marks: marks[i] is [kind, channel] of line i
// (kind from 0, as the module's EVENT_KINDS), ['track', n] for a track line,
// or null for a line of no event.
function kept(lines, { arenaBits = 4, block = 7, marks = [] } = {}) {
  const text = utf8.encode(lines.map((l) => `${l}\n`).join(''));
  const listing = new Listing(arenaBits);
  const m = [];
  let at = 0;
  lines.forEach((line, i) => {
    const mark = marks[i];
    if (mark) m.push(at, 0, mark[0] === 'track' ? -1 : mark[0], mark[1]);
    at += utf8.encode(line).length + 1;
  });
  listing.addMarks(Int32Array.from(m));
  for (let from = 0; from < text.length; from += block) listing.append(text.subarray(from, from + block));
  listing.finish();
  return listing;
}

const found = (listing, query) => [...listing.search(searchNeedle(query))].flatMap((hit, line) => (hit ? [line] : []));

test('the lines and their texts, across arena edges and blocks of any size', () => {
  const lines = ['filename=a.mid', '', 'track 0 data length=12', 'ab', 'さくら lyric spans an edge', 'last'];
  for (const arenaBits of [2, 3, 4, 24])
    for (const block of [1, 3, 16, 1000]) {
      const listing = kept(lines, { arenaBits, block });
      assert.equal(listing.lines, lines.length);
      assert.deepEqual(
        lines.map((_, i) => listing.text(i)),
        lines,
        `arenas of ${2 ** arenaBits}, blocks of ${block}`,
      );
    }
});

test('search: ASCII letters in either case, a match anywhere across an arena edge', () => {
  // Arenas of 8 bytes: the line "xxxxxNote On" holds "Note" from byte 5 to 8,
  // which crosses the edge of the first arena after its first three bytes.
  const lines = ['xxxxxNote On', 'NOTE', 'note', 'nOtE off', 'not e', 'NOT', 'tenor', 'x'];
  const cases = [
    ['note', [0, 1, 2, 3]],
    ['NOTE', [0, 1, 2, 3]],
    ['Note On', [0]],
    ['e o', [0, 3]], // across the edge of the second arena
    ['not', [0, 1, 2, 3, 4, 5]],
    ['ot', [0, 1, 2, 3, 4, 5]],
    ['nor', [6]],
    ['x', [0, 7]],
    ['notes', []],
    ['\u3055', []],
  ];
  for (const arenaBits of [3, 2, 24])
    for (const [query, lines_] of cases) assert.deepEqual(found(kept(lines, { arenaBits }), query), lines_, `${query} in arenas of ${2 ** arenaBits}`);
});

test('search: every case of a match that starts at each byte before an edge', () => {
  // The text stands at every offset against arenas of 8 bytes: each way it
  // can be cut by an edge, in upper, lower and mixed case.
  for (const text of ['abcdef', 'ABCDEF', 'aBcDeF', 'ch=9 NT_ON']) {
    for (let pad = 0; pad < 9; ++pad) {
      const listing = kept(['-'.repeat(pad) + text, 'zz'], { arenaBits: 3, block: 5 });
      for (const query of [text.toLowerCase(), text.toUpperCase(), text])
        assert.deepEqual(found(listing, query), [0], `${JSON.stringify(query)} after ${pad} bytes`);
      assert.deepEqual(found(listing, text.toLowerCase() + 'z'), [], `no false match after ${pad}`);
    }
  }
});

test('search: UTF-8 text, and other bytes than ASCII letters, compared as they are', () => {
  const lines = ['lyric  =さくら', 'lyric  =サクラ', 'ch=9 [x]', 'CH=9 {X}'];
  const listing = kept(lines, { arenaBits: 3 });
  assert.deepEqual(found(listing, 'さくら'), [0]);
  assert.deepEqual(found(listing, '[x]'), [2]); // '[' is not '{' in another case
  assert.deepEqual(found(listing, '{x}'), [3]);
  assert.deepEqual(found(listing, ''), []);
  // The first and last letters fold, the bytes beside them do not.
  const edges = kept(['AZ', 'az', '@[', '`{'], { arenaBits: 3 });
  assert.deepEqual(found(edges, 'az'), [0, 1]);
  assert.deepEqual(found(edges, 'AZ'), [0, 1]);
  assert.deepEqual(found(edges, 'z'), [0, 1], 'the last letter first');
  assert.deepEqual(found(edges, '@['), [2]);
  assert.deepEqual(found(edges, '`{'), [3]);
});

test('the marks as the module hands them, before each block, classify every line: tracks, kinds, ticks, notes, tempos, signatures, the header', async () => {
  // A header mark, then tracks of events; every fourth event a note, every
  // 97th a tempo, every 101st a signature. Blocks of 1 to 4096 bytes, each
  // after the marks of the lines that begin in it, in hand-overs of up to
  // 700 marks (the queue is emptied and compacted on the way).
  const texts = ['filename=x.mid'];
  const marks = [];
  const want = [[-1, 0, -1, 0]];
  const notes = [];
  let open = null; // the note the next note-off ends
  const timeEvents = [];
  let at = texts[0].length + 1;
  const mark = (what, value) => marks.push(at, 0, what, value);
  mark.header = () => marks.push(0, 0, -6, (1 << 16) | 480);
  mark.header();
  for (let track = 0; track < 3; ++track) {
    mark(-1, track);
    texts.push(`track ${track} data length=1`);
    want.push([track, 0, -1, 0]);
    at += texts.at(-1).length + 1;
    for (let e = 0; e < 9000; ++e) {
      const line = texts.length;
      const kind = e % 7;
      const channel = kind < 4 ? e % 16 : -1;
      mark(kind, channel);
      mark(-2, e * 10);
      if (kind === 0) {
        // Notes of the pairing: the note-ons of every other note event, each
        // ended by the next; the first and the last of a track never end,
        // told late at the track's end line.
        const on = (e / 7) % 2 === 1 || e === 0;
        mark(-3, ((on ? 0x90 : 0x80) | channel) << 18 | ((e % 128) + 1) << 9 | 101);
        if (on) {
          mark(-7, notes.length);
          notes.push({ at, line, track, channel, key: e % 128, start: e * 10, end: e * 10, off: -1 });
          if (e > 0) open = notes.at(-1);
        } else {
          mark(-8, notes.indexOf(open));
          Object.assign(open, { end: e * 10, off: line });
          open = null;
        }
      }
      if (e % 97 === 0) {
        mark(-4, 500000 + e);
        timeEvents.push({ line, track, tick: e * 10, tempo: 500000 + e });
      }
      if (e % 101 === 0) {
        mark(-5, (3 << 8) | 2);
        timeEvents.push({ line, track, tick: e * 10, numerator: 3, power: 2 });
      }
      texts.push(`${e} event ${kind}`);
      want.push([track, kind + 1, channel, e * 10]);
      at += texts.at(-1).length + 1;
    }
    // The notes never ended, late: at their note-on's lines, the tick where
    // they end.
    for (const n of notes.filter((x) => x.track === track && x.off < 0)) {
      marks.push(n.at, 0, -9, notes.indexOf(n), n.at, 0, -10, 90000 + track);
      n.end = 90000 + track;
    }
    texts.push(`---------- track ${track} end`);
    want.push([track, 0, -1, 0]);
    at += texts.at(-1).length + 1;
  }
  const bytes = utf8.encode(texts.map((t) => `${t}\n`).join(''));
  const listing = new Listing(12);
  let given = 0;
  let seed = 7;
  const random = (n) => ((seed = (seed * 1103515245 + 12345) % 2 ** 31), seed % n);
  for (let from = 0; from < bytes.length; ) {
    const to = Math.min(bytes.length, from + 1 + random(4096));
    let upTo = given;
    while (upTo < marks.length && marks[upTo] < to) upTo += 4;
    while (given < upTo) {
      const n = Math.min(upTo - given, 4 * (1 + random(700)));
      listing.addMarks(Int32Array.from(marks.slice(given, given + n)));
      given += n;
    }
    listing.append(bytes.subarray(from, to));
    from = to;
  }
  listing.finish();
  assert.equal(listing.lines, texts.length);
  const got = (i) => [listing.track[i], listing.kind[i], listing.channel[i], listing.tick[i]];
  const wrong = want.flatMap((w, i) => (String(got(i)) === String(w) ? [] : [`line ${i}: ${got(i)}, not ${w}`]));
  assert.deepEqual(wrong.slice(0, 5), []);
  const n = listing.notes;
  assert.equal(n.count, notes.length);
  const gotNotes = [...Array(n.count).keys()].map((i) => ({ line: n.onLine[i], track: n.track[i], channel: n.channel[i], key: n.key[i], start: n.start[i], end: n.end[i], off: n.offLine[i] }));
  assert.deepEqual(gotNotes, notes.map(({ at: _, ...rest }) => rest));
  assert.deepEqual(listing.timeEvents, timeEvents);
  assert.deepEqual(listing.header, { format: 1, ticksPerQuarter: 480 });
  assert.deepEqual(listing.tracks, [0, 1, 2]);
  // The download: the whole listing, whatever the arenas.
  assert.deepEqual(new Uint8Array(await listing.blob().arrayBuffer()), bytes);
});

test('a listing whose last line has no LF: the line, a match at its very end, its download', async () => {
  const listing = new Listing(2);
  const bytes = utf8.encode('first\nsecond line ends in xyz');
  for (const b of [bytes.subarray(0, 5), bytes.subarray(5)]) listing.append(b);
  listing.finish();
  assert.equal(listing.lines, 2);
  assert.deepEqual([listing.text(0), listing.text(1)], ['first', 'second line ends in xyz']);
  assert.deepEqual(found(listing, 'xyz'), [1]);
  assert.deepEqual(found(listing, 'z'), [1], 'a letter z first');
  assert.deepEqual(new Uint8Array(await listing.blob().arrayBuffer()), bytes);
});

test('the listing grows past its first arrays: lines, marks and notes by the ten thousand', () => {
  // More lines than the first 65,536 places, more marks than the first
  // 16,384, more notes than the first 4,096, given in blocks of 1 MiB.
  const count = 70_000;
  const texts = Array.from({ length: count }, (_, i) => (i === 0 ? 'track 0 data length=1' : `${i} ch=${(i % 16).toString(16)} nt_on`));
  const bytes = utf8.encode(texts.map((t) => `${t}\n`).join(''));
  const listing = new Listing(16);
  const marks = [0, 0, -1, 0];
  let at = 0;
  texts.forEach((t, i) => {
    if (i > 0) marks.push(at, 0, 0, i % 16, at, 0, -2, i, at, 0, -3, ((0x90 | (i % 16)) << 18) | ((i % 128) + 1) << 9 | 65, at, 0, -7, i - 1);
    at += t.length + 1;
  });
  for (let from = 0; from < marks.length; from += 4 * 10_000) listing.addMarks(Int32Array.from(marks.slice(from, from + 4 * 10_000)));
  for (let from = 0; from < bytes.length; from += 2 ** 20) listing.append(bytes.subarray(from, from + 2 ** 20));
  listing.finish();
  assert.equal(listing.lines, count);
  assert.equal(listing.notes.count, count - 1);
  for (const i of [1, 65_535, 65_536, count - 1]) {
    assert.equal(listing.text(i), texts[i], `line ${i}`);
    assert.deepEqual([listing.track[i], listing.kind[i], listing.channel[i], listing.tick[i]], [0, 1, i % 16, i], `line ${i}'s marks`);
    const n = listing.notes;
    assert.deepEqual([n.onLine[i - 1], n.start[i - 1], n.channel[i - 1], n.key[i - 1], n.velocity[i - 1]], [i, i, i % 16, i % 128, 64], `note ${i}`);
  }
  assert.deepEqual(found(listing, '65536 ch=0 '), [65_536]);
});

test('filters: track, channel and kinds leave the lines they say', () => {
  // The header block (no track), two tracks, events of several kinds.
  const lines = ['filename=f.mid', 'track 0', 'meta tempo', 'ch=0 note', 'end', 'track 1', 'ch=1 note', 'ch=1 contc', 'ch=2 note', 'F0_sts'];
  const marks = [null, ['track', 0], [4, -1], [0, 0], null, ['track', 1], [0, 1], [1, 1], [0, 2], [5, -1]];
  const listing = kept(lines, { marks });
  const left = (filter) => {
    const kept_ = listing.filter({ track: null, channel: null, kinds: null, ...filter });
    return kept_ === null ? 'all' : [...kept_].map((i) => lines[i]);
  };
  // The kind boxes of the page, 1 to 7, these ticked.
  const kindBits = (ticked) => kindFilter([1, 2, 3, 4, 5, 6, 7].map((value) => ({ value: String(value), checked: ticked.includes(value) })));
  assert.equal(left({}), 'all');
  assert.deepEqual(left({ track: 1 }), ['filename=f.mid', 'track 1', 'ch=1 note', 'ch=1 contc', 'ch=2 note', 'F0_sts']);
  assert.deepEqual(left({ channel: 1 }), ['filename=f.mid', 'track 0', 'meta tempo', 'end', 'track 1', 'ch=1 note', 'ch=1 contc', 'F0_sts']);
  assert.deepEqual(left({ kinds: kindBits([1]) }), ['filename=f.mid', 'track 0', 'ch=0 note', 'end', 'track 1', 'ch=1 note', 'ch=2 note']);
  assert.deepEqual(left({ kinds: kindBits([]) }), ['filename=f.mid', 'track 0', 'end', 'track 1']);
  assert.deepEqual(left({ track: 1, channel: 2, kinds: kindBits([1, 6]) }), ['filename=f.mid', 'track 1', 'ch=2 note', 'F0_sts']);
  assert.deepEqual(listing.tracks, [0, 1]);
});

test('kind boxes: every box ticked is no filter; else a bit per kind ticked, and the lines of no event', () => {
  const boxes = (ticked) => ['1', '2', '3', '4', '5', '6', '7'].map((value) => ({ value, checked: ticked.includes(value) }));
  assert.equal(kindFilter(boxes(['1', '2', '3', '4', '5', '6', '7'])), null);
  assert.equal(kindFilter(boxes(['1', '2', '3', '4', '5', '6'])), 0b01111111);
  assert.equal(kindFilter(boxes([])), 1);
  assert.equal(kindFilter(boxes(['3'])), 0b1001);
  // The numbers of the kinds the module names, from 1.
  assert.equal(kindOf(['note', 'meta'], 'note'), 1);
  assert.equal(kindOf(['note', 'meta'], 'meta'), 2);
  assert.throws(() => kindOf(['note'], 'meta'), /no event kind meta/);
});

test('matches within a filter, and the walk from match to match going round', () => {
  const hits = Uint8Array.from([0, 1, 1, 0, 1, 0, 1]);
  assert.deepEqual([...matchPositions(hits, null, 7)], [1, 2, 4, 6]);
  // The view holds lines 0, 2, 3, 4: positions 1 and 3 hold matches.
  assert.deepEqual([...matchPositions(hits, Uint32Array.from([0, 2, 3, 4]), 4)], [1, 3]);
  assert.deepEqual([...matchPositions(Uint8Array.from([1, 0, 1]), null, 3)], [0, 2], 'the first line a match');
  const matches = Uint32Array.from([1, 2, 4, 6]);
  for (const [from, forward, position, index] of [
    [-1, true, 1, 0],
    [1, true, 2, 1],
    [3, true, 4, 2],
    [6, true, 1, 0], // round from the last
    [6, false, 4, 2],
    [4, false, 2, 1],
    [1, false, 6, 3], // round from the first
    [0, false, 6, 3],
    [5, false, 4, 2],
    [2, false, 1, 0], // back from the second match to the first
  ])
    assert.deepEqual(nextMatch(matches, from, forward), { position, index }, `from ${from} ${forward ? 'on' : 'back'}`);
  assert.deepEqual(nextMatch(new Uint32Array(0), 0, true), { position: -1, index: -1 });
});

test('a line\'s place in view, or the next line\'s the filters leave', () => {
  const lines = Uint32Array.from([2, 5, 6, 9]);
  for (const [line, want] of [[0, 0], [2, 0], [3, 1], [5, 1], [6, 2], [7, 3], [9, 3], [10, 4]])
    assert.equal(viewPosition(lines, line), want, `line ${line}`);
  assert.equal(viewPosition(null, 7), 7, 'no filter: every line in view');
  assert.equal(viewPosition(new Uint32Array(0), 7), 0);
});

test('the roll\'s view: zoomed about a tick, panned, and kept inside the span', () => {
  // Zoom about the tick under the pointer: it stays where it was.
  assert.deepEqual(zoomedView(0, 100, 0.5, 20), [10, 60]);
  assert.deepEqual(zoomedView(10, 60, 2, 20), [0, 100]);
  assert.deepEqual(pannedView(10, 60, 0.2), [20, 70]);
  assert.deepEqual(pannedView(10, 60, -0.2), [0, 50]);
  // Inside [0, 1000): moved back at either end, never narrower than the least.
  for (const [t0, t1, want] of [
    [100, 200, { t0: 100, t1: 200 }],
    [-50, 50, { t0: 0, t1: 100 }],
    [950, 1050, { t0: 900, t1: 1000 }],
    [500, 501, { t0: 500, t1: 500 + LEAST_VIEW }],
    [998, 999, { t0: 1000 - LEAST_VIEW, t1: 1000 }],
    [0, 999, { t0: 0, t1: 999 }],
    [0, 1000, null],
    [-10, 2000, null],
    [-Infinity, Infinity, null],
  ])
    assert.deepEqual(rollView(0, 1000, t0, t1), want, `${t0} to ${t1}`);
  assert.equal(rollView(0, 5, 1, 2), null, 'a span narrower than the least view is shown whole');
  assert.deepEqual(rollView(-20, 100, -100, -50), { t0: -20, t1: 30 }, 'a span from a negative tick');
});

test('the marks of a search in a line: each match, the next looked for right after it', () => {
  for (const [text, query, want] of [
    ['ch=0 nt_on c 4', 'c 4', [[11, 14]]],
    ['abab', 'ab', [[0, 2], [2, 4]]],
    ['ABAB', 'ab', [[0, 2], [2, 4]]],
    ['aaaa', 'aa', [[0, 2], [2, 4]]],
    ['aaa', 'aa', [[0, 2]]],
    ['xAbx aB', 'ab', [[1, 3], [5, 7]]],
    ['さくら A', 'a', [[4, 5]]],
    ['none here', 'zz', []],
    ['any', '', []],
  ])
    assert.deepEqual(highlights(text, query), want, `${query} in ${text}`);
});

test('the texts the page writes: counts alike, download names after the mode, what a drop left', () => {
  assert.equal(lineCount(1), '1 line');
  assert.equal(lineCount(174762), '174,762 lines');
  assert.equal(matchCount(174761, 174762), '174,762 of 174,762 lines');
  assert.equal(matchCount(0, 1), '1 of 1 line');
  assert.equal(matchCount(999, 1000), '1,000 of 1,000 lines');
  for (const [time, utf8, name] of [
    [{ total: false }, false, 'song.mid.txt'],
    [{ total: true }, false, 'song.mid.total.txt'],
    [{ total: false }, true, 'song.mid.utf8.txt'],
    [{ total: true }, true, 'song.mid.total.utf8.txt'],
    [{ total: false, seconds: true }, false, 'song.mid.seconds.txt'],
    [{ total: false, bars: true }, true, 'song.mid.bars.utf8.txt'],
    [{ total: true, seconds: true, bars: true }, false, 'song.mid.total.seconds.bars.txt'],
    [{ total: true, seconds: true, bars: true }, true, 'song.mid.total.seconds.bars.utf8.txt'],
    [{ total: false, seconds: false, bars: true }, false, 'song.mid.bars.txt'],
  ])
    assert.equal(downloadName('song.mid', time, utf8), name, JSON.stringify(time));
  // The status line: the file's size, the listing's lines, how it ended.
  assert.equal(listedText('demo.mid', { size: 322, lines: 64, status: 0, failure: null }), 'demo.mid: 322 bytes, 64 lines, read to the end');
  assert.equal(listedText('x.mid', { size: 1, lines: 1, status: 1, failure: "smfscan:can't read" }), "x.mid: 1 byte, 1 line, stopped: smfscan:can't read");
  assert.equal(listedText('x.mid', { size: 1234, lines: 12, status: 1, failure: null }), 'x.mid: 1,234 bytes, 12 lines, stopped: status 1');
  // The line numbers' column: the digits of the last line's number.
  assert.deepEqual([0, 1, 9, 10, 99_999, 100_000, 10_072_824].map(numberDigits), [1, 1, 1, 2, 5, 6, 8]);
  // A download too large: what it is, its size, the limit, the command.
  assert.equal(tooLargeText('mix.mid', { total: true, seconds: true }, 'json', 2698391002, 2 ** 31 - 1),
    'The JSON records of mix.mid are 2,698,391,002 bytes, more than one download of this browser holds (2,147,483,647 bytes): the command line writes them, smfscan /j mix.mid > mix.mid.jsonl');
  assert.equal(tooLargeText('a b.mid', { total: true, seconds: true, bars: true }, 'utf8', 10, null),
    "The UTF-8 listing of a b.mid is 10 bytes, more than this browser could hold for a download: the command line writes it, smfscan /t /s /b /u 'a b.mid' > 'a b.mid.total.seconds.bars.utf8.txt'");
  assert.equal(tooLargeText("it's.mid", { bars: true }, 'cp932', 10, 9),
    "The listing of it's.mid is 10 bytes, more than one download of this browser holds (9 bytes): the command line writes it, smfscan /b 'it'\\''s.mid' > 'it'\\''s.mid.bars.txt'");
  assert.equal(tooLargeText('a b.mid', { total: true }, 'notes', 5, 4),
    "The notes of a b.mid are 5 bytes, more than one download of this browser holds (4 bytes): the command line writes them, smfscan /n 'a b.mid' > 'a b.mid.notes.jsonl'");
  assert.deepEqual([recordsName('song.mid'), notesName('song.mid')], ['song.mid.jsonl', 'song.mid.notes.jsonl']);
  // The Problems panel: errors, then warnings, each in the order given.
  const faults = [{ line: 3, level: 'warning', message: 'w1' }, { line: 4, level: 'error', message: 'e1' }, { line: 9, level: 'warning', message: 'w2' }, { line: 1233, level: 'error', message: 'e2' }];
  assert.deepEqual(faultGroups(faults).map((g) => [g.title, g.faults.map((f) => f.message)]), [['Errors', ['e1', 'e2']], ['Warnings', ['w1', 'w2']]]);
  assert.deepEqual([problemsLabel([]), problemsLabel(faults), faultText(faults[3])], ['No problems', 'Problems (4)', 'line 1,234: e2']);
  assert.equal(dropIgnored(['a.mid']), null);
  assert.equal(dropIgnored(['a.mid', 'b.mid']), 'one file at a time: b.mid was not listed');
  assert.equal(dropIgnored(['a.mid', 'b.mid', 'c.mid', 'd.mid']), 'one file at a time: b.mid, c.mid and d.mid were not listed');
});

test('the faults of the records, each on its listing line: "more" records take no line, a record cut between blocks is read whole', () => {
  const records = [
    '{"n":1,"offset":0,"kind":"header","faults":[]}',
    '{"n":2,"offset":14,"track":0,"tick":0,"kind":"meta","faults":[{"level":"error","code":"meta_length","message":"a \\"tempo\\" of 2 bytes"}]}',
    '{"n":3,"offset":30,"bytes":"00","kind":"more"}',
    '{"n":4,"offset":40,"track":1,"tick":96,"kind":"note","text":"]}","faults":[{"level":"warning","code":"note_unterminated","message":"never ended"},{"level":"error","code":"data_byte_high","message":"x80"}]}',
    '{"n":5,"kind":"exit","status":1,"faults":[{"level":"error","code":"track_cut","message":"cut"}]}',
  ];
  const want = [
    { line: 1, level: 'error', code: 'meta_length', message: 'a "tempo" of 2 bytes', tick: 0, track: 0 },
    { line: 2, level: 'warning', code: 'note_unterminated', message: 'never ended', tick: 96, track: 1 },
    { line: 2, level: 'error', code: 'data_byte_high', message: 'x80', tick: 96, track: 1 },
    { line: 3, level: 'error', code: 'track_cut', message: 'cut', tick: null, track: null },
  ];
  const bytes = utf8.encode(records.map((r) => `${r}\n`).join(''));
  for (const size of [bytes.length, 1, 7, 64]) {
    const r = new RecordFaults();
    for (let from = 0; from < bytes.length; from += size) r.add(bytes.subarray(from, from + size));
    assert.deepEqual(r.faults, want, `blocks of ${size} bytes`);
  }
});

// --- the roll's model (roll.js) ---------------------------------------------

// A listing of lines, each [text, ...marks] with marks [what, value] at
// the line's start, or [what, value, line] at an earlier line's (the late
// marks of a note never ended); `after` the marks that come after the last
// line. Its notes, [track, channel, key, velocity, start, end, on, off] each.
function notesFrom(lines, after = []) {
  const listing = new Listing(12);
  const starts = [];
  let at = 0;
  for (const [text] of lines) {
    starts.push(at);
    at += utf8.encode(`${text}\n`).length;
  }
  lines.forEach(([text, ...marks], i) => {
    listing.addMarks(Int32Array.from(marks.flatMap(([what, value, line = i]) => [starts[line], 0, what, value])));
    listing.append(utf8.encode(`${text}\n`));
  });
  listing.addMarks(Int32Array.from(after.flatMap(([what, value, line]) => [starts[line], 0, what, value])));
  listing.finish();
  const n = listing.notes;
  return [...Array(n.count).keys()].map((i) => [n.track[i], n.channel[i], n.key[i], n.velocity[i], n.start[i], n.end[i], n.onLine[i], n.offLine[i]]);
}
// A note event's -3 mark: status, key, velocity.
const note = (status, key, velocity) => [-3, (status << 18) | ((key + 1) << 9) | (velocity + 1)];
// An event line's marks: its kind and channel, its tick.
const event = (channel, tick) => [[0, channel], [-2, tick]];

test('the notes are the pairing\'s, as its marks number them: begun, ended, and ended late where no note-off ends them', () => {
  const track = (t) => [`track ${t} data length=1`, [-1, t]];
  for (const { what, lines, after = [], want } of [
    {
      what: 'two notes of one key that overlap, each ended by the note-off the pairing gives it',
      lines: [
        track(1),
        ['on', ...event(0, 0), note(0x90, 60, 100), [-7, 0]],
        ['on', ...event(0, 24), note(0x90, 60, 90), [-7, 1]],
        ['off', ...event(0, 48), note(0x80, 60, 64), [-8, 0]],
        ['on v=0', ...event(0, 120), note(0x90, 60, 0), [-8, 1]],
      ],
      want: [[1, 0, 60, 100, 0, 48, 1, 3], [1, 0, 60, 90, 24, 120, 2, 4]],
    },
    {
      what: 'a note-off that ends nothing (no -8) leaves the notes as they are; the lowest and highest key and velocity, track 0',
      lines: [
        track(0),
        ['off', ...event(15, 5), note(0x8f, 0, 0)],
        ['on', ...event(15, 10), note(0x9f, 0, 127), [-7, 0]],
        ['on', ...event(1, 10), note(0x91, 127, 1), [-7, 1]],
        ['off', ...event(15, 20), note(0x8f, 0, 0), [-8, 0]],
        ['off', ...event(1, 30), note(0x81, 127, 0), [-8, 1]],
      ],
      want: [[0, 15, 0, 127, 10, 20, 2, 4], [0, 1, 127, 1, 10, 30, 3, 5]],
    },
    {
      what: 'never ended: -9 and -10 at the note-on\'s line, told at a later line or after the last, end it at their tick',
      lines: [
        track(1),
        ['on', ...event(0, 50), note(0x90, 70, 1), [-7, 0]],
        ['end of track', ...event(-1, 480)],
        track(2),
        ['on', ...event(3, 60), note(0x93, 71, 2), [-7, 1], [-9, 0, 1], [-10, 480, 1]],
        ['text', ...event(-1, 70)],
      ],
      after: [[-9, 1, 4], [-10, 70, 4]],
      want: [[1, 0, 70, 1, 50, 480, 1, -1], [2, 3, 71, 2, 60, 70, 4, -1]],
    },
  ])
    assert.deepEqual(notesFrom(lines, after), want, what);
});

test('the roll: notes drawn where the geometry says, drums as marks, the summary columns agree with the notes', () => {
  const notes = notesOf([[1, 0, 60, 0, 80], [1, 2, 64, 200, 280], [1, 9, 36, 50, 60]]);
  const roll = new Roll(notes, { track: null, channel: null }, { timeEvents: [{ tick: 0, tempo: 500000, track: 1 }], end: 400 });
  const w = 401;
  const h = 200;
  const colour = (pixels, x, y) => [...pixels.subarray((y * w + x) * 4, (y * w + x) * 4 + 3)];
  const { pixels, geometry: g } = roll.draw(0, 401, w, h, []);
  const rowOf = (key) => Math.floor(g.top + (g.hi - key + 0.5) * g.rowHeight);
  assert.deepEqual(colour(pixels, 50, rowOf(60)), PALETTE[0]);
  assert.deepEqual(colour(pixels, 150, rowOf(60)), [255, 255, 255]);
  assert.deepEqual(colour(pixels, 250, rowOf(64)), PALETTE[2]);
  assert.deepEqual(colour(pixels, 50, rowOf(36)), PALETTE[DRUM_CHANNEL]);
  assert.notDeepEqual(colour(pixels, 56, rowOf(36)), PALETTE[DRUM_CHANNEL], 'a drum is a mark, not a bar');
  assert.deepEqual(colour(pixels, 0, 3), [0xb3, 0x26, 0x1e], 'the tempo marked along the top');
  // Zoomed out past a column a pixel, the summary draws the same notes.
  const wide = new Roll(notes, { track: null, channel: null });
  const small = wide.draw(0, 401, 4, h, []);
  const at = (x, key) => [...small.pixels.subarray((rowOf(key) * 4 + x) * 4, (rowOf(key) * 4 + x) * 4 + 3)];
  assert.deepEqual([at(0, 60), at(1, 60), at(2, 64), at(3, 64)], [PALETTE[0], [255, 255, 255], PALETTE[2], [255, 255, 255]]);
  // What lies under a pixel, and a filter.
  assert.equal(roll.at(0, 401, w, h, 250, rowOf(64)).note, 1);
  assert.equal(roll.at(0, 401, w, h, 150, rowOf(64)), null);
  const ch2 = new Roll(notes, { track: null, channel: 2 });
  assert.equal(ch2.shown, 1);
  assert.equal(ch2.at(0, 401, w, h, 50, rowOf(60)), null);
});

test('bars from the time signatures, and milliseconds from the tempos, exactly', () => {
  const sig = (tick, numerator, power) => ({ tick, numerator, power });
  assert.deepEqual(barTicks([], 96, 0, 1000, 1), [0, 384, 768]);
  assert.deepEqual(barTicks([sig(0, 3, 2)], 96, 0, 1000, 1), [0, 288, 576, 864]);
  assert.deepEqual(barTicks([sig(0, 4, 2), sig(384, 6, 3)], 96, 300, 1000, 1), [384, 672, 960]);
  assert.deepEqual(barTicks([], 96, 0, 1000, 500), [], 'bars too close together are not drawn');
  assert.deepEqual(barTicks([], 0, 0, 1000, 1), [], 'no bars where the division has no ticks per quarter note');
  assert.deepEqual(barTicks([], 96, 384, 768, 1), [384], 'from t0 on, up to before t1');
  assert.deepEqual(barTicks([], 96, 0, 1000, 384), [0, 384, 768], 'bars as far apart as the least gap are drawn');
  assert.deepEqual(barTicks([], 1, 0, 10, 1), [0, 4, 8], 'a tick a quarter note');
  assert.deepEqual(barTicks([sig(100, 3, 2)], 96, 0, 700, 1), [0, 100, 388, 676], 'a signature mid-bar starts a bar');
  const ms = tickToMs([{ tick: 480, tempo: 1000000 }], 480);
  assert.deepEqual([0, 240, 480, 960, 1].map(ms), [0, 250, 500, 1500, 1]);
  assert.equal(tickToMs([], 3)(1), 167, 'rounded half up, as /s rounds');
  assert.equal(tickToMs([{ tick: 0, tempo: 1500 }], 3)(1), 1, '0.5 ms is 1');
  assert.deepEqual([0, 59999, 60000, 125000, 3600000].map(minutesSecondsMs), ['0:00.000', '0:59.999', '1:00.000', '2:05.000', '60:00.000']);
  assert.equal(tickToMs([{ tick: -5, tempo: 1000000 }], 480)(960), 1000, 'a tempo at a negative tick is none');
  assert.equal(tickToMs([{ tick: 0, tempo: 1000000 }, { tick: 0, tempo: 250000 }], 480)(960), 500, 'of two at one tick the last holds');
  assert.equal(tickToMs([{ tick: 480, tempo: 0 }], 480)(960), 500, 'a tempo of 0 stands still');
  // bar:beat:tick as the /b column writes it; 480 ticks a quarter.
  for (const [signatures, tick, want, what] of [
    [[], 960, '1:03:000', 'no signature: 4/4'],
    [[sig(0, 3, 2)], 1440, '2:01:000', '3/4'],
    [[sig(0, 6, 3)], 1500, '2:01:060', '6/8: beats of an eighth'],
    [[sig(720, 3, 2)], 1440, '2:02:240', 'mid-bar: the short bar counts'],
    [[sig(0, 3, 2), sig(0, 2, 2)], 960, '2:01:000', 'two at one tick: the last holds'],
    [[sig(-10, 3, 2)], 960, '1:03:000', 'at a negative tick: ignored'],
    [[], -1, '-', 'a negative tick has no time'],
    [[], 0, '1:01:000', 'the first tick'],
    [[sig(720, 3, 2)], 720, '2:01:000', 'a signature at the very tick starts its bar'],
    [[sig(0, 3, 2)], 1439, '1:03:479', 'the last tick of a bar'],
    [[], 480 * 4 * 1000 + 7, '1001:01:007', 'past 999 bars, written whole'],
  ])
    assert.equal(barBeatTick(signatures, 480, tick), want, what);
  assert.equal(barBeatTick([], 0, 10), '-', 'division 0');
  assert.equal(barBeatTick([], 1, 5), '2:02:000', 'a tick a quarter note');
});

test('each track\'s name is its first track-name text, and its last tick its last event\'s', () => {
  // Kinds from 0 as EVENT_KINDS: 4 is meta, 0 note; the meta kind's number is 5.
  const lines = ['track 0 data length=9', '      0 meta t=x 3 l=x 4 track_n=Lead', '      0 meta t=x 3 l=x 3 track_n=Two', '     96 ch=0 nt_on k=x3c v=x64  C 4',
    'track 1 data length=9', '      0 meta t=x 1 l=x 2 text   =hi', '     10 meta t=x 3 l=x 5 track_n= Bass ', '---------- track 1 end', 'track 2 data length=9', '      0 meta t=x 1 l=x 3 text   =abc'];
  const marks = [['track', 0], [4, -1], [4, -1], [0, 0], ['track', 1], [4, -1], [4, -1], null, ['track', 2], [4, -1]];
  const listing = kept(lines, { marks });
  // The ticks: as the marks give them, one a line here.
  lines.forEach((_, i) => { listing.tick[i] = i * 10; });
  const { names, lastTick } = listing.trackFacts(5);
  assert.deepEqual(names, { 0: 'Lead', 1: 'Bass' });
  assert.deepEqual([...lastTick], [[0, 30], [1, 60], [2, 90]]);
});

test('track names and the summary\'s rows', () => {
  assert.equal(trackLabel(1, 'Piano'), 'track 1: Piano');
  assert.equal(trackLabel(2, undefined), 'track 2');
  // Figures as `smfscan /i` writes them, in words.
  const demo = {"file":"examples/demo.mid","status":0,"failure":null,"size":322,"container":"smf","format":1,"tracks":3,"tracks_read":3,"division":480,"smpte":false,"events":49,"notes":9,"channels":[0,9],"programs":{"0":[0],"9":[0]},"drums":true,"tempos":2,"bpm":[120,108.000108,120],"time_signatures":["4/4"],"key_signatures":["0 major"],"ticks":3840,"ms":4222,"names":["smfscan demo","Piano","Drums"],"texts":0,"lyrics":1,"sysex":4,"warnings":{}};
  assert.deepEqual(Object.fromEntries(summaryRows(demo)), {
    File: '322 bytes, a Standard MIDI File',
    Format: '1 (tracks played together)',
    Tracks: '3',
    Division: '480 ticks per quarter note',
    Length: '0:04.222 (minutes:seconds), 3,840 ticks',
    Events: '49, of them 9 notes',
    Channels: 'ch=0, ch=9 (drums on ch=9)',
    Programs: ['ch=0: 0', 'ch=9: 0'],
    Tempos: '2: first 120, lowest 108.000108, highest 120 beats per minute',
    'Time signatures': '4/4',
    'Key signatures': '0 major',
    Texts: '0 texts, 1 lyric, 4 system exclusive messages',
    Warnings: 'none',
  });
  // A damaged RMID file in SMPTE time, and a file with no header at all.
  const damaged = { ...demo, container: 'riff', size: 1, format: 2, tracks: 2, tracks_read: 3, division: 0xe728, smpte: true, ms: 61005, ticks: 1,
    bpm: null, tempos: 1, failure: 'smfscan:can\'t read', status: 1, time_signatures: [], key_signatures: [],
    warnings: { track_cut: 3, tracks_extra: 1, debris: 1, running_status_error: 2, undefined_status: 1, unknown_chunks: 2, riff_chunks: 1, header_short: 1, note_unterminated: 1, note_off_unmatched: 2, end_of_track_missing: 1, not_a_code_yet: 4 } };
  const rows = Object.fromEntries(summaryRows(damaged));
  assert.equal(rows.File, '1 byte, in a RIFF (RMID) container');
  assert.equal(rows.Format, '2 (independent tracks)');
  assert.equal(rows.Tracks, '2 announced, 3 read');
  assert.equal(rows.Division, 'SMPTE: 25 frames per second, 40 ticks per frame');
  assert.equal(rows.Length, '1:01.005 (minutes:seconds), 1 tick');
  assert.equal(rows.Tempos, '1, all of tempo 0');
  assert.equal(rows['Time signatures'], 'none (4/4)');
  assert.deepEqual(rows.Warnings, [
    'the file ends inside track 3',
    '1 track comes after the 2 the header announces',
    '1 byte after the last track, read as debris',
    '2 data bytes where no running status holds',
    '1 undefined status byte (F4, F9, FD)',
    '2 chunks of a type the reader does not know, shown and passed over',
    '1 RIFF chunk besides the MIDI data (such as INFO texts)',
    'the header chunk is shorter than 6 bytes',
    '1 note is never ended (drawn to the end of its track)',
    '2 note-offs with no note sounding',
    '1 track has no End of Track at its end',
    'not_a_code_yet: 4',
    "the listing stopped: can't read",
  ]);
  // One tempo, and two tracks missing.
  const one = Object.fromEntries(summaryRows({ ...demo, tempos: 1, bpm: [120, 120, 120], tracks: 4, tracks_read: 2, warnings: { tracks_missing: 2 } }));
  assert.equal(one.Tempos, '1: 120 beats per minute');
  assert.deepEqual(one.Warnings, ['2 of the 4 tracks the header announces are missing']);
  assert.equal(Object.fromEntries(summaryRows({ ...demo, warnings: { tracks_missing: 1 } })).Warnings[0], '1 of the 3 tracks the header announces is missing');
  const none = { ...demo, container: null, size: 4, format: null, tracks: null, tracks_read: null, division: null, smpte: null, ms: null, ticks: null,
    events: 0, notes: 0, channels: [], programs: {}, drums: false, tempos: 0, bpm: null, lyrics: 0, sysex: 0, names: [] };
  assert.deepEqual(summaryRows(none).slice(0, 9).map(([, v]) => v), [
    '4 bytes, no MIDI header found', 'unknown', 'unknown', 'unknown', 'not in seconds', '0, of them 0 notes', 'none', 'none chosen', 'none (120 beats per minute)',
  ]);
});

test('the channel filter "channel messages only" leaves the lines with a channel and nothing else', () => {
  const listing = kept(['header', 'track 0', 'meta', 'note 0', 'note 3', 'end'], {
    marks: [null, ['track', 0], [4, -1], [0, 0], [0, 3], null],
  });
  assert.deepEqual([...listing.filter({ track: null, channel: CHANNEL_MESSAGES, kinds: null })], [3, 4]);
  assert.deepEqual([...listing.filter({ track: null, channel: 3, kinds: null })], [0, 1, 2, 4, 5]);
});

// --- the roll's pixels, exactly ----------------------------------------------

// Notes as pairNotes gives them: [track, channel, key, start, end] each.
function notesOf(list) {
  const column = (i, Type) => Type.from(list.map((n) => n[i]));
  return {
    count: list.length,
    track: column(0, Int32Array),
    channel: column(1, Uint8Array),
    key: column(2, Uint8Array),
    start: column(3, Int32Array),
    end: column(4, Int32Array),
    velocity: Uint8Array.from(list.map(() => 100)),
    onLine: Uint32Array.from(list.map((_, i) => i)),
    offLine: Int32Array.from(list.map((_, i) => i)),
  };
}
const WHITE = [0xff, 0xff, 0xff];
const BLACK_KEY_ROW = [0xf1, 0xf3, 0xf6];
const STRIP = [0xf7, 0xf7, 0xf7];
const BAR_LINE = [0xd5, 0xd9, 0xe0];
const TEMPO_MARK = [0xb3, 0x26, 0x1e];
const SIGNATURE_MARK = [0x1f, 0x4e, 0x9a];

// A picture of a roll, four pixel rows a key: the colour at (x, y), and at x
// in the middle of a key's row.
function picture(roll, t0, t1, w, bars = []) {
  const h = TOP + 4 * (roll.hi - roll.lo + 1);
  const { pixels, geometry } = roll.draw(t0, t1, w, h, bars);
  const at = (x, y) => [...pixels.subarray((y * w + x) * 4, (y * w + x) * 4 + 3)];
  const g = roll.geometry(t0, t1, w, h);
  return { h, geometry, g, at, key: (x, key) => at(x, g.y(key) + 2), row: (key) => [g.y(key), g.y(key - 1)] };
}
// The pixels of a key's row, from x0 to x1, that hold a colour of the palette.
const painted = (p, key, x0, x1) => {
  const xs = [];
  for (let x = x0; x <= x1; ++x) if (PALETTE.some((c) => String(c) === String(p.key(x, key)))) xs.push(x);
  return xs;
};
const span = (a, b) => Array.from({ length: b - a + 1 }, (_, i) => a + i);

test('the roll zoomed in: each note from its start pixel to the one before its end, a drum a mark of DRUM_MARK pixels about its start, each key its rows, the marks along the top', () => {
  const notes = notesOf([
    [1, 0, 60, 24, 120],
    [1, 9, 36, 50, 50], // a drum
    [1, 1, 62, 0, 1], // one tick long
    [1, 2, 64, 300, 300], // no tick long
    [1, 4, 69, 25, 31],
    [1, 5, 71, 10, 40], // two of one key that overlap
    [1, 5, 71, 30, 60],
  ]);
  const timeEvents = [{ tick: 200, tempo: 500000, track: 1 }, { tick: 250, numerator: 3, power: 2, track: 1 }];
  const faults = [{ tick: 320, level: 'error', track: 1 }, { tick: 100, level: 'warning', track: 1 }];
  const roll = new Roll(notes, { track: null, channel: null }, { timeEvents, faults, end: 320 });
  assert.deepEqual([roll.lo, roll.hi, roll.first, roll.last], [35, 72, 0, 320], 'a key of room each side, the span from 0 to the last event');
  assert.equal(DRUM_MARK, 5);
  // A tick a pixel.
  const p = picture(roll, 0, 400, 400, [96]);
  assert.deepEqual(painted(p, 60, 0, 399), span(24, 119));
  assert.deepEqual(painted(p, 36, 0, 399), span(48, 52));
  assert.deepEqual(painted(p, 62, 0, 399), [0], 'a note of one tick is a pixel');
  assert.deepEqual(painted(p, 64, 0, 399), [300], 'a note of no ticks is a pixel still');
  assert.deepEqual(painted(p, 69, 0, 399), span(25, 30));
  assert.deepEqual(p.key(24, 60), PALETTE[0]);
  assert.deepEqual(p.key(50, 36), PALETTE[DRUM_CHANNEL]);
  // Each key's rows, the lowest ending at the picture's bottom.
  const [top60, below60] = p.row(60);
  for (let y = top60 - 1; y <= below60; ++y)
    assert.deepEqual(p.at(70, y), y < top60 ? BLACK_KEY_ROW : y < below60 ? PALETTE[0] : WHITE, `row ${y}, key 60 in ${top60} to ${below60}`);
  assert.deepEqual([p.g.y(roll.hi), p.g.y(roll.lo - 1)], [TOP, p.h]);
  // The strip along the top with a tempo, a signature and the faults, each
  // in its band (rows 1 to 6, 8 to 13, 15 to 20), a bar line.
  for (const [x, y, colour] of [
    [0, 0, STRIP], [0, TOP - 1, STRIP], [0, TOP, WHITE], [399, p.h - 1, WHITE],
    [199, 1, TEMPO_MARK], [201, 6, TEMPO_MARK], [198, 3, STRIP], [202, 3, STRIP], [200, 0, STRIP], [200, 7, STRIP],
    [249, 8, SIGNATURE_MARK], [251, 13, SIGNATURE_MARK], [248, 10, STRIP], [252, 10, STRIP], [250, 7, STRIP], [250, 14, STRIP],
    [318, 15, FAULT_MARKS.error], [322, 20, FAULT_MARKS.error], [317, 17, STRIP], [323, 17, STRIP], [320, 14, STRIP], [320, TOP, WHITE],
    [100, 17, FAULT_MARKS.warning], [100, 13, STRIP],
    [96, p.g.y(62) + 2, BAR_LINE], [95, p.g.y(62) + 2, WHITE], [97, p.g.y(62) + 2, WHITE],
  ])
    assert.deepEqual(p.at(x, y), colour, `(${x}, ${y})`);
  // Three ticks in four pixels: a note's ends at the pixels their ticks fall in.
  const q = picture(roll, 0, 400, 300);
  assert.deepEqual(painted(q, 60, 0, 299), span(18, 89));
  assert.deepEqual(painted(q, 69, 0, 299), span(18, 22));
  assert.deepEqual(painted(q, 36, 0, 299), span(35, 39), 'a drum as wide at every zoom');
  // What a click finds: a note from a pixel before its start to its last
  // pixel; a drum within three pixels; of two, the one that started last;
  // a tempo, a signature or a fault in its band of the strip.
  const at = (x, y) => roll.at(0, 400, 400, p.h, x, y);
  for (const [x, key, note] of [
    [22, 60, null], [23, 60, 0], [119, 60, 0], [120, 60, null],
    [46, 36, null], [47, 36, 1], [52, 36, 1], [53, 36, null],
    [15, 71, 5], [35, 71, 6], [59, 71, 6], [60, 71, null],
  ])
    assert.deepEqual(at(x, p.g.y(key) + 2), note === null ? null : { note }, `pixel ${x} of key ${key}`);
  assert.equal(at(200, 3).timeEvent.tempo, 500000);
  assert.equal(at(200, 10), null);
  assert.equal(at(250, 10).timeEvent.numerator, 3);
  assert.equal(at(250, 3), null);
  assert.deepEqual([at(320, 17), at(101, 16), at(320, 10), at(200, 17)], [{ fault: faults[0] }, { fault: faults[1] }, null, null]);
  // A tempo and a signature at one tick: the strip's rows 0 to 6 are the
  // tempo's, 7 to 13 the signature's.
  const both = new Roll(notes, { track: null, channel: null }, { timeEvents: [{ tick: 300, tempo: 400000, track: 1 }, { tick: 300, numerator: 6, power: 3, track: 1 }] });
  assert.deepEqual([0, 6, 7, 13].map((y) => Object.keys(both.at(0, 400, 400, p.h, 300, y).timeEvent).sort().join()), [
    'tempo,tick,track', 'tempo,tick,track', 'numerator,power,tick,track', 'numerator,power,tick,track',
  ]);
});

test('the roll zoomed out: a note\'s columns end with it, a drum a mark as wide as zoomed in, nothing of a file\'s first or last tick or key is lost', () => {
  const notes = notesOf([
    [1, 0, 60, 0, 100],
    [1, 1, 62, 0, 99],
    [1, 2, 64, 0, 97],
    [1, 9, 36, 200, 200], // a drum
    [1, 3, 65, 300, 400],
    [1, 4, 67, 0, 3],
    [1, 6, 69, 2, 10],
  ]);
  const roll = new Roll(notes, { track: null, channel: null });
  assert.deepEqual([roll.first, roll.last], [0, 400], 'no events past the last note: the span ends with it');
  // Two ticks a pixel: the summary's finest columns, a tick each.
  const p = picture(roll, 0, 400, 200);
  assert.deepEqual(painted(p, 60, 0, 199), span(0, 49), 'a note to tick 100 is no longer than pixel 49');
  assert.deepEqual(painted(p, 62, 0, 199), span(0, 49), 'a note to tick 99 reaches pixel 49');
  assert.deepEqual(painted(p, 64, 0, 199), span(0, 48), 'a note to tick 97 ends with pixel 48');
  assert.deepEqual(painted(p, 36, 0, 199), span(98, 102), 'a drum is a mark, not the column\'s one pixel');
  assert.deepEqual(painted(p, 65, 0, 199), span(150, 199));
  // Two and a half ticks a pixel: a pixel shows every column it touches.
  const q = picture(roll, 0, 400, 160);
  assert.deepEqual(painted(q, 67, 0, 159), [0, 1], 'ticks 0 to 2: pixel 1 begins at 2.5');
  assert.deepEqual(painted(q, 69, 0, 159), [0, 1, 2, 3], 'ticks 2 to 9: pixel 0 ends at 2.5');
  assert.deepEqual(painted(q, 60, 0, 159), span(0, 39));
  // A file longer than the summary's finest columns: columns of 3 ticks, a
  // pixel of 3 columns. A note is in every column it sounds in, its first
  // and its last.
  const long = new Roll(notesOf([[1, 0, 72, 0, 10], [1, 1, 74, 8, 30], [1, 2, 76, 49150, 49151]]), { track: null, channel: null }, { end: 49152 });
  assert.deepEqual([long.last, long.levels[0].columns, long.levels[0].width], [49152, 16384, 3]);
  const l = picture(long, 0, 900, 100);
  assert.deepEqual(painted(l, 72, 0, 99), [0, 1], 'ticks 0 to 9: the column of ticks 9 to 11 is in pixel 1');
  assert.deepEqual(painted(l, 74, 0, 99), [0, 1, 2, 3], 'ticks 8 to 29: from the column of ticks 6 to 8');
  // The lowest and highest key at the first and last tick, at every level
  // of the summary (columns of 4, 16 and 64 ticks).
  const edges = new Roll(notesOf([[1, 0, 0, 0, 1], [1, 1, 127, 400, 400]]), { track: null, channel: null });
  assert.deepEqual([edges.lo, edges.hi, edges.last], [0, 127, 400]);
  // The whole span: its last tick at the right edge, kept in the picture.
  for (const w of [100, 25, 4, 2, 1]) {
    const e = picture(edges, 0, 400, w);
    assert.deepEqual(painted(e, 0, 0, w - 1), [0], `key 0 at tick 0, ${w} pixels`);
    assert.deepEqual(painted(e, 127, 0, w - 1), [w - 1], `key 127 at tick 400, ${w} pixels`);
  }
  // Fewer pixels than keys: each note still a pixel high, zoomed in or out.
  for (const w of [401, 4]) {
    const { pixels } = edges.draw(0, 401, w, TOP + 64, []);
    const colours = new Set();
    for (let p = 0; p < pixels.length; p += 4) colours.add(String([pixels[p], pixels[p + 1], pixels[p + 2]]));
    assert.ok(colours.has(String(PALETTE[0])) && colours.has(String(PALETTE[1])), `half a pixel a key, ${w} pixels across`);
  }
});

test('the roll\'s keys, span and filters', () => {
  const one = new Roll(notesOf([[1, 0, 60, 10, 20]]), { track: null, channel: null });
  assert.deepEqual([one.lo, one.hi, one.first, one.last], [59, 70, 0, 20], 'an octave at the least');
  // The span runs to the last event of what is shown, past the last note.
  assert.deepEqual([new Roll(notesOf([[1, 0, 60, 10, 20]]), { track: null, channel: null }, { end: 3840 }).last, new Roll(notesOf([]), { track: null, channel: null }, { end: 96 }).last], [3840, 96]);
  assert.deepEqual([new Roll(notesOf([]), { track: null, channel: null }).first, new Roll(notesOf([]), { track: null, channel: null }).last], [0, 1], 'no events: a tick');
  const early = new Roll(notesOf([[1, 0, 60, -5, 3]]), { track: null, channel: null });
  assert.deepEqual([early.first, early.last], [-5, 3]);
  // Tracks 0 and 1, channels 0, 1 and 9.
  const notes = notesOf([[0, 0, 60, 0, 10], [0, 1, 61, 0, 10], [1, 0, 62, 0, 10], [1, 9, 36, 5, 5]]);
  const shown = (filter) => [...new Roll(notes, filter).keep].flatMap((k, i) => (k ? [i] : []));
  assert.deepEqual(shown({ track: null, channel: null }), [0, 1, 2, 3]);
  assert.deepEqual(shown({ track: 0, channel: null }), [0, 1]);
  assert.deepEqual(shown({ track: 1, channel: null }), [2, 3]);
  assert.deepEqual(shown({ track: null, channel: 0 }), [0, 2]);
  assert.deepEqual(shown({ track: null, channel: 9 }), [3]);
  assert.deepEqual(shown({ track: null, channel: CHANNEL_MESSAGES }), [0, 1, 2, 3], 'channel messages only: every note');
  assert.deepEqual(shown({ track: 1, channel: 0 }), [2]);
  // Tempos and signatures: a format-2 file's track shows its own only.
  const marks = [{ tick: 0, tempo: 1, track: 0 }, { tick: 0, numerator: 3, power: 2, track: 1 }];
  assert.deepEqual(new Roll(notes, { track: 1, channel: null }, { timeEvents: marks, format: 2 }).timeEvents, [marks[1]]);
  assert.deepEqual(new Roll(notes, { track: null, channel: null }, { timeEvents: marks, format: 2 }).timeEvents, marks);
  assert.deepEqual(new Roll(notes, { track: 1, channel: null }, { timeEvents: marks, format: 1 }).timeEvents, marks);
  // A fault is its track's, whatever the format.
  const faults = [{ tick: 0, level: 'error', track: 0 }, { tick: 5, level: 'warning', track: 1 }, { tick: 9, level: 'error', track: null }];
  assert.deepEqual(new Roll(notes, { track: 1, channel: null }, { faults }).faults, [faults[1]]);
  assert.deepEqual(new Roll(notes, { track: null, channel: 0 }, { faults }).faults, faults);
});

test('the keys named down the roll\'s edge, every C and the key under the pointer, and the bars numbered along its top', () => {
  assert.deepEqual([60, 61, 71, 0, 127].map(keyName), ['C 4', 'C#4', 'B 4', 'C -1', 'G 9']);
  // Keys 35 to 72, 4 pixels a row under a strip of 21.
  const g = { top: 21, height: 21 + 38 * 4, lo: 35, hi: 72, rowHeight: 4, t0: 0, t1: 400, width: 400 };
  assert.deepEqual(keyLabels(g), [{ key: 36, y: 21 + 36.5 * 4 }, { key: 48, y: 21 + 24.5 * 4 }, { key: 60, y: 21 + 12.5 * 4 }, { key: 72, y: 21 + 0.5 * 4 }]);
  assert.deepEqual(keyLabels({ ...g, lo: 0, hi: 11 }).map((l) => l.key), [0], 'key 0 is a C');
  assert.deepEqual(keyLabels({ ...g, lo: 61, hi: 71 }), [], 'no C in view');
  for (const [y, key] of [[20, null], [21, 72], [24, 72], [25, 71], [21 + 38 * 4 - 1, 35], [21 + 38 * 4, null]]) assert.equal(keyAt(g, y), key, `row ${y}`);
  // A bar's number where its bar begins, each far enough from the last.
  const bars = [{ tick: 0, number: 1 }, { tick: 96, number: 2 }, { tick: 100, number: 3 }, { tick: 200, number: 4 }];
  assert.deepEqual(barLabels(bars, g, 28), [{ number: 1, x: 0 }, { number: 2, x: 96 }, { number: 4, x: 200 }]);
});

test('bar numbers by the bar:beat:tick rules: 4/4 until the first signature, a bar a signature cuts short counted, every 2nd, 4th ... where they crowd', () => {
  const sig = (tick, numerator, power) => ({ tick, numerator, power });
  // Each bar's number is that of barBeatTick at its first tick.
  for (const [signatures, t0, t1, want, what] of [
    [[], 0, 1000, [[0, 1], [384, 2], [768, 3]], '4/4 of 96 ticks a quarter'],
    [[sig(100, 3, 2)], 0, 700, [[0, 1], [100, 2], [388, 3], [676, 4]], 'a signature mid-bar: the short bar is bar 1'],
    [[sig(0, 3, 2), sig(576, 6, 3)], 300, 1200, [[576, 3], [864, 4], [1152, 5]], 'from t0 on, numbered from the file\'s start'],
    [[sig(384, 2, 2)], 384, 385, [[384, 2]], 'a view of one tick at a bar\'s start'],
  ]) {
    const got = barStarts(signatures, 96, t0, t1);
    assert.deepEqual(got.map((b) => [b.tick, b.number]), want, what);
    for (const b of got) assert.equal(barBeatTick(signatures, 96, b.tick), `${b.number}:01:000`, `${what}: bar ${b.number}`);
  }
  assert.deepEqual(barStarts([], 0, 0, 1000), [], 'no bars without ticks per quarter note');
  // Numbers 28 pixels apart at the least: 384-tick bars at 16 ticks a
  // pixel are 24 pixels apart, so every 2nd bar, from bar 1.
  assert.deepEqual(barNumbers([], 96, 0, 3840, 16, 28).map((b) => b.number), [1, 3, 5, 7, 9]);
  assert.deepEqual(barNumbers([], 96, 0, 3840, 4, 28).map((b) => b.number), [1, 2, 3, 4, 5, 6, 7, 8, 9, 10]);
  // The shortest bar in view decides: 2/8 bars of 96 ticks after tick 768.
  assert.deepEqual(barNumbers([sig(768, 2, 3)], 96, 0, 1152, 4, 28).map((b) => [b.tick, b.number]), [[0, 1], [768, 3], [960, 5]]);
  assert.deepEqual(barNumbers([sig(768, 2, 3)], 96, 0, 700, 4, 28).map((b) => b.number), [1, 2], "a short bar after the view counts for nothing");
});
