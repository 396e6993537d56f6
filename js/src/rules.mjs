// The rules every surface shares, called in the module (include/zarn_rules.h):
// the section names, the not-a-beatmap test, the capacities of the caller
// arrays and the kind of a hit object. Each call that reads bytes puts them
// at `scratch`, the start of the memory free for the caller, first.
import { CALLER_ARRAYS } from './layout.mjs';

const KIND_NAMES = [null, 'circle', 'slider', 'spinner', 'hold'];
const TEXT_KINDS = ['beatmap', 'empty', 'notText', 'noHeader'];
const TEXT_KIND_PREFIX = 4096;
const LINES_UNCOUNTED = 0xffffffffffffffffn;
// From this length on the lines are counted: a record of a line needs a
// line of its own, which bounds those arrays far below the byte counts.
const COUNT_LINES_FROM = 1 << 20;
const encoder = new TextEncoder();

export class Rules {
  constructor(exports, scratch, reserve) {
    this._exports = exports;
    this._scratch = scratch;
    this._reserve = reserve;
  }

  _put(bytes) {
    this._reserve(this._scratch + bytes.length, bytes.length);
    new Uint8Array(this._exports.memory.buffer).set(bytes, this._scratch);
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

  objectKind(type) {
    return KIND_NAMES[this._exports.zarn_rules_object_kind(type)];
  }

  // [array name, capacity] of every array the sections in `flags` fill, for
  // a text of `length` bytes that lies at `text` in the memory.
  capacities(flags, text, length) {
    const size = BigInt(length);
    const lines = length >= COUNT_LINES_FROM ? this._exports.zarn_rules_line_count(text, size) : LINES_UNCOUNTED;
    const out = [];
    CALLER_ARRAYS.forEach(([name, sections], number) => {
      if (flags & sections) out.push([name, Number(this._exports.zarn_rules_array_capacity(number, size, lines))]);
    });
    return out;
  }
}
