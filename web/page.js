// The page: a file chosen or dropped is listed by the worker, in the UTF-8
// view; the page shows the lines in view, asks the worker for filters,
// search and downloads, and never blocks on a listing. The module and the
// worker's script are the text of two script elements: a page opened from
// file:// may not load another file, so both start from Blob URLs.
const $ = (id) => document.getElementById(id);
const moduleSource = $('smfscan-module').textContent;
const workerSource = $('smfscan-worker').textContent;
const moduleUrl = URL.createObjectURL(new Blob([moduleSource], { type: 'text/javascript' }));
// The worker is a classic script (Chromium does not start a module worker
// from a Blob URL in a page of file://): the module less its export line.
const classicModule = moduleSource.replace(/^export \{[^}]*\};?\s*$/m, '');
const workerUrl = URL.createObjectURL(new Blob([classicModule, '\n', workerSource], { type: 'text/javascript' }));

const ROW = 18; // px, as --row in the style
// The scroll range is at most this tall: browsers refuse taller elements
// (Chromium stops near 33.5 million pixels), and 8 million lines need more.
const MAX_RANGE = 8_000_000;

const ui = {
  file: $('file'),
  search: $('search'),
  previous: $('previous'),
  next: $('next'),
  matches: $('matches'),
  track: $('track'),
  channel: $('channel'),
  kinds: [...$('kinds').querySelectorAll('input')],
  cp932: $('download-cp932'),
  utf8: $('download-utf8'),
  progress: $('progress'),
  message: $('message'),
  status: document.querySelector('.status'),
  listing: $('listing'),
  spacer: $('spacer'),
  rows: $('rows'),
};

for (let c = 0; c < 16; ++c) {
  const option = document.createElement('option');
  option.value = String(c);
  option.textContent = `ch=${c.toString(16)} (MIDI channel ${c + 1})`;
  ui.channel.append(option);
}

// --- the worker ---------------------------------------------------------

let worker = null;
let busy = false; // a listing is being made
let nextId = 1;
const waiting = new Map(); // id -> resolve, for the answers awaited
let openId = 0; // the listing now shown, or being made
let listed = null; // what the worker said of it: { status, lines, bytes, tracks, failure }
let name = '';

function startWorker() {
  if (worker) worker.terminate();
  for (const resolve of waiting.values()) resolve(null);
  waiting.clear();
  worker = new Worker(workerUrl);
  worker.onmessage = (event) => onWorkerMessage(event.data);
  worker.onerror = (event) => {
    event.preventDefault();
    fail(`The listing stopped: ${event.message || 'the worker failed'}.`);
  };
}

function ask(message) {
  const id = nextId++;
  worker.postMessage({ ...message, id });
  return { id, answer: new Promise((resolve) => waiting.set(id, resolve)) };
}

function onWorkerMessage(m) {
  if (m.type === 'progress') {
    if (m.id !== openId) return;
    ui.progress.hidden = false;
    ui.progress.value = m.size > 0 ? m.read / m.size : 1;
    ui.message.textContent = `Listing ${name}: ${Math.floor((100 * m.read) / Math.max(m.size, 1))}%`;
    return;
  }
  const resolve = waiting.get(m.id);
  waiting.delete(m.id);
  if (resolve) resolve(m);
}

// --- status line --------------------------------------------------------

function say(text, failed = false) {
  ui.message.textContent = text;
  ui.status.classList.toggle('failed', failed);
}

function fail(text) {
  busy = false;
  listed = null;
  ui.progress.hidden = true;
  setView(0);
  say(text, true);
  setControls();
}

function setControls() {
  const ready = listed !== null && !busy;
  ui.cp932.disabled = !ready;
  ui.utf8.disabled = !ready;
}

// --- listing ------------------------------------------------------------

const timeTotal = () => document.querySelector('input[name=time]:checked').value === 'total';

let currentFile = null;

async function open(file) {
  if (!file) return;
  currentFile = file;
  name = file.name;
  if (busy || !worker) startWorker(); // a run cannot be stopped midway: a new worker instead
  await list({ type: 'open', file, total: timeTotal() });
}

async function relist() {
  if (!currentFile) return;
  if (busy) {
    startWorker();
    await list({ type: 'open', file: currentFile, total: timeTotal() });
  } else {
    await list({ type: 'relist', total: timeTotal() });
  }
}

async function list(message) {
  busy = true;
  listed = null;
  setControls();
  setView(0);
  ui.progress.hidden = false;
  ui.progress.value = 0;
  say(`Listing ${name} ...`);
  const { id, answer } = ask(message);
  openId = id;
  const m = await answer;
  if (id !== openId || m === null) return; // another file came meanwhile
  busy = false;
  document.body.dataset.listings = String(Number(document.body.dataset.listings || 0) + 1); // for tests
  ui.progress.hidden = true;
  if (m.type === 'failed') {
    fail(m.message);
    return;
  }
  listed = m;
  fillTracks(m.tracks);
  const summary = `${name}: ${m.lines.toLocaleString('en')} lines, ${m.bytes.toLocaleString('en')} bytes, status ${m.status}`;
  say(m.failure ? `${summary}; ${m.failure}` : summary, m.status !== 0);
  setControls();
  await applyView();
}

function fillTracks(tracks) {
  const keep = ui.track.value;
  ui.track.length = 1;
  for (const t of [...new Set(tracks)].sort((a, b) => a - b)) {
    const option = document.createElement('option');
    option.value = String(t);
    option.textContent = `track ${t}`;
    ui.track.append(option);
  }
  ui.track.value = [...ui.track.options].some((o) => o.value === keep) ? keep : '';
}

// --- filters and search -------------------------------------------------

let count = 0; // lines in view
let matchCount = 0;
let current = -1; // the view position of the current match
let viewId = 0;

function filter() {
  let kinds = 1; // bit 0: lines that are no event always show
  for (const box of ui.kinds) if (box.checked) kinds |= 1 << Number(box.value);
  return {
    track: ui.track.value === '' ? null : Number(ui.track.value),
    channel: ui.channel.value === '' ? null : Number(ui.channel.value),
    kinds: kinds === 0xff ? 0xff : kinds,
  };
}

async function applyView() {
  if (!listed || busy) return;
  const query = ui.search.value.replace(/[\r\n]/g, '');
  const { id, answer } = ask({ type: 'view', filter: filter(), query });
  viewId = id;
  const m = await answer;
  if (m === null || id !== viewId) return;
  if (m.type === 'failed') {
    fail(m.message);
    return;
  }
  matchCount = m.matches;
  current = -1;
  setView(m.count);
  ui.matches.value = query === '' ? '' : `${m.matches.toLocaleString('en')} ${m.matches === 1 ? 'line' : 'lines'}`;
  if (query !== '' && m.matches > 0) await goToMatch(true, -1);
}

async function goToMatch(forward, from = current) {
  if (!listed || busy || matchCount === 0) return;
  const { answer } = ask({ type: 'match', from, forward });
  const m = await answer;
  if (m === null || m.position < 0) return;
  current = m.position;
  ui.matches.value = `${m.index + 1} of ${matchCount.toLocaleString('en')} ${matchCount === 1 ? 'line' : 'lines'}`;
  scrollToLine(current);
  render();
}

let searchTimer = 0;
ui.search.addEventListener('input', () => {
  clearTimeout(searchTimer);
  searchTimer = setTimeout(applyView, 250);
});
ui.search.addEventListener('keydown', (e) => {
  if (e.key !== 'Enter') return;
  e.preventDefault();
  clearTimeout(searchTimer);
  goToMatch(!e.shiftKey);
});
ui.next.addEventListener('click', () => goToMatch(true));
ui.previous.addEventListener('click', () => goToMatch(false));
ui.track.addEventListener('change', applyView);
ui.channel.addEventListener('change', applyView);
for (const box of ui.kinds) box.addEventListener('change', applyView);
for (const radio of document.querySelectorAll('input[name=time]')) radio.addEventListener('change', relist);

// --- the lines in view --------------------------------------------------
// The scroll range stands for count * ROW pixels of lines; above MAX_RANGE
// it is scaled down, and `top` (in line pixels) is kept here, so that a key
// or the wheel moves by lines whatever the scale.

let top = 0;
let linesId = 0;

const range = () => Math.min(count * ROW, MAX_RANGE);
const viewHeight = () => ui.listing.clientHeight;
const maxTop = () => Math.max(0, count * ROW - viewHeight());
const maxScroll = () => Math.max(0, range() - viewHeight());

function setView(n) {
  count = n;
  top = 0;
  ui.spacer.style.height = `${range()}px`;
  ui.listing.scrollTop = 0;
  ui.rows.replaceChildren();
  render();
}

function setTop(t, fromScroll = false) {
  top = Math.max(0, Math.min(maxTop(), t));
  if (!fromScroll) {
    const m = maxTop();
    ui.listing.scrollTop = m > 0 ? (top / m) * maxScroll() : 0;
  }
  render();
}

function scrollToLine(position) {
  const y = position * ROW;
  if (y < top || y + ROW > top + viewHeight()) setTop(y - Math.floor(viewHeight() / 3));
}

ui.listing.addEventListener('scroll', () => {
  const ms = maxScroll();
  const expected = maxTop() > 0 ? (top / maxTop()) * ms : 0;
  // A scroll this page made itself lands within a pixel of where it asked.
  if (Math.abs(ui.listing.scrollTop - expected) < 1) return;
  setTop(ms > 0 ? (ui.listing.scrollTop / ms) * maxTop() : 0, true);
});
ui.listing.addEventListener(
  'wheel',
  (e) => {
    if (count * ROW <= MAX_RANGE || e.ctrlKey) return; // unscaled: the browser scrolls
    e.preventDefault();
    const unit = e.deltaMode === 1 ? ROW : e.deltaMode === 2 ? viewHeight() : 1;
    setTop(top + e.deltaY * unit);
  },
  { passive: false },
);
ui.listing.addEventListener('keydown', (e) => {
  const page = Math.max(ROW, viewHeight() - ROW);
  const moves = { ArrowDown: ROW, ArrowUp: -ROW, PageDown: page, PageUp: -page, ' ': e.shiftKey ? -page : page };
  if (e.key === 'Home') setTop(0);
  else if (e.key === 'End') setTop(maxTop());
  else if (e.key in moves) setTop(top + moves[e.key]);
  else return;
  e.preventDefault();
});
new ResizeObserver(() => {
  ui.spacer.style.height = `${range()}px`;
  setTop(top);
}).observe(ui.listing);

let rendering = false;
function render() {
  if (rendering) return;
  rendering = true;
  requestAnimationFrame(() => {
    rendering = false;
    draw();
  });
}

async function draw() {
  if (count === 0 || !listed || busy) {
    ui.rows.replaceChildren();
    return;
  }
  const first = Math.floor(top / ROW);
  const shown = Math.ceil(viewHeight() / ROW) + 1;
  const { id, answer } = ask({ type: 'lines', from: first, count: shown });
  linesId = id;
  const m = await answer;
  if (m === null || id !== linesId || m.type !== 'lines') return;
  const query = asciiLower(ui.search.value.replace(/[\r\n]/g, ''));
  const rows = m.texts.map((text, i) => row(text, m.numbers[i], m.hit[i], m.from + i === current, query));
  ui.rows.replaceChildren(...rows);
  ui.rows.style.top = `${ui.listing.scrollTop - (top - first * ROW)}px`;
}

// Lower case of the ASCII letters only, so that offsets stay those of the text.
const asciiLower = (s) => s.replace(/[A-Z]/g, (c) => String.fromCharCode(c.charCodeAt(0) | 0x20));

function row(text, number, hit, isCurrent, query) {
  const div = document.createElement('div');
  div.className = 'row' + (hit ? ' hit' : '') + (isCurrent ? ' current' : '');
  const n = document.createElement('span');
  n.className = 'n';
  n.textContent = String(number);
  div.append(n);
  if (hit && query !== '') {
    const lower = asciiLower(text);
    let at = 0;
    for (let i = lower.indexOf(query); i >= 0; i = lower.indexOf(query, i + query.length)) {
      if (i > at) div.append(text.slice(at, i));
      const mark = document.createElement('mark');
      mark.textContent = text.slice(i, i + query.length);
      div.append(mark);
      at = i + query.length;
    }
    div.append(text.slice(at));
  } else {
    div.append(text);
  }
  return div;
}

// --- downloads ----------------------------------------------------------

async function download(charset) {
  if (!listed || busy) return;
  say(`Making the ${charset === 'utf8' ? 'UTF-8' : 'code page 932'} listing of ${name} ...`);
  const { answer } = ask({ type: 'download', charset });
  const m = await answer;
  if (m === null) return;
  if (m.type === 'failed') {
    fail(m.message);
    return;
  }
  const a = document.createElement('a');
  a.href = URL.createObjectURL(m.blob);
  a.download = charset === 'utf8' ? `${name}.utf8.txt` : `${name}.txt`;
  document.body.append(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(a.href), 60_000);
  say(`${name}: ${listed.lines.toLocaleString('en')} lines, status ${listed.status}${listed.failure ? `; ${listed.failure}` : ''}`, listed.status !== 0);
}
ui.cp932.addEventListener('click', () => download('cp932'));
ui.utf8.addEventListener('click', () => download('utf8'));

// --- choosing and dropping a file ---------------------------------------

ui.file.addEventListener('change', () => {
  const file = ui.file.files[0];
  // Emptied, so that choosing the same file again (changed on disk) lists it again.
  ui.file.value = '';
  open(file);
});
document.addEventListener('dragover', (e) => {
  e.preventDefault();
  document.body.classList.add('dragging');
});
document.addEventListener('dragleave', (e) => {
  if (e.relatedTarget === null) document.body.classList.remove('dragging');
});
document.addEventListener('drop', (e) => {
  e.preventDefault();
  document.body.classList.remove('dragging');
  const file = e.dataTransfer && e.dataTransfer.files[0];
  if (file) open(file);
});

// --- the module, for the console and for tests --------------------------

startWorker();
try {
  const { loadSmfscan } = await import(moduleUrl);
  window.smfscan = await loadSmfscan();
  document.documentElement.dataset.ready = 'true';
} catch (e) {
  say(`The module did not load: ${e.message}`, true);
}
