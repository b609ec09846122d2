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
  fileName: $('file-name'),
  search: $('search'),
  previous: $('previous'),
  next: $('next'),
  matches: $('matches'),
  track: $('track'),
  channel: $('channel'),
  kinds: [...$('kinds').querySelectorAll('input')],
  seconds: $('seconds'),
  bars: $('bars'),
  cp932: $('download-cp932'),
  utf8: $('download-utf8'),
  json: $('download-json'),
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
// Each question to the worker carries an id, and its answer the same id.
// A question of a sort (a listing, a view, the lines on screen) is
// outdated by the next of its sort: its answer then comes back as null.

class WorkerLink {
  constructor(url, onProgress, onFailure) {
    this.url = url;
    this.onProgress = onProgress;
    this.onFailure = onFailure;
    this.worker = null;
    this.nextId = 1;
    this.waiting = new Map(); // id -> resolve, for the answers awaited
    this.latest = new Map(); // sort -> id of the newest question of that sort
  }

  // A new worker, the questions to the old one answered null: a listing
  // cannot be stopped midway.
  restart() {
    if (this.worker) this.worker.terminate();
    for (const resolve of this.waiting.values()) resolve(null);
    this.waiting.clear();
    this.worker = new Worker(this.url);
    this.worker.onmessage = (event) => this.receive(event.data);
    this.worker.onerror = (event) => {
      event.preventDefault();
      this.onFailure(`The listing stopped: ${event.message || 'the worker failed'}.`);
    };
  }

  // The worker's answer to `message`, or null once it is outdated.
  async ask(sort, message) {
    const id = this.nextId++;
    this.latest.set(sort, id);
    this.worker.postMessage({ ...message, id });
    const answer = await new Promise((resolve) => this.waiting.set(id, resolve));
    return this.latest.get(sort) === id ? answer : null;
  }

  // Whether the newest question of `sort` is `id`.
  isLatest(sort, id) {
    return this.latest.get(sort) === id;
  }

  receive(m) {
    if (m.type === 'progress') {
      if (this.isLatest('listing', m.id)) this.onProgress(m.read, m.size);
      return;
    }
    const resolve = this.waiting.get(m.id);
    this.waiting.delete(m.id);
    if (resolve) resolve(m);
  }
}

// What the page shows, in one place.
const state = {
  file: null, // the File listed, or being listed
  name: '',
  time: { total: false, seconds: false, bars: false }, // the time columns of that listing
  busy: false, // a listing is being made
  listed: null, // what the worker said of it: { status, lines, bytes, tracks, failure }
  count: 0, // lines in view
  matches: 0, // lines in view that hold the searched text
  current: -1, // the view position of the current match
  top: 0, // in line pixels (see the lines in view, below)
  searchTimer: 0,
  workingTimer: 0, // shows the page at work on a view that takes long
  rendering: false,
};

const link = new WorkerLink(workerUrl, showProgress, fail);

function showProgress(read, size) {
  ui.progress.hidden = false;
  ui.progress.value = size > 0 ? read / size : 1;
  ui.message.textContent = `Listing ${state.name}: ${Math.floor((100 * read) / Math.max(size, 1))}%`;
}

// --- status line --------------------------------------------------------

function say(text, failed = false) {
  ui.message.textContent = text;
  ui.status.classList.toggle('failed', failed);
}

function summary() {
  const m = state.listed;
  const text = `${state.name}: ${lineCount(m.lines)}, ${number(m.bytes)} bytes, status ${m.status}`;
  say(m.failure ? `${text}; ${m.failure}` : text, m.status !== 0);
}

function fail(text) {
  state.busy = false;
  clearTimeout(state.workingTimer);
  state.listed = null;
  ui.progress.hidden = true;
  setWorking(false);
  setView(0);
  say(text, true);
  setControls();
}

function setControls() {
  const ready = state.listed !== null && !state.busy;
  ui.cp932.disabled = !ready;
  ui.utf8.disabled = !ready;
  ui.json.disabled = !ready;
}

// The page at work on a filter or a search: the progress bar without a
// value (moving), the listing marked busy and dimmed.
function setWorking(working, what = '') {
  document.body.classList.toggle('working', working);
  ui.listing.setAttribute('aria-busy', String(working));
  if (working) {
    ui.progress.removeAttribute('value');
    ui.progress.hidden = false;
    say(`${what} ${state.name} ...`);
  } else if (!state.busy) {
    ui.progress.hidden = true;
    ui.progress.value = 0;
  }
}

// --- listing ------------------------------------------------------------

// The time columns chosen: delta or total time, and the minutes:seconds and
// bar:beat:tick columns after it, as list() takes them.
const timeChosen = () => ({
  total: document.querySelector('input[name=time]:checked').value === 'total',
  seconds: ui.seconds.checked,
  bars: ui.bars.checked,
});

// A file chosen or dropped; `ignored`, what the page says of the rest of a drop.
async function open(file, ignored = null) {
  if (!file) return;
  state.file = file;
  state.name = file.name;
  ui.fileName.textContent = file.name;
  if (state.busy || !link.worker) link.restart();
  await list({ type: 'open', file, time: timeChosen() }, ignored);
}

async function relist() {
  if (!state.file) return;
  if (state.busy) {
    link.restart();
    await list({ type: 'open', file: state.file, time: timeChosen() });
  } else {
    await list({ type: 'relist', time: timeChosen() });
  }
}

async function list(message, ignored = null) {
  state.busy = true;
  clearTimeout(state.workingTimer);
  setWorking(false);
  state.listed = null;
  setControls();
  setView(0);
  ui.progress.hidden = false;
  ui.progress.value = 0;
  say(`Listing ${state.name} ...`);
  const m = await link.ask('listing', message);
  if (m === null) return; // another file came meanwhile
  state.busy = false;
  document.body.dataset.listings = String(Number(document.body.dataset.listings || 0) + 1); // for tests
  ui.progress.hidden = true;
  if (m.type === 'failed') {
    fail(m.message);
    return;
  }
  state.listed = m;
  state.time = message.time;
  fillTracks(m.tracks);
  summary();
  if (ignored) say(`${ui.message.textContent}; ${ignored}`, m.status !== 0);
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

// A filter or search that takes longer than this shows the page at work.
const WORKING_AFTER = 100; // ms

function filter() {
  return {
    track: ui.track.value === '' ? null : Number(ui.track.value),
    channel: ui.channel.value === '' ? null : Number(ui.channel.value),
    kinds: kindBits(ui.kinds.filter((box) => box.checked).map((box) => box.value)),
  };
}

async function applyView() {
  if (!state.listed || state.busy) return;
  const query = ui.search.value.replace(/[\r\n]/g, '');
  const what = query === '' ? 'Filtering' : 'Searching';
  clearTimeout(state.workingTimer);
  state.workingTimer = setTimeout(() => setWorking(true, what), WORKING_AFTER);
  const m = await link.ask('view', { type: 'view', filter: filter(), query });
  if (m === null) return; // a newer view is on its way; it ends the busy state
  clearTimeout(state.workingTimer);
  if (m.type === 'failed') {
    fail(m.message);
    return;
  }
  if (document.body.classList.contains('working')) {
    setWorking(false);
    summary();
  }
  state.matches = m.matches;
  state.current = -1;
  setView(m.count);
  ui.matches.value = query === '' ? '' : lineCount(m.matches);
  if (query !== '' && m.matches > 0) await goToMatch(true, -1);
}

async function goToMatch(forward, from = state.current) {
  if (!state.listed || state.busy || state.matches === 0) return;
  const m = await link.ask('match', { type: 'match', from, forward });
  if (m === null || m.position < 0) return;
  state.current = m.position;
  ui.matches.value = matchCount(m.index, state.matches);
  scrollToLine(state.current);
  render();
}

ui.search.addEventListener('input', () => {
  clearTimeout(state.searchTimer);
  state.searchTimer = setTimeout(applyView, 250);
});
ui.search.addEventListener('keydown', (e) => {
  if (e.key !== 'Enter') return;
  e.preventDefault();
  clearTimeout(state.searchTimer);
  goToMatch(!e.shiftKey);
});
ui.next.addEventListener('click', () => goToMatch(true));
ui.previous.addEventListener('click', () => goToMatch(false));
ui.track.addEventListener('change', applyView);
ui.channel.addEventListener('change', applyView);
for (const box of ui.kinds) box.addEventListener('change', applyView);
for (const radio of document.querySelectorAll('input[name=time]')) radio.addEventListener('change', relist);
for (const box of [ui.seconds, ui.bars]) box.addEventListener('change', relist);

// --- the lines in view --------------------------------------------------
// The scroll range stands for state.count * ROW pixels of lines; above
// MAX_RANGE it is scaled down, and state.top (in line pixels) is kept, so that a key
// or the wheel moves by lines whatever the scale.

const range = () => Math.min(state.count * ROW, MAX_RANGE);
const viewHeight = () => ui.listing.clientHeight;
const maxTop = () => Math.max(0, state.count * ROW - viewHeight());
const maxScroll = () => Math.max(0, range() - viewHeight());

function setView(n) {
  state.count = n;
  state.top = 0;
  ui.spacer.style.height = `${range()}px`;
  ui.listing.scrollTop = 0;
  ui.rows.replaceChildren();
  render();
}

function setTop(t, fromScroll = false) {
  state.top = Math.max(0, Math.min(maxTop(), t));
  if (!fromScroll) {
    const m = maxTop();
    ui.listing.scrollTop = m > 0 ? (state.top / m) * maxScroll() : 0;
  }
  render();
}

function scrollToLine(position) {
  const y = position * ROW;
  if (y < state.top || y + ROW > state.top + viewHeight()) setTop(y - Math.floor(viewHeight() / 3));
}

ui.listing.addEventListener('scroll', () => {
  const ms = maxScroll();
  const expected = maxTop() > 0 ? (state.top / maxTop()) * ms : 0;
  // A scroll this page made itself lands within a pixel of where it asked.
  if (Math.abs(ui.listing.scrollTop - expected) < 1) return;
  setTop(ms > 0 ? (ui.listing.scrollTop / ms) * maxTop() : 0, true);
});
ui.listing.addEventListener(
  'wheel',
  (e) => {
    if (state.count * ROW <= MAX_RANGE || e.ctrlKey) return; // unscaled: the browser scrolls
    e.preventDefault();
    const unit = e.deltaMode === 1 ? ROW : e.deltaMode === 2 ? viewHeight() : 1;
    setTop(state.top + e.deltaY * unit);
  },
  { passive: false },
);
ui.listing.addEventListener('keydown', (e) => {
  const page = Math.max(ROW, viewHeight() - ROW);
  const moves = { ArrowDown: ROW, ArrowUp: -ROW, PageDown: page, PageUp: -page, ' ': e.shiftKey ? -page : page };
  if (e.key === 'Home') setTop(0);
  else if (e.key === 'End') setTop(maxTop());
  else if (e.key in moves) setTop(state.top + moves[e.key]);
  else return;
  e.preventDefault();
});
new ResizeObserver(() => {
  ui.spacer.style.height = `${range()}px`;
  setTop(state.top);
}).observe(ui.listing);

function render() {
  if (state.rendering) return;
  state.rendering = true;
  requestAnimationFrame(() => {
    state.rendering = false;
    draw();
  });
}

async function draw() {
  if (state.count === 0 || !state.listed || state.busy) {
    ui.rows.replaceChildren();
    return;
  }
  const first = Math.floor(state.top / ROW);
  const shown = Math.ceil(viewHeight() / ROW) + 1;
  const m = await link.ask('lines', { type: 'lines', from: first, count: shown });
  if (m === null || m.type !== 'lines') return;
  const query = asciiLower(ui.search.value.replace(/[\r\n]/g, ''));
  const rows = m.texts.map((text, i) => row(text, m.numbers[i], m.hit[i], m.from + i === state.current, query));
  ui.rows.replaceChildren(...rows);
  ui.rows.style.top = `${ui.listing.scrollTop - (state.top - first * ROW)}px`;
}

function row(text, number, hit, isCurrent, query) {
  const div = document.createElement('div');
  div.className = 'row' + (hit ? ' hit' : '') + (isCurrent ? ' current' : '');
  const n = document.createElement('span');
  n.className = 'n';
  n.textContent = String(number);
  div.append(n);
  let at = 0;
  for (const [start, end] of hit ? highlights(text, query) : []) {
    if (start > at) div.append(text.slice(at, start));
    const mark = document.createElement('mark');
    mark.textContent = text.slice(start, end);
    div.append(mark);
    at = end;
  }
  div.append(text.slice(at));
  return div;
}

// --- downloads ----------------------------------------------------------

// `charset`: 'cp932' or 'utf8' for the listing, 'json' for the records of
// `smfscan /j`.
async function download(charset) {
  if (!state.listed || state.busy) return;
  const utf8 = charset === 'utf8';
  const json = charset === 'json';
  say(json ? `Making the JSON records of ${state.name} ...` : `Making the ${utf8 ? 'UTF-8' : 'code page 932'} listing of ${state.name} ...`);
  const m = await link.ask('download', { type: 'download', charset });
  if (m === null) return;
  if (m.type === 'failed') {
    fail(m.message);
    return;
  }
  const a = document.createElement('a');
  a.href = URL.createObjectURL(m.blob);
  a.download = json ? recordsName(state.name) : downloadName(state.name, state.time, utf8);
  document.body.append(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(a.href), 60_000);
  summary();
}
ui.cp932.addEventListener('click', () => download('cp932'));
ui.utf8.addEventListener('click', () => download('utf8'));
ui.json.addEventListener('click', () => download('json'));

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
  const files = e.dataTransfer ? [...e.dataTransfer.files] : [];
  if (files.length > 0) open(files[0], dropIgnored(files.map((f) => f.name)));
});

// --- the module, for the console and for tests --------------------------

link.restart();
try {
  const { loadSmfscan } = await import(moduleUrl);
  window.smfscan = await loadSmfscan();
  document.documentElement.dataset.ready = 'true';
} catch (e) {
  say(`The module did not load: ${e.message}`, true);
}
