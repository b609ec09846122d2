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
  kinds: [], // the kind boxes, made once the module names the kinds (kindBoxes)
  seconds: $('seconds'),
  bars: $('bars'),
  cp932: $('download-cp932'),
  utf8: $('download-utf8'),
  json: $('download-json'),
  notes: $('download-notes'),
  progress: $('progress'),
  message: $('message'),
  status: document.querySelector('.status'),
  listing: $('listing'),
  spacer: $('spacer'),
  rows: $('rows'),
  roll: $('roll'),
  rollFrame: $('roll-frame'),
  rollCanvas: $('roll-canvas'),
  rollCursor: $('roll-cursor'),
  rollTip: $('roll-tip'),
  rollSpan: $('roll-span'),
  rollSequence: $('roll-sequence'),
  rollPlot: $('roll-plot'),
  rollBars: $('roll-bars'),
  rollKeys: $('roll-keys'),
  rollKeyHere: $('roll-key-here'),
  showSummary: $('show-summary'),
  showProblems: $('show-problems'),
  problems: $('problems'),
  problemsList: $('problems-list'),
};

// The kind boxes' labels, by the module's names of the kinds; a kind the
// module names and this table does not is shown by its name.
const KIND_LABELS = {
  note: 'notes',
  controller: 'controllers',
  program: 'programs',
  pressure_bend: 'pressure and bend',
  meta: 'meta events',
  sysex: 'system exclusive',
  system: 'system common and real time',
};

// A box for each kind of event line the module names, its value the kind's
// number as the worker's listing numbers them (from 1), all ticked.
function kindBoxes(eventKinds) {
  const fieldset = $('kinds');
  ui.kinds = eventKinds.map((name) => {
    const box = document.createElement('input');
    box.type = 'checkbox';
    box.value = String(kindOf(eventKinds, name));
    box.dataset.kind = name;
    box.checked = true;
    box.addEventListener('change', applyView);
    const label = document.createElement('label');
    label.append(box, ` ${KIND_LABELS[name] ?? name}`);
    fieldset.append(label);
    return box;
  });
}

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
  listed: null, // what the worker said of it: { status, size, lines, bytes, tracks, failure }
  count: 0, // lines in view
  matches: 0, // lines in view that hold the searched text
  current: -1, // the view position of the current match
  top: 0, // in line pixels (see the lines in view, below)
  searchTimer: 0,
  workingTimer: 0, // shows the page at work on a view that takes long
  rendering: false,
  // Lines marked from the roll (a note's on and off) or from the Problems
  // panel, by line number.
  marked: new Set(),
  // The faults of the file listed, once the worker has found them (null
  // before): { line, level, code, message, tick, track } each.
  faults: null,
  // The roll's view, in ticks ([t0, t1); null: the whole span), and what
  // the worker said of the last picture.
  rollView: null,
  rollShown: null, // { geometry, first, last }
  rollDrawing: false,
  rollAgain: false,
  place: null, // { tick, track } of the listing's first event line in view
};

const link = new WorkerLink(workerUrl, showProgress, fail);

function showProgress(read, size) {
  ui.progress.hidden = false;
  ui.progress.value = size > 0 ? read / size : 1;
  $('pending-bar').value = ui.progress.value;
  $('pending-text').textContent = `Listing ${state.name}: ${number(read)} of ${number(size)} bytes read`;
  ui.message.textContent = `Listing ${state.name}: ${Math.floor((100 * read) / Math.max(size, 1))}%`;
}

// --- status line --------------------------------------------------------

function say(text, failed = false) {
  ui.message.textContent = text;
  ui.status.classList.toggle('failed', failed);
}

function summary() {
  const m = state.listed;
  say(listedText(state.name, m), m.status !== 0);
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
  // While a file lists, its progress stands where the listing will be.
  $('pending').hidden = !state.busy;
  if (state.busy) {
    $('pending-bar').value = 0;
    $('pending-text').textContent = `Listing ${state.name} ...`;
  }
  ui.showSummary.disabled = !ready;
  ui.showProblems.disabled = !ready || state.faults === null;
  ui.roll.hidden = !ready;
  ui.cp932.disabled = !ready;
  ui.utf8.disabled = !ready;
  ui.json.disabled = !ready;
  ui.notes.disabled = !ready;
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
  state.faults = null;
  showProblems();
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
  // The line numbers' column is as wide as the last line's number, so that
  // no row widens it as the listing scrolls.
  ui.rows.style.setProperty('--number-digits', String(numberDigits(m.lines)));
  fillTracks(m.tracks, m.names);
  summary();
  if (ignored) say(`${ui.message.textContent}; ${ignored}`, m.status !== 0);
  setControls();
  state.rollView = null;
  await applyView();
  await loadProblems();
}

function fillTracks(tracks, names = {}) {
  const keep = ui.track.value;
  ui.track.length = 1;
  for (const t of [...new Set(tracks)].sort((a, b) => a - b)) {
    const option = document.createElement('option');
    option.value = String(t);
    option.textContent = trackLabel(t, names[t]);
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
    channel: ui.channel.value === '' ? null : Number(ui.channel.value), // CHANNEL_MESSAGES: -2
    kinds: kindFilter(ui.kinds),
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
  state.marked.clear();
  setView(m.count);
  drawRoll();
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
  rows.forEach((div, i) => {
    div.classList.toggle('marked', state.marked.has(m.numbers[i] - 1));
    const fault = m.faults[i];
    if (fault) {
      div.classList.add(`fault-${fault.level}`);
      div.title = fault.text;
    }
  });
  // The place in the roll: the current match or the note marked from the
  // roll where either is in view, else the first event in view.
  const at = m.numbers.findIndex((n, i) => m.ticks[i] !== null && (m.from + i === state.current || state.marked.has(n - 1)));
  const i = at >= 0 ? at : m.ticks.findIndex((t) => t !== null);
  showPlace(i >= 0 ? { tick: m.ticks[i], line: m.numbers[i] - 1 } : null, true);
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


// --- the piano roll -----------------------------------------------------
// The worker draws the roll (it keeps the notes and their summary); the
// page shows the pictures, and asks what lies under the pointer.

// A fifth of a narrow screen (the page's layout for one, see page.css), so
// that the listing begins on the first screen; else nearly a third.
const ROLL_HEIGHT = () =>
  Math.max(120, Math.min(260, Math.floor(window.innerHeight * (window.matchMedia('(max-width: 600px)').matches ? 0.2 : 0.3))));

function rollSize() {
  const w = Math.max(1, Math.floor(ui.rollPlot.clientWidth));
  return { w, h: ROLL_HEIGHT() };
}

// Draws the roll's view anew; a redraw asked for meanwhile follows the one
// under way.
async function drawRoll() {
  if (!state.listed || state.busy || ui.roll.hidden) return;
  if (state.rollDrawing) {
    state.rollAgain = true;
    return;
  }
  state.rollDrawing = true;
  const { w, h } = rollSize();
  const v = state.rollView;
  const started = performance.now();
  const m = await link.ask('roll', { type: 'roll', filter: filter(), t0: v ? v.t0 : null, t1: v ? v.t1 : null, w, h });
  state.rollDrawing = false;
  if (m && m.type === 'roll') {
    const canvas = ui.rollCanvas;
    if (canvas.width !== w || canvas.height !== h) {
      canvas.width = w;
      canvas.height = h;
    }
    canvas.style.height = `${h}px`;
    canvas.getContext('2d', { willReadFrequently: true }).putImageData(new ImageData(m.pixels, w, h), 0, 0);
    state.rollShown = { geometry: m.geometry, first: m.first, last: m.last };
    const g = m.geometry;
    const spans = [];
    if (m.seconds) spans.push(`${m.seconds[0]} to ${m.seconds[1]} of ${m.seconds[2]}`);
    if (m.bars) spans.push(`bars ${m.bars[0]} to ${m.bars[1]} of ${m.bars[2]}`);
    if (spans.length === 0) spans.push(`ticks ${number(Math.floor(g.t0))} to ${number(Math.ceil(g.t1))} of ${number(m.last)}`);
    const span = spans.join(', ');
    ui.rollSpan.textContent = `${span}, ${m.shown === 0 ? 'no notes here' : `${number(m.shown)} ${m.shown === 1 ? 'note' : 'notes'}`}`;
    // A file of independent tracks: which one the roll shows.
    ui.rollSequence.hidden = m.sequence === null;
    if (m.sequence)
      ui.rollSequence.textContent = `format 2, sequence ${trackLabel(m.sequence.track, m.sequence.name)} (of ${number(m.sequence.of)}; the Track choice shows another)`;
    nameKeys(g);
    numberBars(m.barNumbers, g);
    // For tests and tools: where the picture puts things.
    ui.rollCanvas.dataset.geometry = JSON.stringify(g);
    ui.rollCanvas.dataset.drawMs = String(Math.round(performance.now() - started));
    document.body.dataset.rolls = String(Number(document.body.dataset.rolls || 0) + 1);
    showPlace(state.place, false);
  }
  if (state.rollAgain) {
    state.rollAgain = false;
    drawRoll();
  }
}

// The view [t0, t1), kept within the span and at least 8 ticks wide (see
// rollView).
function setRollView(t0, t1) {
  const s = state.rollShown;
  if (!s) return;
  state.rollView = rollView(s.first, s.last, t0, t1);
  drawRoll();
}

function rollRange() {
  const s = state.rollShown;
  return state.rollView ?? { t0: s.first, t1: s.last };
}

function zoomRoll(factor, atX = null) {
  if (!state.rollShown) return;
  const { t0, t1 } = rollRange();
  const w = ui.rollCanvas.width;
  const at = atX === null ? (t0 + t1) / 2 : t0 + ((t1 - t0) * atX) / w;
  // No further in than the least view, which then stays where it is.
  setRollView(...zoomedView(t0, t1, Math.max(factor, Math.min(1, LEAST_VIEW / (t1 - t0))), at));
}

function panRoll(fraction) {
  if (!state.rollShown) return;
  const { t0, t1 } = rollRange();
  setRollView(...pannedView(t0, t1, fraction));
}

$('roll-in').addEventListener('click', () => zoomRoll(0.5));
$('roll-out').addEventListener('click', () => zoomRoll(2));
$('roll-whole').addEventListener('click', () => setRollView(-Infinity, Infinity));
ui.rollFrame.addEventListener('keydown', (e) => {
  const keys = {
    '+': () => zoomRoll(0.5),
    '=': () => zoomRoll(0.5),
    '-': () => zoomRoll(2),
    0: () => setRollView(-Infinity, Infinity),
    Home: () => setRollView(-Infinity, Infinity),
    ArrowLeft: () => panRoll(-0.2),
    ArrowRight: () => panRoll(0.2),
  };
  if (!(e.key in keys)) return;
  e.preventDefault();
  keys[e.key]();
});
ui.rollFrame.addEventListener(
  'wheel',
  (e) => {
    if (!state.rollShown) return;
    e.preventDefault();
    const x = e.offsetX;
    if (e.shiftKey || Math.abs(e.deltaX) > Math.abs(e.deltaY)) panRoll((e.deltaX || e.deltaY) > 0 ? 0.1 : -0.1);
    else zoomRoll(e.deltaY < 0 ? 0.8 : 1.25, x);
  },
  { passive: false },
);

// Dragging pans; a click that did not move asks for the note under it.
let drag = null;
ui.rollCanvas.addEventListener('pointerdown', (e) => {
  if (!state.rollShown) return;
  drag = { x: e.offsetX, y: e.offsetY, range: rollRange(), moved: false };
  ui.rollCanvas.setPointerCapture(e.pointerId);
});
ui.rollCanvas.addEventListener('pointermove', (e) => {
  if (drag) {
    const dx = e.offsetX - drag.x;
    if (Math.abs(dx) > 3) drag.moved = true;
    if (drag.moved) {
      const { t0, t1 } = drag.range;
      const d = (-dx * (t1 - t0)) / ui.rollCanvas.width;
      setRollView(t0 + d, t1 + d);
    }
    return;
  }
  hoverRoll(e.offsetX, e.offsetY);
  nameKeyAt(e.offsetY);
});
ui.rollCanvas.addEventListener('pointerup', (e) => {
  const was = drag;
  drag = null;
  if (was && !was.moved) clickRoll(e.offsetX, e.offsetY);
});
ui.rollCanvas.addEventListener('pointerleave', () => {
  ui.rollTip.hidden = true;
  ui.rollKeyHere.hidden = true;
});

function rollQuestion(type, x, y) {
  const g = state.rollShown.geometry;
  return { type, filter: filter(), t0: g.t0, t1: g.t1, w: g.width, h: g.height, x, y };
}

let hoverTimer = 0;
function hoverRoll(x, y) {
  if (!state.rollShown) return;
  clearTimeout(hoverTimer);
  hoverTimer = setTimeout(async () => {
    const m = await link.ask('rollHover', rollQuestion('rollAt', x, y));
    if (!m || !m.found) {
      ui.rollTip.hidden = true;
      ui.rollCanvas.title = '';
      return;
    }
    ui.rollTip.textContent = m.found.text;
    ui.rollTip.hidden = false;
    const frame = ui.rollPlot.clientWidth;
    ui.rollTip.style.left = `${Math.max(0, Math.min(frame - ui.rollTip.offsetWidth, x + 12))}px`;
    ui.rollTip.style.top = `${y + 16}px`;
  }, 60);
}

// A click on a note: the listing goes to its note-on line, which is marked
// with its note-off.
async function clickRoll(x, y) {
  if (!state.rollShown) return;
  const m = await link.ask('rollAt', rollQuestion('rollAt', x, y));
  if (!m || !m.found) return;
  const f = m.found;
  if (f.fault) {
    goToLine(f.line, f.position);
    return;
  }
  state.marked = new Set([f.line, ...(f.offLine >= 0 ? [f.offLine] : [])]);
  state.current = -1;
  scrollToLine(f.position, true);
  render();
  say(`${state.name}: line ${number(f.line + 1)}${f.offLine >= 0 ? `, ended on line ${number(f.offLine + 1)}` : ''}`);
}

// The keys named down the roll's left edge: every C, at the middle of its
// row (as the picture's geometry g puts the rows).
function nameKeys(g) {
  ui.rollKeys.style.height = `${g.height}px`;
  const labels = keyLabels(g).map(({ key, y }) => {
    const span = document.createElement('span');
    span.textContent = keyName(key);
    span.style.top = `${y}px`;
    return span;
  });
  ui.rollKeys.replaceChildren(...labels, ui.rollKeyHere);
}

// The key under the pointer, named beside its row.
function nameKeyAt(y) {
  const s = state.rollShown;
  const key = s ? keyAt(s.geometry, y) : null;
  ui.rollKeyHere.hidden = key === null;
  if (key === null) return;
  ui.rollKeyHere.textContent = keyName(key);
  ui.rollKeyHere.style.top = `${keyMiddle(s.geometry, key)}px`;
}

// The bars' numbers along the top, where their bar lines are.
function numberBars(bars, g) {
  const labels = barLabels(bars, g, BAR_NUMBER_ROOM).map(({ number: n, x }) => {
    const span = document.createElement('span');
    span.textContent = String(n);
    span.style.left = `${x}px`;
    return span;
  });
  ui.rollBars.replaceChildren(...labels);
}
// The least room between two bar numbers, in pixels (the worker numbers
// bars at least this far apart but where a signature cuts a bar short).
const BAR_NUMBER_ROOM = 28;

// Where the listing is, as a line across the roll; when the listing has
// moved to a place outside the roll's view, the view moves there.
function showPlace(place, moved) {
  const changed = moved && (place?.line !== state.place?.line);
  state.place = place;
  const s = state.rollShown;
  if (!place || !s || ui.roll.hidden) {
    ui.rollCursor.hidden = true;
    return;
  }
  const g = s.geometry;
  const x = Math.floor(((place.tick - g.t0) * g.width) / (g.t1 - g.t0));
  if (changed && (x < 0 || x >= g.width) && state.rollView && !drag) {
    const width = g.t1 - g.t0;
    setRollView(place.tick - width / 3, place.tick - width / 3 + width);
    return;
  }
  ui.rollCursor.hidden = x < 0 || x >= g.width;
  ui.rollCursor.style.left = `${x}px`;
  ui.rollCursor.style.height = `${g.height}px`;
}

new ResizeObserver(() => drawRoll()).observe(ui.rollFrame);

// --- problems -----------------------------------------------------------
// The faults of the file, as the worker finds them once the listing is made
// (the module's check view, each on its line by the records' view): the
// Problems panel lists them, the listing marks their lines, the roll their
// ticks.

// At most this many faults of a level are listed; the check view of the
// command line lists them all.
const PROBLEMS_SHOWN = 500;

async function loadProblems() {
  const m = await link.ask('problems', { type: 'problems' });
  if (m === null) return;
  if (m.type === 'failed') {
    fail(m.message);
    return;
  }
  state.faults = m.faults;
  showProblems();
  setControls();
  document.body.dataset.problems = String(Number(document.body.dataset.problems || 0) + 1); // for tests
  render();
  drawRoll();
}

function showProblems() {
  ui.showProblems.textContent = state.faults === null ? 'Problems' : problemsLabel(state.faults);
  const list = ui.problemsList;
  if (state.faults === null) {
    list.replaceChildren();
    return;
  }
  if (state.faults.length === 0) {
    const p = document.createElement('p');
    p.textContent = `No problems: smfscan /v finds no fault in ${state.name}.`;
    list.replaceChildren(p);
    return;
  }
  const parts = [];
  for (const group of faultGroups(state.faults)) {
    if (group.faults.length === 0) continue;
    const title = document.createElement('h3');
    title.textContent = `${group.title} (${number(group.faults.length)})`;
    const ul = document.createElement('ul');
    ul.className = group.level;
    for (const f of group.faults.slice(0, PROBLEMS_SHOWN)) {
      const button = document.createElement('button');
      button.type = 'button';
      const code = document.createElement('code');
      code.textContent = f.code;
      button.append(`${faultText(f)} `, code);
      button.addEventListener('click', () => goToLine(f.line));
      const li = document.createElement('li');
      li.append(button);
      ul.append(li);
    }
    if (group.faults.length > PROBLEMS_SHOWN) {
      const li = document.createElement('li');
      li.textContent = `and ${number(group.faults.length - PROBLEMS_SHOWN)} more: smfscan /v ${state.name} lists them all`;
      ul.append(li);
    }
    parts.push(title, ul);
  }
  list.replaceChildren(...parts);
}

// The listing at a line (from 0), which is marked: at its place among the
// lines the filters leave (or the next one's, when they hide it).
async function goToLine(line, position = null) {
  if (!state.listed || state.busy) return;
  if (position === null) {
    const m = await link.ask('place', { type: 'place', line });
    if (m === null || m.type !== 'place') return;
    position = m.position;
  }
  state.marked = new Set([line]);
  state.current = -1;
  scrollToLine(position);
  render();
  say(`${state.name}: line ${number(line + 1)}`);
}

// --- help: legend, problems, manual, summary ----------------------------

// The legend and the problems are panels beside the listing, open while
// one reads on (one at a time); the manual and the summary are dialogs.
const legend = $('legend');
function togglePanel(panel) {
  if (panel.open) {
    panel.close();
    return;
  }
  for (const other of [legend, ui.problems]) if (other !== panel && other.open) other.close();
  panel.show();
  panel.scrollTop = 0;
  panel.querySelector('button').focus({ preventScroll: true });
}
const toggleLegend = () => togglePanel(legend);
$('show-legend').addEventListener('click', toggleLegend);
ui.showProblems.addEventListener('click', () => togglePanel(ui.problems));
$('show-manual').addEventListener('click', () => $('manual').showModal());
// The summary's figures are the worker's reading of the file as `smfscan /i`
// makes it, asked for when the panel is first opened for a file.
$('show-summary').addEventListener('click', async () => {
  if (!state.listed || state.busy) return;
  const m = await link.ask('summary', { type: 'summary' });
  if (m === null) return;
  if (m.type === 'failed') {
    fail(m.message);
    return;
  }
  fillSummary(m.figures);
  $('summary').showModal();
});
legend.addEventListener('close', () => $('show-legend').focus());
document.addEventListener('keydown', (e) => {
  if (e.key === 'Escape' && (legend.open || ui.problems.open)) {
    legend.close();
    ui.problems.close();
    return;
  }
  if (e.key !== '?' || e.target.closest('input, select, textarea')) return;
  e.preventDefault();
  toggleLegend();
});

function fillSummary(figures) {
  const dl = $('summary-figures');
  dl.replaceChildren();
  for (const [term, value] of summaryRows(figures)) {
    const dt = document.createElement('dt');
    dt.textContent = term;
    const dd = document.createElement('dd');
    if (Array.isArray(value)) {
      const ul = document.createElement('ul');
      for (const v of value) {
        const li = document.createElement('li');
        li.textContent = v;
        ul.append(li);
      }
      dd.append(ul);
    } else {
      dd.textContent = value;
    }
    dl.append(dt, dd);
  }
}

// --- downloads ----------------------------------------------------------

// `charset`: 'cp932' or 'utf8' for the listing, 'json' for the records of
// `smfscan /j`, 'notes' for the notes of `smfscan /n`.
const DOWNLOADS = {
  cp932: { what: 'code page 932 listing', name: (name, time) => downloadName(name, time, false) },
  utf8: { what: 'UTF-8 listing', name: (name, time) => downloadName(name, time, true) },
  json: { what: 'JSON records', name: recordsName },
  notes: { what: 'notes', name: notesName },
};
async function download(charset) {
  if (!state.listed || state.busy) return;
  say(`Making the ${DOWNLOADS[charset].what} of ${state.name} ...`);
  // A test may ask for a smaller limit than the browser's.
  const limit = Number(document.documentElement.dataset.downloadLimit) || undefined;
  const m = await link.ask('download', { type: 'download', charset, limit });
  if (m === null) return;
  if (m.type === 'failed') {
    fail(m.message);
    return;
  }
  if (m.type === 'tooLarge') {
    say(tooLargeText(state.name, state.time, charset, m.size, m.limit), true);
    return;
  }
  const a = document.createElement('a');
  a.href = URL.createObjectURL(m.blob);
  a.download = DOWNLOADS[charset].name(state.name, state.time);
  document.body.append(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(a.href), 60_000);
  summary();
}
// The controls folded away on a narrow screen, shown and hidden again.
$('show-controls').addEventListener('click', (e) => {
  const open = $('controls').classList.toggle('open');
  e.currentTarget.setAttribute('aria-expanded', String(open));
});

ui.cp932.addEventListener('click', () => download('cp932'));
ui.utf8.addEventListener('click', () => download('utf8'));
ui.json.addEventListener('click', () => download('json'));
ui.notes.addEventListener('click', () => download('notes'));

// The roll's part of the legend: its colours and marks, in the colours the
// worker draws them with.
function fillRollLegend() {
  const swatch = ([r, g, b]) => {
    const span = document.createElement('span');
    span.className = 'swatch';
    span.style.background = `rgb(${r}, ${g}, ${b})`;
    return span;
  };
  const channels = [];
  for (let c = 0; c < 16; ++c) {
    if (c === DRUM_CHANNEL) continue;
    const span = document.createElement('span');
    span.className = 'channel';
    span.append(swatch(PALETTE[c]), `ch=${c.toString(16)}`);
    channels.push(span, ' ');
  }
  const rows = [
    ['Notes', ['A bar from each note-on to the note-off that ends it (by the one pairing of smfscan /n), in its channel\'s colour:', ...channels]],
    ['Drums', [swatch(PALETTE[DRUM_CHANNEL]), 'ch=9 (MIDI channel 10): a mark at each drum\'s start, as tall as a key\'s row at the least']],
    ['Along the top', [swatch(TEMPO_MARK), 'a tempo', swatch(SIGNATURE_MARK), 'a time signature', swatch(FAULT_MARKS.error), 'an error', swatch(FAULT_MARKS.warning), 'a warning, at their ticks; the pointer says what they are, a click goes to the line']],
    ['Bars', [swatch(BAR_LINE), 'where bars begin, numbered above, by the bar:beat:tick column\'s rules (4/4 until the first time signature; none in SMPTE time)']],
    ['Keys', [swatch(BLACK_KEY_ROW), 'the rows of the black keys; every C is named on the left (C 4, key 60, is middle C), and the key under the pointer']],
    ['The black line', ['where the listing is: the current match, or the first event in view']],
  ];
  $('legend-roll').replaceChildren(
    ...rows.flatMap(([term, parts]) => {
      const dt = document.createElement('dt');
      dt.textContent = term;
      const dd = document.createElement('dd');
      dd.append(...parts);
      return [dt, dd];
    }),
  );
}
fillRollLegend();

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
  // For tests and tools: the notes the roll draws with the filters as they
  // are (see the worker's sendRollNotes).
  window.smfscanRollNotes = async () => (await link.ask('rollNotes', { type: 'rollNotes', filter: filter() })).notes;
  kindBoxes(window.smfscan.EVENT_KINDS);
  document.documentElement.dataset.ready = 'true';
} catch (e) {
  say(`The module did not load: ${e.message}`, true);
}
