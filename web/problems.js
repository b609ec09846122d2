// The faults of a file on the lines of its listing, as the worker finds them
// for the Problems panel, the listing's marked lines and the roll's marks:
// from the records of `smfscan /j`, which put each fault on the record it
// belongs to. The records are the listing's lines, one a line and in order,
// but for the "more" records that carry the rest of the bytes of a line past
// 64 KiB (no line of their own), and after the lines come the records of
// the bytes the listing did not read and the exit record, which takes the
// faults at the end of the input. Nothing here decides what is a fault or
// where it belongs: the records say it.

const recordsDecoder = new TextDecoder('utf-8');
// How a "more" record ends, and nothing else can: in every other record the
// kind is followed by other keys, and in a text a quote is escaped.
const MORE_RECORD_END = new TextEncoder().encode('","kind":"more"}');
const LF_BYTE = 10;

const endsWith = (bytes, tail) => {
  if (bytes.length < tail.length) return false;
  for (let i = 1; i <= tail.length; ++i) if (bytes[bytes.length - i] !== tail[tail.length - i]) return false;
  return true;
};

export class RecordFaults {
  constructor() {
    // { line, level, code, message, tick, track } each, in the order of the
    // records: line from 0 (past the listing's last for the exit record),
    // tick and track the record's (null for a line that is no event).
    this.faults = [];
    this.line = 0;
    this.rest = null; // the start of a record that the last block cut
  }

  // Takes a block of the records (a view into the module's memory).
  add(block) {
    let from = 0;
    for (let lf = block.indexOf(LF_BYTE); lf >= 0; lf = block.indexOf(LF_BYTE, from)) {
      let record = block.subarray(from, lf);
      if (this.rest !== null) {
        const whole = new Uint8Array(this.rest.length + record.length);
        whole.set(this.rest);
        whole.set(record, this.rest.length);
        record = whole;
        this.rest = null;
      }
      this.take(record);
      from = lf + 1;
    }
    if (from < block.length) {
      const tail = block.subarray(from);
      if (this.rest === null) {
        this.rest = tail.slice();
      } else {
        const longer = new Uint8Array(this.rest.length + tail.length);
        longer.set(this.rest);
        longer.set(tail, this.rest.length);
        this.rest = longer;
      }
    }
  }

  // One record, without its LF. Its faults are its last key: only a record
  // that ends in "]}" is read whole.
  take(record) {
    if (endsWith(record, MORE_RECORD_END)) return;
    const line = this.line++;
    const n = record.length;
    if (n < 2 || record[n - 2] !== 0x5d || record[n - 1] !== 0x7d) return;
    const r = JSON.parse(recordsDecoder.decode(record));
    if (!Array.isArray(r.faults)) return;
    for (const f of r.faults) this.faults.push({ line, level: f.level, code: f.code, message: f.message, tick: r.tick ?? null, track: r.track ?? null });
  }
}
