// One instance of the engine module and the parses run in it.
//
// Each parse lays out, from __heap_base on: the options record, the result
// record, the text and the caller arrays, sized for this text. The memory
// grows when a text needs more than it has and is reused by the next parse;
// what the engine wrote is copied out into the map first.
import { ARRAY_POINTERS, COUNTERS, OPTIONS_SIZE, RECORDS, RESULT_SIZE, SETTINGS } from './layout.mjs';
import { RecordArray, readField } from './records.mjs';
import { Rules } from './rules.mjs';
import { sectionFlags } from './sections.mjs';

const PAGE = 65536;
// What the module declares it may grow to.
export const MODULE_MEMORY_LIMIT = 2 ** 31;
const API_VERSION = 2n;

const align = (value, to) => Math.ceil(value / to) * to;
const mebibytes = (bytes) => `${(bytes / 2 ** 20).toFixed(1)} MiB`;

function describe(value) {
  if (value === null) return 'null';
  if (typeof value !== 'object') return typeof value;
  return value.constructor?.name ?? 'an object';
}

// The bytes of `input` without a copy.
function asBytes(input) {
  if (input instanceof Uint8Array) return input;
  if (input instanceof ArrayBuffer) return new Uint8Array(input);
  if (ArrayBuffer.isView(input)) return new Uint8Array(input.buffer, input.byteOffset, input.byteLength);
  if (typeof input === 'string') {
    throw new TypeError('parse takes bytes, not a string: pass new TextEncoder().encode(text)');
  }
  throw new TypeError(`parse takes a Uint8Array, another typed array, a DataView or an ArrayBuffer, not ${describe(input)}`);
}

export class Engine {
  constructor(instance, backend, maximumMemory = MODULE_MEMORY_LIMIT) {
    const exports = instance.exports;
    this.backend = backend;
    this.maximumMemory = Math.min(maximumMemory, MODULE_MEMORY_LIMIT);
    this._memory = exports.memory;
    const view = new DataView(this._memory.buffer);
    const api = exports.zarn_engine_v2();
    const version = view.getBigUint64(api, true);
    if (version !== API_VERSION) {
      throw new Error(`the module's engine has interface version ${version}; this package reads version ${API_VERSION}`);
    }
    // The API record's parse member is an index into the function table.
    this._parse = exports.__indirect_function_table.get(view.getUint32(api + 8, true));
    this._options = align(exports.__heap_base.value, 16);
    this._result = this._options + align(OPTIONS_SIZE, 16);
    this._text = this._result + RESULT_SIZE;
    this._rules = new Rules(exports, this._text, (end, length) => this._reserve(end, length));
    this._objectKind = (type) => this._rules.objectKind(type);
  }

  // Whether the bytes are a beatmap, by the test of `zarn check` and Python:
  // text whose first line (after a byte order mark) holds the format header.
  isBeatmap(input) {
    return this._rules.textKind(asBytes(input)) === 'beatmap';
  }

  // 'beatmap', or why the bytes are not one: 'empty', 'notText' (binary
  // data) or 'noHeader' (no format header in the first line).
  textKind(input) {
    return this._rules.textKind(asBytes(input));
  }

  // The kind the type bits of a hit object select: 'circle', 'slider',
  // 'spinner', 'hold', or null when none is set.
  objectKind(type) {
    return this._rules.objectKind(type);
  }

  // Parses one text and returns the map: the settings under their names,
  // the counters, and the records of every kind as a RecordArray.
  //   sections: a name, a list of names or the flag number (default 'all';
  //             see SECTION_FLAGS)
  parse(input, { sections = 'all' } = {}) {
    const bytes = asBytes(input);
    const plan = this._prepare(bytes, sectionFlags(sections, this._rules));
    this._run(plan);
    return this._collect(plan);
  }

  // Where everything goes for this text; the memory grows to hold it and
  // the text is copied in.
  _prepare(bytes, flags) {
    this._reserve(this._text + bytes.length, bytes.length);
    new Uint8Array(this._memory.buffer).set(bytes, this._text);
    const arrays = [];
    let end = this._text + bytes.length;
    for (const [name, capacity] of this._rules.capacities(flags, this._text, bytes.length)) {
      const address = align(end, 8);
      arrays.push([name, address, capacity]);
      end = address + capacity * RECORDS[name].size;
    }
    this._reserve(end, bytes.length);
    return { flags, length: bytes.length, arrays };
  }

  _reserve(end, length) {
    if (end > this.maximumMemory) {
      throw new RangeError(
        `a text of ${length} bytes needs ${mebibytes(end)} of WebAssembly memory, more than the ` +
          `${mebibytes(this.maximumMemory)} allowed`,
      );
    }
    const have = this._memory.buffer.byteLength;
    if (end <= have) return;
    try {
      this._memory.grow(Math.ceil((end - have) / PAGE));
    } catch (error) {
      throw new RangeError(`a text of ${length} bytes needs ${mebibytes(end)} of WebAssembly memory: ${error.message}`);
    }
  }

  // Arms a zero-filled result record with the arrays and calls the engine.
  _run(plan) {
    const buffer = this._memory.buffer;
    new Uint8Array(buffer, this._options, this._text - this._options).fill(0);
    const view = new DataView(buffer);
    view.setUint32(this._options, plan.flags, true);
    for (const [name, address, capacity] of plan.arrays) {
      const pointer = this._result + ARRAY_POINTERS[name];
      view.setUint32(pointer, address, true);
      view.setUint32(pointer + 8, capacity, true); // the high word stays 0
    }
    this._parse(this._text, BigInt(plan.length), this._result, this._options);
  }

  _collect(plan) {
    const buffer = this._memory.buffer;
    const view = new DataView(buffer);
    const text = new Uint8Array(buffer.slice(this._text, this._text + plan.length));
    const map = {};
    for (const [name, offset, kind] of SETTINGS) map[name] = readField(view, this._result + offset, kind, text, this._text);
    for (const [name, offset, kind] of COUNTERS) map[name] = readField(view, this._result + offset, kind);
    const written = new Map(plan.arrays.map(([name, address]) => [name, address]));
    for (const name of Object.keys(ARRAY_POINTERS)) {
      const count = written.has(name) ? view.getUint32(this._result + ARRAY_POINTERS[name] + 8, true) : 0;
      const address = written.get(name) ?? 0;
      const records = buffer.slice(address, address + count * RECORDS[name].size);
      map[name] = new RecordArray(name, records, count, text, this._text, this._objectKind);
    }
    map.text = text;
    return map;
  }
}
