// The decoder of the module's wasm as the page carries it: LZMA, in the
// .lzma container that `xz --format=lzma` writes (assemble.mjs). LZMA takes
// the wasm to a fifth less than gzip does, and the page's size is pinned;
// the browser's own DecompressionStream knows gzip and deflate only.
//
// The container: a byte of the model's parameters (lc + 9 * lp + 45 * pb),
// the dictionary's size in 4 bytes and the data's size in 8 (little
// endian; all ones when the data ends in an end marker instead), then the
// range coder's stream.

// The coder's lzmaProbabilities are 11-bit numbers, each starting at a half.
const PROBABILITY_BITS = 11;
const PROBABILITY_HALF = 1 << (PROBABILITY_BITS - 1);
const PROBABILITY_MOVE_BITS = 5;
const RANGE_TOP = 2 ** 24;

// The range decoder: reads bits of the stream under a probability, or
// without one (the direct bits of long distances).
class LzmaRangeDecoder {
  constructor(bytes, at) {
    if (bytes[at] !== 0) throw new Error('lzma: the range coder\'s stream does not begin with 0');
    this.bytes = bytes;
    this.at = at + 1;
    this.range = 0xffffffff;
    this.code = 0;
    for (let i = 0; i < 4; ++i) this.code = ((this.code << 8) | this.next()) >>> 0;
  }

  next() {
    if (this.at >= this.bytes.length) throw new Error('lzma: the stream ends early');
    return this.bytes[this.at++];
  }

  normalize() {
    if (this.range < RANGE_TOP) {
      this.range = (this.range << 8) >>> 0;
      this.code = ((this.code << 8) | this.next()) >>> 0;
    }
  }

  // A bit under probs[i], which learns from it.
  bit(probs, i) {
    const p = probs[i];
    const bound = (this.range >>> PROBABILITY_BITS) * p;
    let b;
    if (this.code < bound) {
      probs[i] = p + (((1 << PROBABILITY_BITS) - p) >>> PROBABILITY_MOVE_BITS);
      this.range = bound;
      b = 0;
    } else {
      probs[i] = p - (p >>> PROBABILITY_MOVE_BITS);
      this.code -= bound;
      this.range -= bound;
      b = 1;
    }
    this.normalize();
    return b;
  }

  // n bits of even odds, the first the highest.
  direct(n) {
    let value = 0;
    for (let i = 0; i < n; ++i) {
      this.range >>>= 1;
      let b = 0;
      if (this.code >= this.range) {
        this.code -= this.range;
        b = 1;
      }
      value = ((value << 1) | b) >>> 0;
      this.normalize();
    }
    return value;
  }

  // A number of n bits through a tree of lzmaProbabilities, probs[at + 1] its
  // root (probs[at] is none of its), the highest bit first.
  tree(probs, at, n) {
    let m = 1;
    for (let i = 0; i < n; ++i) m = (m << 1) | this.bit(probs, at + m);
    return m - (1 << n);
  }

  // The same, the lowest bit first.
  reverseTree(probs, at, n) {
    let m = 1;
    let value = 0;
    for (let i = 0; i < n; ++i) {
      const b = this.bit(probs, at + m);
      m = (m << 1) | b;
      value |= b << i;
    }
    return value;
  }
}

const lzmaProbabilities = (n) => new Uint16Array(n).fill(PROBABILITY_HALF);

// The length of a match less 2: 3 bits of the low or middle lengths per
// position state, or 8 bits of the high ones.
class LzmaLengthDecoder {
  constructor(positionStates) {
    this.choice = lzmaProbabilities(2);
    this.low = lzmaProbabilities(positionStates << 3);
    this.mid = lzmaProbabilities(positionStates << 3);
    this.high = lzmaProbabilities(256);
  }

  decode(rc, posState) {
    if (rc.bit(this.choice, 0) === 0) return rc.tree(this.low, posState << 3, 3);
    if (rc.bit(this.choice, 1) === 0) return 8 + rc.tree(this.mid, posState << 3, 3);
    return 16 + rc.tree(this.high, 0, 8);
  }
}

const LZMA_STATES = 12;
const LZMA_END_POS_MODEL = 14; // distance slots below this have their low bits in trees
const LZMA_ALIGN_BITS = 4;

// The bytes an .lzma stream holds.
export function lzmaDecode(bytes) {
  if (bytes.length < 13) throw new Error('lzma: no header');
  let props = bytes[0];
  if (props >= 9 * 5 * 5) throw new Error('lzma: bad parameters');
  const lc = props % 9;
  props = Math.floor(props / 9);
  const lp = props % 5;
  const pb = Math.floor(props / 5);
  let size = 0;
  let known = false;
  for (let i = 12; i >= 5; --i) {
    if (bytes[i] !== 0xff) known = true;
    size = size * 256 + bytes[i];
  }
  const rc = new LzmaRangeDecoder(bytes, 13);
  let out = new Uint8Array(known ? size : Math.max(1 << 16, 4 * bytes.length));
  let pos = 0;
  const room = (n) => {
    if (pos + n <= out.length) return;
    if (known) throw new Error('lzma: more data than the header says');
    let grown = out.length * 2;
    while (grown < pos + n) grown *= 2;
    const bigger = new Uint8Array(grown);
    bigger.set(out);
    out = bigger;
  };

  const literal = lzmaProbabilities(0x300 << (lc + lp));
  const isMatch = lzmaProbabilities(LZMA_STATES << 4);
  const isRep = lzmaProbabilities(LZMA_STATES);
  const isRepG0 = lzmaProbabilities(LZMA_STATES);
  const isRepG1 = lzmaProbabilities(LZMA_STATES);
  const isRepG2 = lzmaProbabilities(LZMA_STATES);
  const isRep0Long = lzmaProbabilities(LZMA_STATES << 4);
  const slots = lzmaProbabilities(4 << 6);
  const special = lzmaProbabilities(1 + 128 - LZMA_END_POS_MODEL);
  const align = lzmaProbabilities(1 << LZMA_ALIGN_BITS);
  const lengths = new LzmaLengthDecoder(1 << pb);
  const repLengths = new LzmaLengthDecoder(1 << pb);
  const pbMask = (1 << pb) - 1;
  const lpMask = (1 << lp) - 1;

  let state = 0;
  let rep0 = 0;
  let rep1 = 0;
  let rep2 = 0;
  let rep3 = 0;
  while (!known || pos < size) {
    const posState = pos & pbMask;
    if (rc.bit(isMatch, (state << 4) + posState) === 0) {
      const previous = pos > 0 ? out[pos - 1] : 0;
      const base = 0x300 * (((pos & lpMask) << lc) + (previous >>> (8 - lc)));
      let symbol = 1;
      if (state >= 7) {
        // After a match: the byte at the match's distance guides the bits
        // for as long as they agree with it.
        let matchByte = out[pos - rep0 - 1];
        while (symbol < 0x100) {
          const matchBit = (matchByte >>> 7) & 1;
          matchByte <<= 1;
          const b = rc.bit(literal, base + ((1 + matchBit) << 8) + symbol);
          symbol = (symbol << 1) | b;
          if (matchBit !== b) break;
        }
      }
      while (symbol < 0x100) symbol = (symbol << 1) | rc.bit(literal, base + symbol);
      room(1);
      out[pos++] = symbol - 0x100;
      state = state < 4 ? 0 : state < 10 ? state - 3 : state - 6;
      continue;
    }
    let length;
    if (rc.bit(isRep, state) === 1) {
      if (pos === 0) throw new Error('lzma: a repeat before any data');
      if (rc.bit(isRepG0, state) === 0) {
        if (rc.bit(isRep0Long, (state << 4) + posState) === 0) {
          // One byte at the last distance.
          state = state < 7 ? 9 : 11;
          room(1);
          out[pos] = out[pos - rep0 - 1];
          ++pos;
          continue;
        }
      } else {
        let distance;
        if (rc.bit(isRepG1, state) === 0) {
          distance = rep1;
        } else {
          if (rc.bit(isRepG2, state) === 0) {
            distance = rep2;
          } else {
            distance = rep3;
            rep3 = rep2;
          }
          rep2 = rep1;
        }
        rep1 = rep0;
        rep0 = distance;
      }
      length = repLengths.decode(rc, posState);
      state = state < 7 ? 8 : 11;
    } else {
      rep3 = rep2;
      rep2 = rep1;
      rep1 = rep0;
      length = lengths.decode(rc, posState);
      state = state < 7 ? 7 : 10;
      const slot = rc.tree(slots, Math.min(length, 3) << 6, 6);
      if (slot < 4) {
        rep0 = slot;
      } else {
        const direct = (slot >>> 1) - 1;
        let distance = ((2 | (slot & 1)) << direct) >>> 0;
        if (slot < LZMA_END_POS_MODEL) {
          distance += rc.reverseTree(special, distance - slot, direct);
        } else {
          distance += rc.direct(direct - LZMA_ALIGN_BITS) * (1 << LZMA_ALIGN_BITS);
          distance += rc.reverseTree(align, 0, LZMA_ALIGN_BITS);
        }
        rep0 = distance >>> 0;
        if (rep0 === 0xffffffff) break; // the end marker
      }
      if (rep0 >= pos) throw new Error('lzma: a match before the data\'s start');
    }
    length += 2;
    if (known && pos + length > size) throw new Error('lzma: more data than the header says');
    room(length);
    for (let i = 0; i < length; ++i, ++pos) out[pos] = out[pos - rep0 - 1];
  }
  return known ? out : out.slice(0, pos);
}
