// One instance of the engine module and the parses run in it.
//
// Each parse lays out, from __heap_base on: the options record, the result
// record, the text and the caller arrays, sized for this text. What the
// engine wrote is copied out into the map (one copy per kind, of the
// elements written, and one of the text), so the memory serves the next
// parse at once.
//
// Memory given back: WebAssembly memory only grows. When a parse left the
// memory larger than RETAINED_MEMORY, the instance is dropped after the
// copy-out and the next parse runs in a fresh instance of the same compiled
// module (well under a millisecond), so a large text's memory is returned
// to the system as soon as the map no longer needs it and the next texts
// run in what they need.
import { API, ARRAY_COUNTS, ARRAY_POINTERS, COUNTERS, OPTIONS_SIZE, RECORDS, RESULT_SIZE, SETTINGS } from './layout.mjs';
import { ARRAY_NAMES, Beatmap, emptyArray } from './beatmap.mjs';
import { Rules } from './rules.mjs';
import { SECTION_FLAGS, sectionFlags } from './sections.mjs';
import { firstTry, needsFullBounds } from './first_try.mjs';
import { CONSTANTS, DERIVED_ARRAYS, LAYOUTS } from './play_layout.mjs';
import { DerivedMap } from './derived.mjs';

const PAGE = 65536;
// What the module declares it may grow to.
export const MODULE_MEMORY_LIMIT = 2 ** 31;
// Memory an instance keeps between parses; past it a fresh instance serves
// the next parse.
export const RETAINED_MEMORY = 64 * 2 ** 20;
const API_VERSION = 2n;

const align = (value, to) => Math.ceil(value / to) * to;
const mebibytes = (bytes) => `${(bytes / 2 ** 20).toFixed(1)} MiB`;

function describe(value) {
  if (value === null) return 'null';
  if (typeof value !== 'object') return typeof value;
  return value.constructor?.name ?? 'an object';
}

const sharedBuffer = (buffer) => typeof SharedArrayBuffer !== 'undefined' && buffer instanceof SharedArrayBuffer;
const isBlob = (value) => typeof Blob !== 'undefined' && value instanceof Blob;

// A detached buffer (transferred to a worker, or taken by
// ArrayBuffer.prototype.transfer) reads as empty: refused rather than
// parsed as an empty text. Slicing one throws, on every engine.
function checkAttached(buffer, length) {
  if (sharedBuffer(buffer)) {
    throw new TypeError('parse does not take a SharedArrayBuffer or a view over one: another thread could change the text ' +
      'while the engine reads it; copy it into an ordinary ArrayBuffer (new Uint8Array(view))');
  }
  // A view that still has bytes is over an attached buffer.
  if (length > 0) return;
  try {
    ArrayBuffer.prototype.slice.call(buffer, 0, 0);
  } catch {
    throw new TypeError('parse was given a detached ArrayBuffer (its bytes were transferred elsewhere, for example to a ' +
      'worker): pass the bytes where they now are, or a copy made before the transfer');
  }
}

// The bytes of `input` without a copy.
function asBytes(input) {
  if (input instanceof ArrayBuffer || sharedBuffer(input)) {
    checkAttached(input, input.byteLength);
    return new Uint8Array(input);
  }
  if (ArrayBuffer.isView(input)) {
    checkAttached(input.buffer, input.byteLength);
    return input instanceof Uint8Array ? input : new Uint8Array(input.buffer, input.byteOffset, input.byteLength);
  }
  if (typeof input === 'string') {
    throw new TypeError('parse takes bytes, not a string: pass new TextEncoder().encode(text)');
  }
  if (isBlob(input)) {
    throw new TypeError('a Blob or File is read asynchronously: use await engine.parseBlob(file)');
  }
  throw new TypeError(`parse takes a Uint8Array, another typed array, a DataView or an ArrayBuffer, not ${describe(input)}`);
}

// ------------------------------------------------------------ defaults
// A field the text does not set keeps what the result record held before
// the parse: 0 for every number and an unset span by default; `defaults`
// chooses other starting values for the number settings and the counters.
const DEFAULTABLE = new Map([...SETTINGS, ...COUNTERS].filter(([, , kind]) => kind !== 'text').map((f) => [f[0], f]));
const INTEGER_RANGES = { i32: [-(2 ** 31), 2 ** 31 - 1], u32: [0, 2 ** 32 - 1], i64: [Number.MIN_SAFE_INTEGER, Number.MAX_SAFE_INTEGER] };

function writeDefault(view, at, name, kind, value) {
  if (kind === 'flag') {
    if (typeof value !== 'boolean' && value !== 0 && value !== 1) throw new TypeError(`the default of ${name} is a boolean, not ${describe(value)}`);
    view.setUint8(at, value ? 1 : 0);
    return;
  }
  if (typeof value !== 'number') throw new TypeError(`the default of ${name} is a number, not ${describe(value)}`);
  if (kind === 'f64') {
    view.setFloat64(at, value, true);
    return;
  }
  const [low, high] = INTEGER_RANGES[kind];
  if (!Number.isInteger(value) || value < low || value > high) {
    throw new RangeError(`the default of ${name} must be a whole number from ${low} to ${high}, not ${value}`);
  }
  if (kind === 'i32') view.setInt32(at, value, true);
  else if (kind === 'u32') view.setUint32(at, value, true);
  else view.setBigInt64(at, BigInt(value), true);
}

// The result record's starting bytes for `defaults`, or null for all zero.
function defaultsTemplate(defaults) {
  if (defaults === undefined) return null;
  if (defaults === null || typeof defaults !== 'object') {
    throw new TypeError(`defaults must be an object of field names and values, not ${describe(defaults)}`);
  }
  const names = Object.keys(defaults);
  if (names.length === 0) return null;
  const template = new DataView(new ArrayBuffer(RESULT_SIZE));
  for (const name of names) {
    const field = DEFAULTABLE.get(name);
    if (!field) {
      throw new RangeError(`no default can be given for ${JSON.stringify(name)}; known: ${[...DEFAULTABLE.keys()].join(', ')}`);
    }
    writeDefault(template, field[1], name, field[2], defaults[name]);
  }
  return new Uint8Array(template.buffer);
}

// Every section: the options of a parse without options.
const ALL_SECTIONS = { flags: SECTION_FLAGS.all, template: null };

function parseOptions(options, rules) {
  if (options === undefined) return ALL_SECTIONS;
  if (options === null || typeof options !== 'object') {
    throw new TypeError(`parse's options are an object such as { sections: 'hitObjects' }, not ${describe(options)}`);
  }
  return { flags: sectionFlags(options.sections ?? 'all', rules), template: defaultsTemplate(options.defaults) };
}

// ------------------------------------------------------------ the engine
// The engine's parse function of an instance, after checking its interface
// version.
function parseFunction(exports) {
  const view = new DataView(exports.memory.buffer);
  const api = exports.zarn_engine_v2();
  const version = view.getBigUint64(api + API.version, true);
  if (version !== API_VERSION) {
    throw new Error(`the module's engine has interface version ${version}; this package reads version ${API_VERSION}`);
  }
  // The API record's parse member is an index into the function table.
  return exports.__indirect_function_table.get(view.getUint32(api + API.parse, true));
}

// The functions of the map as played (include/zarn_play.h) in an instance,
// after checking their interface version; null for a module built without
// them.
function playFunctions(exports) {
  if (!exports.zarn_play_v1) return null;
  const view = new DataView(exports.memory.buffer);
  const api = exports.zarn_play_v1();
  const version = Number(view.getBigUint64(api + fieldOffset('playApi', 'version'), true));
  if (version !== CONSTANTS.playApiVersion) {
    throw new Error(`the module's derived values have interface version ${version}; this package reads version ${CONSTANTS.playApiVersion}`);
  }
  const fn = (name) => exports.__indirect_function_table.get(view.getUint32(api + fieldOffset('playApi', name), true));
  return { sizes: fn('sizes'), derive: fn('derive'), positionAt: fn('positionAt') };
}

const fieldOffset = (layout, name) => LAYOUTS[layout].fields.find(([field]) => field === name)[1];
const DERIVED_SIZE = LAYOUTS.derived.size;
const SUMMARY_OFFSET = fieldOffset('derived', 'summary');
const POSITION_SIZE = LAYOUTS.position.size;
const SIZES_SIZE = LAYOUTS.playSizes.size;
const POSITION_X = fieldOffset('position', 'x');
const POSITION_Y = fieldOffset('position', 'y');

// Sets an array's storage pointer and count word (capacity in, count out)
// in a record at `at` of the module's memory.
function setArray(view, at, pointer, countWord, address, count) {
  view.setUint32(at + pointer, address, true);
  view.setBigUint64(at + countWord, BigInt(count), true);
}

export class Engine {
  // `module`: the compiled module, kept to make fresh instances for the
  // parses; `instance` serves the shared rules and never parses, so that
  // the maps, which name their objects' kinds through it, keep no parse's
  // memory alive.
  constructor(module, instance, backend, maximumMemory = MODULE_MEMORY_LIMIT) {
    this.backend = backend;
    this.maximumMemory = Math.min(maximumMemory, MODULE_MEMORY_LIMIT);
    this._module = module;
    parseFunction(instance.exports);
    const rules = new Rules(instance.exports);
    this._rules = rules;
    this._objectKind = (type) => rules.objectKind(type);
    this._memory = null;
    this._resident = null;
    // An instance kept above RETAINED_MEMORY for a derived map's positionAt
    // is given up when that map is collected.
    this._collected = new FinalizationRegistry((token) => {
      if (this._resident?.token === token) {
        this._memory = null;
        this._resident = null;
      }
    });
  }

  _adopt(instance) {
    const exports = instance.exports;
    this._memory = exports.memory;
    this._parse = parseFunction(exports);
    this._options = align(exports.__heap_base.value, 16);
    this._result = this._options + align(OPTIONS_SIZE, 16);
    this._text = this._result + RESULT_SIZE;
    this._lineCount = exports.zarn_rules_line_count;
    this._play = playFunctions(exports);
    // The derived map whose records lie in the memory now, for positionAt:
    // { owner: a WeakRef to it, map: a WeakRef to its map, at: the
    // addresses of _placeMap, token }.
    this._resident = null;
  }

  // Bytes of WebAssembly memory the engine holds now.
  get memoryBytes() {
    return this._memory ? this._memory.buffer.byteLength : 0;
  }

  // Parses one text and returns the map: the settings under their names,
  // the counters, and the records of every kind as a RecordArray.
  //   sections: a name, a list of names or the flag number (default 'all')
  //   defaults: { fieldName: value } for number settings and counters that
  //             the text does not set (default: 0)
  parse(input, options) {
    const bytes = asBytes(input);
    const { flags, template } = parseOptions(options, this._rules);
    const [plan0, bounds] = this._plan(bytes, flags);
    let plan = plan0;
    this._run(plan, template);
    if (needsFullBounds(plan, this._counts(plan), this._dropped())) {
      plan = this._prepare(bytes, flags, bounds);
      this._run(plan, template);
    }
    const map = this._collect(plan);
    this._release();
    return map;
  }

  // Starts a parse or a derivation: an instance above RETAINED_MEMORY (one
  // kept for a derived map's positionAt) is replaced by a fresh one, and no
  // map is resident any more.
  _begin() {
    if (this._memory && this._memory.buffer.byteLength > RETAINED_MEMORY) this._memory = null;
    if (!this._memory) this._adopt(new WebAssembly.Instance(this._module, {}));
    this._resident = null;
  }

  // After a parse: drops the instance when it holds more than
  // RETAINED_MEMORY, so that the next call runs in a fresh one.
  _release() {
    if (this._memory.buffer.byteLength > RETAINED_MEMORY) {
      this._memory = null;
      this._resident = null;
    }
  }

  // The layout of a first try for `bytes`, with the text copied in, and the
  // whole bounds for a second; the benchmark times the engine call alone
  // through it.
  _plan(bytes, flags = SECTION_FLAGS.all) {
    this._begin();
    this._reserve(this._text + bytes.length, bytes.length);
    new Uint8Array(this._memory.buffer, this._text, bytes.length).set(bytes);
    const bounds = this._rules.capacities(flags, bytes.length,
      () => this._lineCount(this._text, BigInt(bytes.length)));
    return [this._prepare(bytes, flags, firstTry(bounds, bytes.length)), bounds];
  }

  // Reads a Blob or File and parses it.
  async parseBlob(blob, options) {
    if (!isBlob(blob)) throw new TypeError(`parseBlob takes a Blob or File, not ${describe(blob)}`);
    return this.parse(new Uint8Array(await blob.arrayBuffer()), options);
  }

  // Whether `input` (bytes, or a map this engine made) is a beatmap, by the
  // test of `zarn check` and Python: text whose first line (after a byte
  // order mark) holds the format header.
  isBeatmap(input) {
    return this.textKind(input) === 'beatmap';
  }

  // 'beatmap', or why the bytes (or a map's text) are not one: 'empty',
  // 'notText' (binary data) or 'noHeader' (no format header in the first
  // line).
  textKind(input) {
    return this._rules.textKind(input instanceof Beatmap ? input.text : asBytes(input));
  }

  // null for a beatmap, or why the bytes (or a map's text) are not one, in
  // the words of `zarn check` and Python: 'empty file', 'not text (binary
  // data)' or 'no format header in the first line'.
  notBeatmapReason(input) {
    return this._rules.notBeatmapReason(input instanceof Beatmap ? input.text : asBytes(input));
  }

  // The kind the type bits of a hit object select: 'circle', 'slider',
  // 'spinner', 'hold', or null when none is set.
  objectKind(type) {
    return this._rules.objectKind(type);
  }

  // Where the arrays go for this text, after the text that _plan copied in;
  // the memory grows to hold them.
  _prepare(bytes, flags, sizes) {
    const arrays = [];
    let end = this._text + bytes.length;
    for (const [name, capacity, capped] of sizes) {
      const address = align(end, 8);
      arrays.push({ name, address, capacity, capped: Boolean(capped) });
      end = address + capacity * RECORDS[name].size;
    }
    this._reserve(end, bytes.length);
    return { flags, length: bytes.length, arrays };
  }

  // Grows the memory to hold `end` bytes; `what` (a text's length in
  // bytes, or a phrase) says what needs them in the error.
  _reserve(end, what) {
    const needs = typeof what === 'number' ? `a text of ${what} bytes` : what;
    if (end > this.maximumMemory) {
      throw new RangeError(
        `${needs} needs ${mebibytes(end)} of WebAssembly memory, more than the ` +
          `${mebibytes(this.maximumMemory)} allowed`,
      );
    }
    const have = this._memory.buffer.byteLength;
    if (end <= have) return;
    try {
      this._memory.grow(Math.ceil((end - have) / PAGE));
    } catch (error) {
      throw new RangeError(`${needs} needs ${mebibytes(end)} of WebAssembly memory: ${error.message}`);
    }
  }

  // Arms the result record (zero, or the defaults' template) with the
  // arrays and calls the engine.
  _run(plan, template) {
    const buffer = this._memory.buffer;
    new Uint8Array(buffer, this._options, this._result - this._options).fill(0);
    const result = new Uint8Array(buffer, this._result, RESULT_SIZE);
    if (template) result.set(template);
    else result.fill(0);
    const view = new DataView(buffer);
    view.setUint32(this._options, plan.flags, true);
    for (const { name, address, capacity } of plan.arrays) {
      setArray(view, this._result, ARRAY_POINTERS[name], ARRAY_COUNTS[name], address, capacity);
    }
    this._parse(this._text, BigInt(plan.length), this._result, this._options);
  }

  // The count word of every array of the plan, in its order.
  _counts(plan) {
    const view = new DataView(this._memory.buffer);
    return plan.arrays.map(({ name }) => view.getUint32(this._result + ARRAY_COUNTS[name], true));
  }

  _dropped() {
    const [, offset] = COUNTERS.find(([name]) => name === 'droppedRecords');
    return new DataView(this._memory.buffer).getUint32(this._result + offset, true);
  }

  // Copies the result record, the text and the records written out of the
  // module's memory into one buffer that the map owns (one allocation per
  // parse: each ArrayBuffer costs far more than its copy for small texts).
  // The copies are what parse() costs beyond the engine call: on a machine
  // where first touching fresh memory is dear, they can cost more than the
  // call itself.
  _collect(plan) {
    const memory = new Uint8Array(this._memory.buffer);
    const counts = this._counts(plan);
    const sizes = plan.arrays.map(({ name }, i) => counts[i] * RECORDS[name].size);
    const total = align(RESULT_SIZE, 8) + align(plan.length, 8) + sizes.reduce((sum, size) => sum + align(size, 8), 0);
    const out = new Uint8Array(total);
    let at = 0;
    const copy = (address, size) => {
      const part = out.subarray(at, at + size);
      part.set(memory.subarray(address, address + size));
      at += align(size, 8);
      return part;
    };
    const result = copy(this._result, RESULT_SIZE);
    const text = copy(this._text, plan.length);
    const written = new Map(plan.arrays.map(({ name, address }, i) => [name, [address, counts[i]]]));
    const arrays = ARRAY_NAMES.map((name) => {
      const [address, count] = written.get(name) ?? [0, 0];
      return count === 0 ? emptyArray(name) : [name, copy(address, count * RECORDS[name].size), count];
    });
    return new Beatmap(new DataView(result.buffer, result.byteOffset, RESULT_SIZE), text, this._text, arrays, this._objectKind,
      (beatmap, options) => this._derive(beatmap, options));
  }

  // ---------------------------------------------------------- the map as played
  // The play functions of the current instance, which _begin made sure of.
  _playing() {
    if (!this._play) throw new Error('the module was built without the derived values (zarn_play_v1): rebuild it with scripts/build-wasm.sh');
    return this._play;
  }

  // Lays a map's result record and records out in the memory, from the
  // start of the free memory: the result record, the derived record, the
  // sizes and position records, then the map's arrays (the text stays out:
  // the derivation reads no text). Returns the addresses and the end.
  _placeMap(map) {
    const result = this._options;
    const derived = align(result + RESULT_SIZE, 16);
    const sizes = derived + DERIVED_SIZE;
    const position = sizes + SIZES_SIZE;
    let end = align(position + POSITION_SIZE, 16);
    const placed = ARRAY_NAMES.map((name) => {
      const address = align(end, 8);
      end = address + map[name].bytes.byteLength;
      return [name, address];
    });
    this._reserve(end, 'the map as played');
    const memory = new Uint8Array(this._memory.buffer);
    const record = map._view;
    memory.set(new Uint8Array(record.buffer, record.byteOffset, RESULT_SIZE), result);
    const view = new DataView(this._memory.buffer);
    for (const [name, address] of placed) {
      memory.set(map[name].bytes, address);
      setArray(view, result, ARRAY_POINTERS[name], ARRAY_COUNTS[name], address, map[name].length);
    }
    new Uint8Array(this._memory.buffer, derived, DERIVED_SIZE).fill(0);
    return { result, derived, sizes, position, end };
  }

  // Gives the derived record its arrays: [name, address, capacity] in the
  // order of DERIVED_ARRAYS.
  _armDerived(at, arrays) {
    const view = new DataView(this._memory.buffer);
    for (const [, pointer, countWord] of DERIVED_ARRAYS) setArray(view, at.derived, pointer, countWord, 0, 0);
    for (const [name, address, capacity] of arrays) {
      const [, pointer, countWord] = DERIVED_ARRAYS.find(([array]) => array === name);
      setArray(view, at.derived, pointer, countWord, address, capacity);
    }
  }

  // Derives the map as played for `map` (a map of this engine): sizes,
  // derive, and a copy of what was written into bytes the DerivedMap owns.
  // Without `paths` the path points and events get no room, which spares
  // the flattening of every slider. The map laid out by the derivation or
  // positionAt that ran last, when it is this one, is used as it lies (the
  // full derivation after one without paths copies no record again).
  _derive(map, { paths = true } = {}) {
    const laidOut = this._resident?.map.deref() === map ? this._resident.at : null;
    if (!laidOut) this._begin();
    const play = this._playing();
    const at = laidOut ?? this._placeMap(map);
    const layouts = Object.fromEntries(DERIVED_ARRAYS.map(([name, , , layout]) => [name, LAYOUTS[layout]]));
    const timingStates = align(at.end, 8);
    const timingCount = map.timingPoints.length;
    let end = timingStates + timingCount * layouts.timingStates.size;
    this._reserve(end, 'the map as played');
    this._armDerived(at, [['timingStates', timingStates, timingCount]]);
    play.sizes(at.result, at.derived, at.sizes);
    let view = new DataView(this._memory.buffer);
    const wanted = { timingStates: timingCount };
    for (const [name, offset] of LAYOUTS.playSizes.fields) {
      if (name !== 'timingStates') wanted[name] = Number(view.getBigUint64(at.sizes + offset, true));
    }
    if (!paths) wanted.pathPoints = wanted.events = 0;
    const arrays = DERIVED_ARRAYS.map(([name]) => {
      if (name === 'timingStates') return [name, timingStates, timingCount];
      const address = align(end, 8);
      end = address + wanted[name] * layouts[name].size;
      return [name, address, wanted[name]];
    });
    this._reserve(end, 'the map as played');
    this._armDerived(at, arrays);
    play.derive(at.result, at.derived);
    view = new DataView(this._memory.buffer);
    const written = arrays.map(([name, address]) => {
      const [, , countWord] = DERIVED_ARRAYS.find(([array]) => array === name);
      return [name, address, Number(view.getBigUint64(at.derived + countWord, true))];
    });
    // One buffer: each array's written records, then the summary.
    const parts = {};
    let total = 0;
    for (const [name, , count] of written) {
      parts[name] = [total, count];
      total = align(total + count * layouts[name].size, 8);
    }
    parts.summary = [total, 1];
    total += LAYOUTS.mapSummary.size;
    const bytes = new Uint8Array(total);
    const memory = new Uint8Array(this._memory.buffer);
    for (const [name, address, count] of written) {
      bytes.set(memory.subarray(address, address + count * layouts[name].size), parts[name][0]);
    }
    bytes.set(memory.subarray(at.derived + SUMMARY_OFFSET, at.derived + SUMMARY_OFFSET + LAYOUTS.mapSummary.size), parts.summary[0]);
    let derivedMap = null;
    derivedMap = new DerivedMap(bytes, parts, (object, time) => this._positionAt(map, derivedMap, object, time));
    this._hold(derivedMap, at, map);
    return derivedMap;
  }

  // After a derivation, or a layout for positionAt: the memory stays for
  // the next positionAt of `derivedMap` (held weakly). An instance above
  // RETAINED_MEMORY is kept only while that map lives: it is given up when
  // the map is collected, or replaced at the next parse or derivation of
  // another map.
  _hold(derivedMap, at, map) {
    const token = {};
    this._resident = { owner: new WeakRef(derivedMap), map: new WeakRef(map), at, token };
    if (this._memory.buffer.byteLength > RETAINED_MEMORY) this._collected.register(derivedMap, token);
  }

  // Where an object of `map` is at `time`, by the module's position_at over
  // the map and its derived values; they are laid out again unless they
  // are still in the memory.
  _positionAt(map, derivedMap, object, time) {
    if (this._resident?.owner.deref() !== derivedMap) {
      this._begin();
      const at = this._placeMap(map);
      const layouts = Object.fromEntries(DERIVED_ARRAYS.map(([name, , , layout]) => [name, LAYOUTS[layout]]));
      let end = at.end;
      const arrays = DERIVED_ARRAYS.map(([name]) => {
        const [offset, count] = derivedMap._parts[name];
        const address = align(end, 8);
        end = address + count * layouts[name].size;
        return [name, address, count, offset];
      });
      this._reserve(end, 'the map as played');
      const memory = new Uint8Array(this._memory.buffer);
      for (const [name, address, count, offset] of arrays) {
        memory.set(derivedMap.bytes.subarray(offset, offset + count * layouts[name].size), address);
      }
      this._armDerived(at, arrays);
      this._hold(derivedMap, at, map);
    }
    const { at } = this._resident;
    const found = this._playing().positionAt(at.result, at.derived, BigInt(object), time, at.position);
    const view = new DataView(this._memory.buffer);
    const position = found
      ? { x: view.getFloat32(at.position + POSITION_X, true), y: view.getFloat32(at.position + POSITION_Y, true) }
      : null;
    return position;
  }
}
