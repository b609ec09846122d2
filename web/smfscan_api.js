// loadSmfscan(): the listing of a Standard MIDI File, byte for byte as the
// command line writes it, from a page, a Web Worker or Node.
//
//   const smfscan = await loadSmfscan();
//   const { output, status } = smfscan.list(bytes, { name: 'song.mid', total: false, utf8: true });
//
// bytes: a Uint8Array holding the file. Options:
//   name        (required) the name the first line shows, written in UTF-8
//   total       true: the time column is the running total (/t)
//   utf8        true: the UTF-8 view (/u); else code page 932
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
//               index into EVENT_KINDS) and its channel (0..15, -1 for none).
//               A line with no mark is no event (the header block, end lines,
//               running status errors, undefined statuses, what follows the
//               last track) and belongs to the track line above it.
// Returns { output, status }: output is exactly what `smfscan [/t] [/u] NAME`
// writes on standard output (lines end in LF), status its exit status (0, or
// 1 after a failure message). A file or listing that does not fit in memory
// throws a SmfscanMemoryError.
//
// This file is joined to emscripten's loader (createSmfscanCore) and to the
// module's wasm, as SMFSCAN_WASM in base64, by assemble.mjs.

// The kinds of event lines, as onMarks numbers them.
const EVENT_KINDS = Object.freeze(['note', 'controller', 'program', 'pressure_bend', 'meta', 'sysex', 'system']);

class SmfscanMemoryError extends Error {
  constructor(message) {
    super(message);
    this.name = 'SmfscanMemoryError';
  }
}

function decodeBase64(text) {
  const chars = atob(text);
  const bytes = new Uint8Array(chars.length);
  for (let i = 0; i < chars.length; ++i) bytes[i] = chars.charCodeAt(i);
  return bytes;
}

// Joins the blocks of a listing into one array of `length` bytes.
function joinBlocks(blocks, length) {
  const whole = new Uint8Array(length);
  let at = 0;
  for (const b of blocks) {
    whole.set(b, at);
    at += b.length;
  }
  return whole;
}

function tooLarge(what) {
  return new SmfscanMemoryError(`${what} does not fit in memory.`);
}

async function loadSmfscan() {
  // The wasm is handed over as bytes, so the loader never fetches it: that
  // keeps a page opened from file:// working, and Node needs no file of it.
  const core = await createSmfscanCore({
    wasmBinary: decodeBase64(SMFSCAN_WASM),
    print: () => {},
    printErr: () => {},
  });
  const encoder = new TextEncoder();
  let busy = false;

  function list(bytes, options) {
    if (!(bytes instanceof Uint8Array)) throw new TypeError('smfscan.list: bytes must be a Uint8Array');
    if (options == null || typeof options.name !== 'string')
      throw new TypeError('smfscan.list: options.name, a string, is required');
    if (busy) throw new Error('smfscan.list: a listing is already being made');
    const { name, total = false, utf8 = false, onProgress, onOutput, onMarks } = options;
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

    const blocks = [];
    let length = 0;
    let failure = null;
    // Called by the module with each full buffer of the listing. Nothing may
    // be thrown back through the module's frames: a failure stops the run
    // (the module then returns -1) and is thrown from here afterwards.
    core.takeBlock = (data, n, bytesRead) => {
      if (failure) return 1; // onMarks failed
      try {
        if (onOutput) onOutput(core.HEAPU8.subarray(data, data + n));
        else blocks.push(core.HEAPU8.slice(data, data + n));
        length += n;
        if (onProgress) onProgress(bytesRead, size);
        return 0;
      } catch (e) {
        failure = e;
        return 1;
      }
    };
    core.takeMarks = (marks, count) => {
      if (failure) return;
      try {
        onMarks(core.HEAP32.subarray(marks >> 2, (marks >> 2) + 4 * count));
      } catch (e) {
        failure = e;
      }
    };
    busy = true;
    let status;
    try {
      status = core._smfscan_list(filePtr, size, namePtr, nameBytes.length, total ? 1 : 0, utf8 ? 1 : 0, onMarks ? 1 : 0);
    } finally {
      busy = false;
      core.takeBlock = null;
      core.takeMarks = null;
      core._free(namePtr);
      core._free(filePtr);
    }
    if (status < 0 || failure) throw failure instanceof RangeError ? tooLarge(`The listing (more than ${length.toLocaleString('en')} bytes)`) : failure;
    if (onProgress) onProgress(size, size);
    if (onOutput) return { output: null, status, length };
    let output;
    try {
      output = joinBlocks(blocks, length);
    } catch (e) {
      throw e instanceof RangeError ? tooLarge(`The listing (${length.toLocaleString('en')} bytes)`) : e;
    }
    return { output, status };
  }

  return { list, version: SMFSCAN_VERSION, EVENT_KINDS, SmfscanMemoryError };
}
