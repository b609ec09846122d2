// loadSmfscan(): the listing of a Standard MIDI File, byte for byte as the
// command line writes it, from a page, a Web Worker or Node.
//
//   const smfscan = await loadSmfscan();
//   const { output, status } = smfscan.list(bytes, { name: 'song.mid', total: false, utf8: true, seconds: true });
//
// bytes: a Uint8Array (or an ArrayBuffer) holding the file. Options:
//   name        (required) the name the first line shows, written in UTF-8
//   view        'listing' (the default): the listing; 'json': the records
//               of `smfscan /j NAME`, one JSON object per line of the
//               /u /s /b listing with the bytes it owns (see the README);
//               'summary': the line of `smfscan /i NAME` for a file of
//               these bytes, one JSON object of the file's figures;
//               'faults': the lines of `smfscan /v NAME`, one per fault,
//               status 1 when an error is among them; 'notes': the lines
//               of `smfscan /n NAME`, one JSON object per note. Those
//               views carry every time and the UTF-8 text, so they take
//               total, utf8, seconds and bars only as false and no onMarks
//               (another value is a TypeError)
//   total       true: the time column is the running total (/t)
//   utf8        true: the UTF-8 view (/u); else code page 932
//   seconds     true: the minutes:seconds column after the time column (/s)
//   bars        true: the bar:beat:tick column after it (/b)
//   onProgress  (bytesRead, bytesTotal), called now and then during the run
//   onOutput    (block) takes the listing block by block as it is made,
//               instead of `output`; `length` is then the total. A block is
//               a view into the module's memory, good until onOutput returns:
//               copy what is to be kept (block.slice()).
//   onMarks     (marks) takes the marks of the lines, before the block that
//               holds them: where each track line and event line begins and
//               what it is. An Int32Array view, good until onMarks returns,
//               of four numbers per mark: the low and high 32 bits of the
//               line's offset in the listing, then -1 and the track number
//               for a "track N data length=" line, or the event's kind (an
//               index into EVENT_KINDS, the reader's own names of them) and
//               its channel (0..15, -1 for none).
//               After an event's mark come the roll's marks of its line:
//               -2 and the tick; -3 and status << 18 | (key + 1) << 9 |
//               (velocity + 1) for a note on or off (0: the input ended
//               before the byte); -4 and the microseconds per quarter note
//               of a tempo; -5 and numerator << 8 | the denominator's power
//               of 2 of a time signature that counts for the bars. First
//               of all, at offset 0, -6 and the header's format << 16 | its
//               ticks per quarter note (0 for a division in frames, or 0),
//               when the file has a whole header.
//               A line with no mark is no event (the header block, end lines,
//               running status errors, undefined statuses, what follows the
//               last track) and belongs to the track line above it.
// Returns { output, status }: output is exactly what
// `smfscan [/t] [/u] [/s] [/b] NAME` writes on standard output (lines end in
// LF), a Uint8Array whose buffer may be longer than it, status its exit
// status (0, or 1 after a failure message). With seconds or bars the file is
// read twice (the columns need its tempo and time-signature maps before the
// first line), and onProgress climbs only during the second reading. A file or listing that does not fit in memory
// throws a SmfscanMemoryError; bytes that are neither a Uint8Array nor an
// ArrayBuffer, an option of the wrong type or an unknown option a TypeError;
// a call of list() from inside one of its own callbacks a SmfscanBusyError.
// What a callback throws stops the run and is thrown by list() as it is.
//
// This file is joined to emscripten's loader (createSmfscanCore), to the
// module's wasm, packed by LZMA and then in base64 as SMFSCAN_WASM, and to
// its unpacker (lzmaDecode, lzma.js), by assemble.mjs: LZMA takes the wasm
// to a third, and a page that holds it is smaller, gzipped or not, than one
// that holds the wasm in base64.

class SmfscanMemoryError extends Error {
  constructor(message) {
    super(message);
    this.name = 'SmfscanMemoryError';
  }
}

// list() called again while a listing is being made: from inside one of
// its own callbacks, since a run is never left midway otherwise.
class SmfscanBusyError extends Error {
  constructor(message) {
    super(message);
    this.name = 'SmfscanBusyError';
  }
}

// The views list() makes, and the module's function of each but the
// listing's: the records, the summary, the faults and the notes of a file
// of the bytes given.
const LIST_VIEWS = Object.freeze(['listing', 'json', 'summary', 'faults', 'notes']);
const FILE_VIEWS = { json: '_smfscan_list_records', summary: '_smfscan_summary', faults: '_smfscan_check', notes: '_smfscan_notes' };

// The options of list(): the type each must have, and its value when it is
// absent (or undefined). An option more is a line more.
const LIST_OPTIONS = {
  name: { type: 'string', required: true },
  view: { type: 'string', absent: 'listing' },
  total: { type: 'boolean', absent: false },
  utf8: { type: 'boolean', absent: false },
  seconds: { type: 'boolean', absent: false },
  bars: { type: 'boolean', absent: false },
  onProgress: { type: 'function', absent: null },
  onOutput: { type: 'function', absent: null },
  onMarks: { type: 'function', absent: null },
};

// The article a word takes by its sound: "an Object", "an HTMLElement",
// "a Uint16Array", "a URL", "a one-off".
function article(word) {
  if (/^[A-Z]{2,}/.test(word)) return /^[AEFHILMNORSX]/.test(word) ? 'an' : 'a'; // letters spelt out
  if (/^(u[bcdfgjklmnpqrstvwxyz][aeiou]|ui|uni|eu|one)/i.test(word) && !/^un[bcdfghjklmnpqrstvwxyz]/i.test(word)) return 'a';
  return /^[aeiou]/i.test(word) ? 'an' : 'a';
}

// A value as a message shows it: the string 'false', the number 5, null,
// undefined, a Uint16Array.
function described(value) {
  if (value === null || value === undefined) return String(value);
  if (typeof value === 'string') return `the string ${JSON.stringify(value)}`;
  if (typeof value === 'number' || typeof value === 'boolean' || typeof value === 'bigint') return `the ${typeof value} ${String(value)}`;
  const kind = typeof value === 'object' ? (value.constructor && value.constructor.name) || 'object' : typeof value;
  return `${article(kind)} ${kind}`;
}

// Names in a sentence: "a", "a and b", "a, b and c".
const listed = (names) => (names.length <= 1 ? names.join('') : `${names.slice(0, -1).join(', ')} and ${names[names.length - 1]}`);

// The options checked against LIST_OPTIONS, each there, with its type.
function checkedOptions(options) {
  if (options === null || typeof options !== 'object')
    throw new TypeError(`smfscan.list: options must be an object with at least a name, not ${described(options)}`);
  const unknown = Object.keys(options).filter((key) => !Object.hasOwn(LIST_OPTIONS, key));
  if (unknown.length > 0)
    throw new TypeError(
      `smfscan.list: unknown option${unknown.length > 1 ? 's' : ''} ${unknown.join(', ')} (the options are ${Object.keys(LIST_OPTIONS).join(', ')})`,
    );
  const checked = {};
  for (const [key, rule] of Object.entries(LIST_OPTIONS)) {
    const value = options[key];
    if (value === undefined) {
      if (rule.required) throw new TypeError(`smfscan.list: options.${key}, a ${rule.type}, is required`);
      checked[key] = rule.absent;
    } else if (typeof value !== rule.type) {
      throw new TypeError(`smfscan.list: options.${key} must be a ${rule.type}, not ${described(value)}`);
    } else {
      checked[key] = value;
    }
  }
  return checked;
}

function decodeBase64(text) {
  const chars = atob(text);
  const bytes = new Uint8Array(chars.length);
  for (let i = 0; i < chars.length; ++i) bytes[i] = chars.charCodeAt(i);
  return bytes;
}

// The wasm's bytes, out of SMFSCAN_WASM (lzma.js).
const wasmBytes = () => lzmaDecode(decodeBase64(SMFSCAN_WASM));

// The listing for `output`: the blocks copied, as they come, into one
// buffer that doubles when it is full; its first `length` bytes are the
// listing.
class Collected {
  constructor(size) {
    this.bytes = new Uint8Array(size);
    this.length = 0;
  }

  add(block) {
    const need = this.length + block.length;
    if (need > this.bytes.length) {
      let size = this.bytes.length * 2;
      while (size < need) size *= 2;
      const bigger = new Uint8Array(size);
      bigger.set(this.bytes.subarray(0, this.length));
      this.bytes = bigger;
    }
    this.bytes.set(block, this.length);
    this.length = need;
  }

  // The listing, as an array of its own length. Where the engine can, the
  // buffer is cut to that length in place (ArrayBuffer.transfer); else
  // the array is a view of the first `length` bytes of the buffer.
  result() {
    const { buffer } = this.bytes;
    if (typeof buffer.transfer === 'function') return new Uint8Array(buffer.transfer(this.length));
    return this.bytes.subarray(0, this.length);
  }
}

// The buffer for `output`, from its first block of n bytes: room for about
// what a listing of a file of `size` bytes takes (13 times it on a mix of
// every kind of event), so that a listing is seldom copied as it grows; if
// that much is refused, room for the block alone.
function firstBuffer(n, size) {
  const guess = Math.min(16 * size, 2 ** 30);
  if (guess > n) {
    try {
      return new Collected(guess);
    } catch (e) {
      if (!(e instanceof RangeError)) throw e;
    }
  }
  return new Collected(n);
}

// The zero-terminated text at `at` in the module's memory.
function textAt(heap, at) {
  let end = at;
  while (heap[end] !== 0) ++end;
  return new TextDecoder().decode(heap.subarray(at, end));
}

// The kinds of event lines as the reader names them, in the order onMarks
// numbers them.
function eventKinds(core) {
  const kinds = [];
  for (let at; (at = core._smfscan_event_kind(kinds.length)) !== 0; ) kinds.push(textAt(core.HEAPU8, at));
  return Object.freeze(kinds);
}

function tooLarge(what) {
  return new SmfscanMemoryError(`${what} does not fit in memory.`);
}

async function loadSmfscan() {
  // The wasm is handed over as bytes, so the loader never fetches it: that
  // keeps a page opened from file:// working, and Node needs no file of it.
  const core = await createSmfscanCore({
    wasmBinary: wasmBytes(),
    print: () => {},
    printErr: () => {},
  });
  const encoder = new TextEncoder();
  const EVENT_KINDS = eventKinds(core);
  let busy = false;

  function list(input, options) {
    if (busy)
      throw new SmfscanBusyError('smfscan.list: a listing is already being made; list() cannot be called from inside its own onOutput, onMarks or onProgress');
    let bytes;
    if (input instanceof Uint8Array) bytes = input;
    else if (input instanceof ArrayBuffer) bytes = new Uint8Array(input);
    else throw new TypeError(`smfscan.list: bytes must be a Uint8Array or an ArrayBuffer, not ${described(input)}`);
    const checked = checkedOptions(options);
    const { name, view, total, utf8, seconds, bars, onProgress, onOutput, onMarks } = checked;
    if (!LIST_VIEWS.includes(view))
      throw new TypeError(`smfscan.list: options.view must be one of ${LIST_VIEWS.map((v) => `'${v}'`).join(', ')}, not ${described(view)}`);
    if (view !== 'listing') {
      // These views have every time and the UTF-8 text whatever is asked:
      // an option at its default asks nothing else of them.
      const refused = ['total', 'utf8', 'seconds', 'bars', 'onMarks'].filter((key) => checked[key] !== LIST_OPTIONS[key].absent);
      if (refused.length > 0)
        throw new TypeError(
          `smfscan.list: the ${view} view carries every time and the UTF-8 text; ${listed(refused.map((key) => `options.${key} (${described(checked[key])})`))} cannot go with it: total, utf8, seconds and bars only as false, and no onMarks`,
        );
    }
    const nameBytes = encoder.encode(name);
    const size = bytes.length;
    // Bytes cross into the module through its memory, as they are.
    const filePtr = core._malloc(Math.max(size, 1));
    const namePtr = filePtr ? core._malloc(Math.max(nameBytes.length, 1)) : 0;
    if (!namePtr) {
      if (filePtr) core._free(filePtr);
      throw tooLarge(`A file of ${size.toLocaleString('en')} bytes`);
    }
    core.HEAPU8.set(bytes, filePtr); // the memory may have grown: HEAPU8 is read anew
    core.HEAPU8.set(nameBytes, namePtr);

    let collected = null; // for output, from the first block on
    let length = 0;
    // Why the run stopped: a callback's own error, thrown as it is, or
    // this side's (the output buffer), where a RangeError is memory.
    let failure = null;
    let callerFailed = false;
    const stop = (e, ofCaller) => {
      failure = e;
      callerFailed = ofCaller;
    };
    // Called by the module with each full buffer of the listing. Nothing may
    // be thrown back through the module's frames: a failure stops the run
    // (the module then returns -1) and is thrown from here afterwards.
    core.takeBlock = (data, n, bytesRead) => {
      if (failure) return 1; // onMarks failed
      const block = core.HEAPU8.subarray(data, data + n);
      if (onOutput) {
        try {
          onOutput(block);
        } catch (e) {
          stop(e, true);
          return 1;
        }
      } else {
        try {
          if (collected === null) collected = firstBuffer(n, size);
          collected.add(block);
        } catch (e) {
          stop(e, false);
          return 1;
        }
      }
      length += n;
      if (onProgress) {
        try {
          onProgress(bytesRead, size);
        } catch (e) {
          stop(e, true);
          return 1;
        }
      }
      return 0;
    };
    core.takeMarks = (marks, count) => {
      if (failure) return;
      try {
        onMarks(core.HEAP32.subarray(marks >> 2, (marks >> 2) + 4 * count));
      } catch (e) {
        stop(e, true);
      }
    };
    busy = true;
    let status;
    try {
      if (view !== 'listing') status = core[FILE_VIEWS[view]](filePtr, size, namePtr, nameBytes.length);
      else
        status = core._smfscan_list(filePtr, size, namePtr, nameBytes.length, total ? 1 : 0, utf8 ? 1 : 0, onMarks ? 1 : 0, seconds ? 1 : 0, bars ? 1 : 0);
    } finally {
      busy = false;
      core.takeBlock = null;
      core.takeMarks = null;
      core._free(namePtr);
      core._free(filePtr);
    }
    if (failure && callerFailed) throw failure;
    if (failure || status < 0)
      throw failure instanceof RangeError || !failure ? tooLarge(`The listing (more than ${length.toLocaleString('en')} bytes)`) : failure;
    // The whole file is read, whether or not the listing stopped early.
    if (onProgress) onProgress(size, size);
    if (onOutput) return { output: null, status, length };
    return { output: collected ? collected.result() : new Uint8Array(0), status };
  }

  return { list, version: SMFSCAN_VERSION, EVENT_KINDS, SmfscanMemoryError, SmfscanBusyError };
}
