// The page's worker: lists the file with the module (loadSmfscan, joined in
// front of this script by the page), keeps the listing, and answers the
// page's questions about it: which lines a filter leaves, which of those hold
// a text, the text of the lines in view, and the listing as a download. The
// page itself holds no more of the listing than the lines on screen.

// Listing, searchNeedle, matchPositions and nextMatch (listing.js) are
// joined in front of this script by assemble.mjs, after the module.

let smfscan = null;
let file = null; // { bytes, name }
let listing = null;
// What the page looks at: the lines the filters leave (null: all of them) and
// the positions among those of the lines that hold the searched text.
let view = { lines: null, count: 0, hits: null, matches: new Uint32Array(0) };

const post = (message, transfer) => self.postMessage(message, transfer || []);

const isMemoryError = (e) => e instanceof RangeError || (e && e.name === 'SmfscanMemoryError');

// What the page says when a listing stops.
function stopMessage(e) {
  if (!isMemoryError(e)) return `The listing stopped: ${e && e.message ? e.message : e}`;
  const why = e.name === 'SmfscanMemoryError' ? ` ${e.message}` : '';
  return `This file is too large for the memory this browser gives the page.${why}`;
}

// Lists the open file in the UTF-8 view with the time columns `time`
// ({ total, seconds, bars }), keeping the listing.
function list(id, time) {
  listing = null;
  view = { lines: null, count: 0, hits: null, matches: new Uint32Array(0) };
  const kept = new Listing();
  let last = 0;
  const result = smfscan.list(file.bytes, {
    name: file.name,
    total: time.total,
    seconds: time.seconds,
    bars: time.bars,
    utf8: true,
    onOutput: (block) => kept.append(block),
    onMarks: (marks) => kept.addMarks(marks),
    onProgress: (read, size) => {
      const now = Date.now();
      if (now - last < 100) return;
      last = now;
      post({ type: 'progress', id, read, size });
    },
  });
  kept.finish();
  listing = kept;
  view.count = kept.lines;
  const lastLine = kept.lines > 0 ? kept.text(kept.lines - 1) : '';
  post({
    type: 'listed',
    id,
    status: result.status,
    lines: kept.lines,
    bytes: kept.length,
    tracks: kept.tracks,
    failure: lastLine.startsWith('smfscan:') ? lastLine : null,
  });
}

function filterView(id, filter, query) {
  const lines = listing.filter(filter);
  const count = lines ? lines.length : listing.lines;
  let hits = null;
  let matches = new Uint32Array(0);
  if (query !== '') {
    hits = listing.search(searchNeedle(query));
    matches = matchPositions(hits, lines, count);
  }
  view = { lines, count, hits, matches };
  post({ type: 'viewed', id, count, matches: matches.length });
}

function sendLines(id, from, count) {
  const texts = [];
  const numbers = [];
  const hit = [];
  const to = Math.min(view.count, from + count);
  for (let v = Math.max(0, from); v < to; ++v) {
    const line = view.lines ? view.lines[v] : v;
    texts.push(listing.text(line));
    numbers.push(line + 1);
    hit.push(view.hits ? view.hits[line] === 1 : false);
  }
  post({ type: 'lines', id, from, texts, numbers, hit });
}

function findMatch(id, from, forward) {
  post({ type: 'match', id, ...nextMatch(view.matches, from, forward) });
}

function download(id, charset) {
  if (charset === 'json') {
    // The records carry both time columns and the UTF-8 text: one download
    // whatever the mode shown.
    const parts = [];
    const result = smfscan.list(file.bytes, { name: file.name, view: 'json', onOutput: (b) => parts.push(b.slice()) });
    post({ type: 'download', id, charset, status: result.status, blob: new Blob(parts, { type: 'application/x-ndjson' }) });
    return;
  }
  if (charset === 'utf8') {
    post({ type: 'download', id, charset, blob: listing.blob() });
    return;
  }
  // The command line's own listing, code page 932, made once more.
  const parts = [];
  const { total, seconds, bars } = listing.time;
  const result = smfscan.list(file.bytes, { name: file.name, total, seconds, bars, utf8: false, onOutput: (b) => parts.push(b.slice()) });
  post({ type: 'download', id, charset, status: result.status, blob: new Blob(parts, { type: 'application/octet-stream' }) });
}

async function handle(message) {
  const { type, id } = message;
  try {
    if (smfscan === null) smfscan = await loadSmfscan();
    if (type === 'open') {
      file = null;
      listing = null;
      let bytes;
      try {
        bytes = new Uint8Array(await message.file.arrayBuffer());
      } catch (e) {
        // Chromium says NotReadableError for a file it cannot hold (2 GiB and more).
        const size = message.file.size.toLocaleString('en');
        post({ type: 'failed', id, message: `This file (${size} bytes) could not be read: it is too large for the memory this browser gives the page, or it can no longer be read.` });
        return;
      }
      file = { bytes, name: message.file.name };
      list(id, message.time);
      listing.time = message.time;
    } else if (type === 'relist') {
      list(id, message.time);
      listing.time = message.time;
    } else if (type === 'view') {
      filterView(id, message.filter, message.query);
    } else if (type === 'lines') {
      sendLines(id, message.from, message.count);
    } else if (type === 'match') {
      findMatch(id, message.from, message.forward);
    } else if (type === 'download') {
      download(id, message.charset);
    }
  } catch (e) {
    listing = null;
    post({ type: 'failed', id, message: stopMessage(e) });
  }
}

// Messages are handled one at a time, in order, each to its end.
let queue = Promise.resolve();
self.onmessage = (event) => {
  queue = queue.then(() => handle(event.data));
};
