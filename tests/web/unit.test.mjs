// The page's and the worker's own logic under Node, without a browser or the
// module: the listing kept in arenas small enough that lines, matches and
// search texts cross their edges; search, filters and the walk from match
// to match; the texts the page writes.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { ALL_KINDS, Listing, matchPositions, nextMatch, searchNeedle } from '../../web/listing.js';
import { downloadName, dropIgnored, highlights, kindBits, lineCount, matchCount } from '../../web/page_text.js';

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
});

test('filters: track, channel and kinds leave the lines they say', () => {
  // The header block (no track), two tracks, events of several kinds.
  const lines = ['filename=f.mid', 'track 0', 'meta tempo', 'ch=0 note', 'end', 'track 1', 'ch=1 note', 'ch=1 contc', 'ch=2 note', 'F0_sts'];
  const marks = [null, ['track', 0], [4, -1], [0, 0], null, ['track', 1], [0, 1], [1, 1], [0, 2], [5, -1]];
  const listing = kept(lines, { marks });
  const left = (filter) => {
    const kept_ = listing.filter({ track: null, channel: null, kinds: ALL_KINDS, ...filter });
    return kept_ === null ? 'all' : [...kept_].map((i) => lines[i]);
  };
  assert.equal(left({}), 'all');
  assert.deepEqual(left({ track: 1 }), ['filename=f.mid', 'track 1', 'ch=1 note', 'ch=1 contc', 'ch=2 note', 'F0_sts']);
  assert.deepEqual(left({ channel: 1 }), ['filename=f.mid', 'track 0', 'meta tempo', 'end', 'track 1', 'ch=1 note', 'ch=1 contc', 'F0_sts']);
  assert.deepEqual(left({ kinds: kindBits([1]) }), ['filename=f.mid', 'track 0', 'ch=0 note', 'end', 'track 1', 'ch=1 note', 'ch=2 note']);
  assert.deepEqual(left({ kinds: kindBits([]) }), ['filename=f.mid', 'track 0', 'end', 'track 1']);
  assert.deepEqual(left({ track: 1, channel: 2, kinds: kindBits([1, 6]) }), ['filename=f.mid', 'track 1', 'ch=2 note', 'F0_sts']);
  assert.deepEqual(listing.tracks, [0, 1]);
});

test('kind boxes: all seven ticked is every kind, which a filter takes as no filter', () => {
  assert.equal(kindBits(['1', '2', '3', '4', '5', '6', '7']), ALL_KINDS);
  assert.equal(kindBits([]), 1);
  assert.equal(kindBits(['3']), 0b1001);
});

test('matches within a filter, and the walk from match to match going round', () => {
  const hits = Uint8Array.from([0, 1, 1, 0, 1, 0, 1]);
  assert.deepEqual([...matchPositions(hits, null, 7)], [1, 2, 4, 6]);
  // The view holds lines 0, 2, 3, 4: positions 1 and 3 hold matches.
  assert.deepEqual([...matchPositions(hits, Uint32Array.from([0, 2, 3, 4]), 4)], [1, 3]);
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
  ])
    assert.deepEqual(nextMatch(matches, from, forward), { position, index }, `from ${from} ${forward ? 'on' : 'back'}`);
  assert.deepEqual(nextMatch(new Uint32Array(0), 0, true), { position: -1, index: -1 });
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
  assert.equal(dropIgnored(['a.mid']), null);
  assert.equal(dropIgnored(['a.mid', 'b.mid']), 'one file at a time: b.mid was not listed');
  assert.equal(dropIgnored(['a.mid', 'b.mid', 'c.mid', 'd.mid']), 'one file at a time: b.mid, c.mid and d.mid were not listed');
});
