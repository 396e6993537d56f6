// One instance of the engine module and the parses run in it.
//
// A parse lays out, from __heap_base on: the options record, the result
// record, the text and the caller arrays, sized for this text.
//
// Slots: a text under SLOT_TEXT_LIMIT is parsed in a slot, an instance of
// its own that the map then views without a copy (the text, the result
// record and the records lie where the engine wrote them). The slot is the
// map's until map.release() gives it back, or until the map and every view
// and array taken from it are collected (a FinalizationRegistry, so only
// after the task that dropped them); map.own() copies the map into one
// buffer of its own and gives the slot back. A free slot serves the next
// parse (the one freed last first: its memory is the warmest); free slots
// are kept while their memory stays within RETAINED_MEMORY, and at most
// MAX_SLOTS are in use: past that, and for longer texts, the parse runs in
// the engine's own instance and is copied out.
//
// The copy out: what the engine wrote is copied out into the map (one copy
// per kind, of the elements written, and one of the text), so the memory
// serves the next parse at once. Memory given back: WebAssembly memory only
// grows. When a parse left the engine's instance larger than
// RETAINED_MEMORY, the instance is dropped after the copy-out and the next
// parse runs in a fresh instance of the same compiled module, so a large
// text's memory is returned to the system as soon as the map no longer
// needs it and the next texts run in what they need.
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
// Texts shorter than this are parsed in a slot that the map views: their
// arrays' bounds keep a slot's memory well under RETAINED_MEMORY.
export const SLOT_TEXT_LIMIT = 1 << 20;
// Slots in use at once, the free ones included.
export const MAX_SLOTS = 16;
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

const ARRAY_INDEX = Object.fromEntries(ARRAY_NAMES.map((name, i) => [name, i]));
// The views of kinds a slot parse did not fill: [buffer, offset, length]
// makes an empty Uint8Array of the view's own.
const EMPTY_VIEWS = Object.freeze(ARRAY_NAMES.map((name) => Object.freeze([name, Object.freeze([null, 0, 0]), 0])));
const DROPPED_OFFSET = COUNTERS.find(([name]) => name === 'droppedRecords')[1];
const fieldOffset = (layout, name) => LAYOUTS[layout].fields.find(([field]) => field === name)[1];
const DERIVED_SIZE = LAYOUTS.derived.size;
const SUMMARY_OFFSET = fieldOffset('derived', 'summary');
const POSITION_SIZE = LAYOUTS.position.size;
const SIZES_SIZE = LAYOUTS.playSizes.size;
const POSITION_X = fieldOffset('position', 'x');
const POSITION_Y = fieldOffset('position', 'y');

// Where a parse lays out in an instance (`space`, the engine itself for
// its own instance, or a slot): the memory, the parse function and the
// addresses of the options record, the result record and the text.
function adoptSpace(space, exports) {
  space._memory = exports.memory;
  space._dataView = null;
  space._parse = parseFunction(exports);
  space._options = align(exports.__heap_base.value, 16);
  space._result = space._options + align(OPTIONS_SIZE, 16);
  space._text = space._result + RESULT_SIZE;
  space._lineCount = exports.zarn_rules_line_count;
  return space;
}

// A DataView over a space's memory, made again once the memory grew (which
// detaches the buffer it had).
function spaceView(space) {
  const view = space._dataView;
  if (view && view.buffer.byteLength !== 0) return view;
  space._dataView = new DataView(space._memory.buffer);
  return space._dataView;
}

// A map's lease on the slot it was parsed in. The slot is the map's until
// release(), own(), or until the map, its views and every array handed out
// of them are collected: the map and its views share a keeper object,
// followed from the end of the task that made the map, and each array
// handed out (text, bytes, raw, state) is followed on its own; the slot
// goes back when the last of them is collected.
class Lease {
  constructor(engine, plan) {
    this.engine = engine;
    this.plan = plan;
    this.slot = plan.space;
    this.holders = 0;
    // The keeper until it is registered.
    this.keeper = null;
    this.registered = false;
    this.ended = false;
    this.released = false;
  }

  // The keeper: registered at the end of the task, unless the lease ended.
  follow(keeper) {
    const engine = this.engine;
    this.holders += 1;
    this.keeper = keeper;
    const pending = engine._pending;
    if (pending.length === 0) queueMicrotask(() => engine._followKeepers());
    // A long loop that releases its maps leaves ended leases only.
    else if (pending.length % 1024 === 0 && pending.every((lease) => lease.ended)) pending.length = 0;
    pending.push(this);
  }

  // An array handed out of the map.
  hold(object) {
    if (this.ended) return object;
    this.holders += 1;
    this.registered = true;
    this.engine._leases.register(object, this, this);
    return object;
  }

  // The map copied out of the slot: [result view, text, arrays].
  copy() {
    return this.engine._copyOut(this.plan);
  }

  // Gives the slot back, once.
  end() {
    if (this.ended) return;
    this.ended = true;
    this.keeper = null;
    if (this.registered) this.engine._leases.unregister(this);
    this.engine._putSlot(this.slot);
    this.slot = this.plan = null;
  }
}

// Sets an array's storage pointer and count word (capacity in, count out)
// in a record at `at` of the module's memory.
function setArray(view, at, pointer, countWord, address, count) {
  view.setUint32(at + pointer, address, true);
  view.setUint32(at + countWord, count, true);
  view.setUint32(at + countWord + 4, 0, true);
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
    // The slots: free ones (the one freed last at the end) and the number
    // in use, free or not.
    this._freeSlots = [];
    this._slots = 0;
    // A slot map's lease ends when the map and every view and array taken
    // from it are collected: each of them holds the lease once.
    this._leases = new FinalizationRegistry((lease) => {
      if (--lease.holders === 0) lease.end();
    });
    // The leases of the slot maps made in this task whose keepers wait to
    // be registered (_followKeepers).
    this._pending = [];
    this._deriveMap = (map, options) => this._derive(map, options);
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
    adoptSpace(this, exports);
    this._play = playFunctions(exports);
    // The derived map whose records lie in the memory now, for positionAt:
    // { owner: a WeakRef to it, map: a WeakRef to its map, at: the
    // addresses of _placeMap, token }.
    this._resident = null;
  }

  // Bytes of WebAssembly memory the engine holds now: its own instance's
  // and the free slots' (a slot in use is held by its map).
  get memoryBytes() {
    const slots = this._freeSlots.reduce((sum, slot) => sum + slot._memory.buffer.byteLength, 0);
    return slots + (this._memory ? this._memory.buffer.byteLength : 0);
  }

  // Parses one text and returns the map: the settings under their names,
  // the counters, and the records of every kind as a RecordArray.
  //   sections: a name, a list of names or the flag number (default 'all')
  //   defaults: { fieldName: value } for number settings and counters that
  //             the text does not set (default: 0)
  parse(input, options) {
    const bytes = asBytes(input);
    const { flags, template } = parseOptions(options, this._rules);
    // A parse in a slot gives up an instance left large as well.
    this._dropLarge();
    const slot = bytes.length < SLOT_TEXT_LIMIT ? this._takeSlot() : null;
    let plan;
    try {
      const [first, bounds] = this._plan(bytes, flags, slot ?? this);
      plan = first;
      this._run(plan, template);
      if (needsFullBounds(plan, this._counts(plan), this._dropped(plan.space))) {
        plan = this._prepare(bytes, flags, bounds, plan.space);
        this._run(plan, template);
      }
    } catch (error) {
      if (slot) this._putSlot(slot);
      throw error;
    }
    if (slot) return this._slotMap(plan);
    const map = this._collect(plan);
    this._release();
    return map;
  }

  // A free slot (the one freed last), a new one while fewer than MAX_SLOTS
  // are in use, or null.
  _takeSlot() {
    if (this._freeSlots.length > 0) return this._freeSlots.pop();
    if (this._slots >= MAX_SLOTS) return null;
    this._slots += 1;
    return adoptSpace({}, new WebAssembly.Instance(this._module, {}).exports);
  }

  // A slot back to the free ones, or dropped when they would hold more
  // than RETAINED_MEMORY.
  _putSlot(slot) {
    const held = this._freeSlots.reduce((sum, free) => sum + free._memory.buffer.byteLength, 0);
    if (held + slot._memory.buffer.byteLength <= RETAINED_MEMORY) this._freeSlots.push(slot);
    else this._slots -= 1;
  }

  // The map of a parse in a slot: views over what the engine wrote where
  // it lies, under a lease on the slot (Lease).
  _slotMap(plan) {
    const space = plan.space;
    const buffer = spaceView(space).buffer;
    const keeper = {};
    const lease = new Lease(this, plan);
    lease.follow(keeper);
    const counts = this._counts(plan);
    // The views make their bytes on first use.
    const arrays = EMPTY_VIEWS.slice();
    plan.arrays.forEach(({ name, address }, i) => {
      if (counts[i] > 0) arrays[ARRAY_INDEX[name]] = [name, [buffer, address, counts[i] * RECORDS[name].size], counts[i]];
    });
    const text = new Uint8Array(buffer, space._text, plan.length);
    return new Beatmap(new DataView(buffer, space._result, RESULT_SIZE), text, space._text, arrays, this._objectKind,
      this._deriveMap, lease, keeper);
  }

  // Registers the keepers of the slot maps parsed in the task that ends
  // now whose lease is still on: a map released in the task that made it
  // (a loop that releases each map) costs no registration.
  _followKeepers() {
    const pending = this._pending;
    this._pending = [];
    for (const lease of pending) {
      if (!lease.ended) {
        lease.registered = true;
        this._leases.register(lease.keeper, lease, lease);
        lease.keeper = null;
      }
    }
  }

  // Starts a parse or a derivation: an instance above RETAINED_MEMORY (one
  // kept for a derived map's positionAt) is replaced by a fresh one, and no
  // map is resident any more.
  _begin() {
    this._dropLarge();
    if (!this._memory) this._adopt(new WebAssembly.Instance(this._module, {}));
    this._resident = null;
  }

  _dropLarge() {
    if (this._memory && this._memory.buffer.byteLength > RETAINED_MEMORY) {
      this._memory = null;
      this._resident = null;
    }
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
  _plan(bytes, flags = SECTION_FLAGS.all, space = this) {
    if (space === this) this._begin();
    this._reserve(space._text + bytes.length, bytes.length, space);
    new Uint8Array(spaceView(space).buffer, space._text, bytes.length).set(bytes);
    const bounds = this._rules.capacities(flags, bytes.length,
      () => space._lineCount(space._text, BigInt(bytes.length)));
    return [this._prepare(bytes, flags, firstTry(bounds, bytes.length), space), bounds];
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
  _prepare(bytes, flags, sizes, space = this) {
    const arrays = [];
    let end = space._text + bytes.length;
    for (const [name, capacity, capped] of sizes) {
      const address = align(end, 8);
      arrays.push({ name, address, capacity, capped: Boolean(capped) });
      end = address + capacity * RECORDS[name].size;
    }
    this._reserve(end, bytes.length, space);
    return { flags, length: bytes.length, arrays, space };
  }

  // Grows the memory to hold `end` bytes; `what` (a text's length in
  // bytes, or a phrase) says what needs them in the error.
  _reserve(end, what, space = this) {
    const needs = typeof what === 'number' ? `a text of ${what} bytes` : what;
    if (end > this.maximumMemory) {
      throw new RangeError(
        `${needs} needs ${mebibytes(end)} of WebAssembly memory, more than the ` +
          `${mebibytes(this.maximumMemory)} allowed`,
      );
    }
    const have = spaceView(space).buffer.byteLength;
    if (end <= have) return;
    try {
      space._memory.grow(Math.ceil((end - have) / PAGE));
    } catch (error) {
      throw new RangeError(`${needs} needs ${mebibytes(end)} of WebAssembly memory: ${error.message}`);
    }
  }

  // Arms the result record (zero, or the defaults' template) with the
  // arrays and calls the engine.
  _run(plan, template) {
    const space = plan.space;
    const view = spaceView(space);
    const buffer = view.buffer;
    new Uint8Array(buffer, space._options, space._result - space._options).fill(0);
    const result = new Uint8Array(buffer, space._result, RESULT_SIZE);
    if (template) result.set(template);
    else result.fill(0);
    view.setUint32(space._options, plan.flags, true);
    for (const { name, address, capacity } of plan.arrays) {
      setArray(view, space._result, ARRAY_POINTERS[name], ARRAY_COUNTS[name], address, capacity);
    }
    space._parse(space._text, BigInt(plan.length), space._result, space._options);
  }

  // The count word of every array of the plan, in its order.
  _counts(plan) {
    const space = plan.space;
    const view = spaceView(space);
    return plan.arrays.map(({ name }) => view.getUint32(space._result + ARRAY_COUNTS[name], true));
  }

  _dropped(space = this) {
    return spaceView(space).getUint32(space._result + DROPPED_OFFSET, true);
  }

  // Copies the result record, the text and the records written out of the
  // module's memory into one buffer that the map owns (one allocation per
  // parse: each ArrayBuffer costs far more than its copy for small texts).
  // The copies are what parse() costs beyond the engine call: on a machine
  // where first touching fresh memory is dear, they can cost more than the
  // call itself.
  _collect(plan) {
    const [result, text, arrays] = this._copyOut(plan);
    return new Beatmap(result, text, plan.space._text, arrays, this._objectKind, (beatmap, options) => this._derive(beatmap, options));
  }

  // The copies of _collect: [the result record's view, the text, [name,
  // bytes, count] of every kind].
  _copyOut(plan) {
    const space = plan.space;
    const memory = new Uint8Array(space._memory.buffer);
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
    const result = copy(space._result, RESULT_SIZE);
    const text = copy(space._text, plan.length);
    const written = new Map(plan.arrays.map(({ name, address }, i) => [name, [address, counts[i]]]));
    const arrays = ARRAY_NAMES.map((name) => {
      const [address, count] = written.get(name) ?? [0, 0];
      return count === 0 ? emptyArray(name) : [name, copy(address, count * RECORDS[name].size), count];
    });
    return [new DataView(result.buffer, result.byteOffset, RESULT_SIZE), text, arrays];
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
