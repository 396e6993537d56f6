// The rules every surface shares, called in the module (include/zarn_rules.h):
// the section names, the not-a-beatmap test and its words, the capacities of the caller
// arrays and the kind of a hit object. They run in an instance of their own
// that never parses, so its memory stays small and a map that names its
// objects' kinds through it keeps no parse's memory alive. A call that reads
// bytes puts them at `scratch`, the start of that instance's free memory.
import { CALLER_ARRAYS } from './layout.mjs';

const PAGE = 65536;
const KIND_NAMES = [null, 'circle', 'slider', 'spinner', 'hold'];
const KIND_CACHED = 256;
const TEXT_KINDS = ['beatmap', 'empty', 'notText', 'noHeader'];
const TEXT_KIND_PREFIX = 4096;
const LINES_UNCOUNTED = 0xffffffffffffffffn;
// From this length on the lines are counted: a record of a line needs a
// line of its own, which bounds those arrays far below the byte counts.
const COUNT_LINES_FROM = 1 << 20;
const encoder = new TextEncoder();
const decoder = new TextDecoder();

export class Rules {
  constructor(exports) {
    this._exports = exports;
    this._scratch = Math.ceil(exports.__heap_base.value / 16) * 16;
    this._kinds = new Array(KIND_CACHED).fill(undefined);
  }

  _put(bytes) {
    const memory = this._exports.memory;
    const end = this._scratch + bytes.length;
    if (end > memory.buffer.byteLength) memory.grow(Math.ceil((end - memory.buffer.byteLength) / PAGE));
    new Uint8Array(memory.buffer).set(bytes, this._scratch);
  }

  bitsOfName(name) {
    const bytes = encoder.encode(name);
    this._put(bytes);
    return this._exports.zarn_rules_section_bits(this._scratch, BigInt(bytes.length)) >>> 0;
  }

  undefinedBits(flags) {
    return Number(this._exports.zarn_rules_undefined_bits(BigInt(flags)));
  }

  // 'beatmap', or why the bytes are not one: 'empty', 'notText', 'noHeader'.
  textKind(bytes) {
    this._put(bytes.subarray(0, TEXT_KIND_PREFIX));
    return TEXT_KINDS[this._exports.zarn_rules_text_kind(this._scratch, BigInt(bytes.length))];
  }

  // null for a beatmap, or the words every surface says after "not a
  // beatmap: " ('empty file', 'not text (binary data)', ...).
  notBeatmapReason(bytes) {
    this._put(bytes.subarray(0, TEXT_KIND_PREFIX));
    return this._textKindWords(this._exports.zarn_rules_text_kind(this._scratch, BigInt(bytes.length)));
  }

  _textKindWords(kind) {
    const address = this._exports.zarn_rules_text_kind_words(kind);
    if (address === 0) return null;
    const memory = new Uint8Array(this._exports.memory.buffer);
    return decoder.decode(memory.subarray(address, memory.indexOf(0, address)));
  }

  // The kind's number: 0 for none, then circle, slider, spinner, hold.
  objectKindNumber(type) {
    return this._exports.zarn_rules_object_kind(type);
  }

  // The kinds of the type values 0..KIND_CACHED - 1 (every type a map
  // writes in practice) are asked of the rule once and kept: iterating
  // objects then costs no call into the module per object.
  objectKind(type) {
    if (type >= 0 && type < KIND_CACHED) {
      const known = this._kinds[type];
      if (known !== undefined) return known;
      return (this._kinds[type] = KIND_NAMES[this._exports.zarn_rules_object_kind(type)]);
    }
    return KIND_NAMES[this._exports.zarn_rules_object_kind(type)];
  }

  // [array name, capacity] of every array the sections in `flags` fill, for
  // a text of `length` bytes; `countLines()` counts its lines where the
  // text lies (in the instance that parses it), asked only for long texts.
  capacities(flags, length, countLines) {
    const size = BigInt(length);
    const lines = length >= COUNT_LINES_FROM ? countLines() : LINES_UNCOUNTED;
    const out = [];
    CALLER_ARRAYS.forEach(([name, sections], number) => {
      if (flags & sections) out.push([name, Number(this._exports.zarn_rules_array_capacity(number, size, lines))]);
    });
    return out;
  }
}

// The kind names by number, as objectKindNumber gives them.
export const OBJECT_KIND_NAMES = Object.freeze(KIND_NAMES);
