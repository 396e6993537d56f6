// The records of one parse, as views over the bytes the engine wrote: where
// it wrote them (a slot the map holds) or a copy the map owns.
import { RECORDS, SPAN } from './layout.mjs';

const decoder = new TextDecoder();
const SHORT_SPAN = 32;
// ASCII spans up to this long are built without a TextDecoder call.
const ASCII_SPAN = 256;

// The string of text[start, start + length): ASCII spans (hit samples,
// edge sounds, most settings) are built directly, which costs a fraction
// of a TextDecoder call; anything else is decoded as UTF-8.
export function decodeSpan(text, start, length) {
  if (length <= ASCII_SPAN) {
    let ascii = true;
    for (let i = start; i < start + length; ++i) if (text[i] >= 0x80) ascii = false;
    if (ascii) return String.fromCharCode.apply(null, text.subarray(start, start + length));
  }
  return decoder.decode(text.subarray(start, start + length));
}

// Reads a field of `kind` at byte `offset` of `view`; text spans become
// strings decoded from the parsed text (`text`, `textAddress` is where it
// lay in the module's memory). An unset span reads as null.
export function readField(view, offset, kind, text, textAddress) {
  switch (kind) {
    case 'u8': return view.getUint8(offset);
    case 'i32': return view.getInt32(offset, true);
    case 'u32': return view.getUint32(offset, true);
    case 'i64': return Number(view.getBigInt64(offset, true));
    case 'f32': return view.getFloat32(offset, true);
    case 'f64': return view.getFloat64(offset, true);
    case 'flag': return view.getUint8(offset) !== 0;
    case 'letter': return letter(view.getUint8(offset));
    case 'text': {
      const address = view.getUint32(offset + SPAN.data, true);
      if (address === 0) return null;
      return decodeSpan(text, address - textAddress, Number(view.getBigUint64(offset + SPAN.length, true)));
    }
    default: throw new Error(`unknown field kind ${kind}`);
  }
}

const letter = (code) => (code >= 0x20 && code < 0x7f ? String.fromCharCode(code) : code);

// A text span of a DataView's record (readField's 'text'), for the
// compiled field setter.
function viewSpan(view, offset, text, textAddress) {
  const address = view.getUint32(offset + SPAN.data, true);
  if (address === 0) return null;
  return decodeSpan(text, address - textAddress, view.getUint32(offset + SPAN.length, true));
}

// The expression of readField(v, offset, kind, text, textAddress) in
// compiled code; i64 from its two words (the same rounding as through a
// BigInt).
function viewExpression(offset, kind) {
  switch (kind) {
    case 'u8': return `v.getUint8(${offset})`;
    case 'i32': return `v.getInt32(${offset}, true)`;
    case 'u32': return `v.getUint32(${offset}, true)`;
    case 'i64': return `(v.getUint32(${offset}, true) + v.getInt32(${offset + 4}, true) * 4294967296)`;
    case 'f32': return `v.getFloat32(${offset}, true)`;
    case 'f64': return `v.getFloat64(${offset}, true)`;
    case 'flag': return `(v.getUint8(${offset}) !== 0)`;
    case 'letter': return `letter(v.getUint8(${offset}))`;
    case 'text': return `span(v, ${offset}, text, textAddress)`;
    default: throw new Error(`unknown field kind ${kind}`);
  }
}

// The statements that store every field of `fields` ([name, offset,
// kind]) of the record in the DataView `v` into `target` under its name,
// as readField reads it (spans from `text`, `textAddress`), for code
// compiled from the layout: a store per field by a fixed name, which the
// engine keeps far cheaper than a loop over the names. The code takes the
// helpers by the names of FIELD_HELPERS.
export function fieldStatements(fields, target) {
  return fields.map(([name, offset, kind]) => `${target}.${name} = ${viewExpression(offset, kind)};`).join('\n');
}

export const FIELD_HELPERS = Object.freeze({ letter, span: viewSpan });

// ------------------------------------------------------------ fast readers
// A record's fields read from typed arrays over the records (`a` holds
// them: u8, i32, u32, f32, f64), at element index `i` of a record that
// starts at byte `b`. Every record size and field offset keeps its field
// aligned, so each read is one typed-array load.
function fieldExpression(offset, kind) {
  switch (kind) {
    case 'u8': return `a.u8[b + ${offset}]`;
    case 'i32': return `a.i32[(b + ${offset}) >> 2]`;
    case 'u32': return `a.u32[(b + ${offset}) >> 2]`;
    case 'f32': return `a.f32[(b + ${offset}) >> 2]`;
    case 'f64': return `a.f64[(b + ${offset}) >> 3]`;
    case 'flag': return `a.u8[b + ${offset}] !== 0`;
    case 'letter': return `letter(a.u8[b + ${offset}])`;
    case 'text': return `span(a, b + ${offset})`;
    default: throw new Error(`unknown field kind ${kind}`);
  }
}

// A span field: its data pointer and the low word of its length. Short
// spans repeat (most hit samples read "0:0:0:0:"): a small table keyed by
// a hash of the bytes hands out the string made for the same bytes
// before, after comparing them.
const SPAN_SLOTS = 256;

function span(a, at) {
  const address = a.u32[(at + SPAN.data) >> 2];
  if (address === 0) return null;
  const start = address - a.textAddress;
  const length = a.u32[(at + SPAN.length) >> 2];
  const text = a.text;
  if (length > SHORT_SPAN) return decodeSpan(text, start, length);
  let hash = length;
  for (let i = start; i < start + length; ++i) hash = (Math.imul(hash, 31) + text[i]) | 0;
  const slot = hash & (SPAN_SLOTS - 1);
  const cached = a.spanStrings[slot];
  if (cached !== undefined && a.spanLengths[slot] === length) {
    const other = a.spanStarts[slot] - start;
    let same = true;
    for (let i = start; i < start + length; ++i) {
      if (text[i] !== text[i + other]) {
        same = false;
        break;
      }
    }
    if (same) return cached;
  }
  const value = decodeSpan(text, start, length);
  a.spanStrings[slot] = value;
  a.spanStarts[slot] = start;
  a.spanLengths[slot] = length;
  return value;
}

// The reader of one kind, compiled once from the layout: an object literal
// of fixed shape, which the engine builds far faster than one filled field
// by field. Where code cannot be compiled at run time (a page whose content
// security policy forbids it), the generic reader serves.
// A hit object reads with its `kind` as zarn dump prints it, named by the
// shared rules from its type bits (`a.objectKind`), where the view has them.
const KIND_FIELD = 'type';

function withKind(record) {
  const type = record.fields?.find(([name]) => name === KIND_FIELD);
  return type ? `, kind: a.objectKind(${fieldExpression(type[1], type[2])})` : null;
}

function compiledReader(record, kindPart = '') {
  const fields = record.fields?.map(([name, offset, kind]) => `${name}: ${fieldExpression(offset, kind)}`).join(', ');
  const body = record.number ? `return ${fieldExpression(0, record.number)};` : `return { ${fields}${kindPart} };`;
  try {
    // eslint-disable-next-line no-new-func
    return new Function('letter', 'span', `return (a, b) => { ${body} };`)(letter, span);
  } catch {
    return null;
  }
}

function genericReader(record, named) {
  return (a, b) => {
    if (record.number) return readField(a.view, b, record.number);
    const out = {};
    for (const [name, offset, kind] of record.fields) out[name] = readField(a.view, b + offset, kind, a.text, a.textAddress);
    if (named) out.kind = a.objectKind(out[KIND_FIELD]);
    return out;
  };
}

const READERS = Object.fromEntries(
  Object.entries(RECORDS).map(([kind, record]) => [kind, compiledReader(record) ?? genericReader(record, false)]),
);
// The readers of the kinds whose records carry a kind, with it.
const NAMED_READERS = Object.fromEntries(
  Object.entries(RECORDS).filter(([, record]) => withKind(record)).map(([kind, record]) =>
    [kind, compiledReader(record, withKind(record)) ?? genericReader(record, true)]),
);

const COLUMN_TYPES = { f32: Float32Array, f64: Float64Array, u32: Uint32Array, u8: Uint8Array, flag: Uint8Array, u64: Float64Array };

// Typed arrays over records (`bytes`: a Uint8Array, 8-byte aligned, its
// length a multiple of 8 or of the record size): what the readers and
// column() take.
export function typedViews(bytes) {
  const { buffer: b, byteOffset: at, byteLength: size } = bytes;
  return {
    u8: bytes,
    i32: new Int32Array(b, at, size >> 2),
    u32: new Uint32Array(b, at, size >> 2),
    f32: new Float32Array(b, at, size >> 2),
    f64: new Float64Array(b, at, size >> 3),
  };
}

// One number field (at byte `offset`, of `kind`) of `length` records
// `stride` bytes apart, from their typed views `a`, as a typed array of the
// field's type: Float32Array for f32, Float64Array for f64 and u64 (exact
// up to 2^53), Uint8Array for flags (0 or 1) and bytes, Uint32Array or
// Int32Array for words.
export function stridedColumn(a, stride, length, offset, kind) {
  const Type = COLUMN_TYPES[kind] ?? Int32Array;
  const out = new Type(length);
  if (kind === 'flag') {
    for (let i = 0, at = offset; i < length; ++i, at += stride) out[i] = a.u8[at] !== 0 ? 1 : 0;
  } else if (kind === 'u64') {
    const words = a.u32;
    for (let i = 0, at = offset >> 2, step = stride >> 2; i < length; ++i, at += step) out[i] = words[at] + words[at + 1] * 2 ** 32;
  } else {
    const source = kind === 'u8' ? a.u8 : a[kind];
    const shift = Math.log2(Type.BYTES_PER_ELEMENT);
    for (let i = 0, at = offset >> shift, step = stride >> shift; i < length; ++i, at += step) out[i] = source[at];
  }
  return out;
}

// What a read of a released map's views throws.
export const RELEASED = () => new Error('this map was released (map.release()): its text, views and derivation are gone; parse the text again');

// The view behind its proxy: the methods read their own fields through it,
// not through the proxy's trap.
const TARGET = Symbol('view');

// Integer keys ("0", "17") reach get(); every other property the view itself.
const indexAccess = {
  get(target, property, receiver) {
    if (property === TARGET) return target;
    if (typeof property === 'string' && property.length > 0 && property.length < 16) {
      const first = property.charCodeAt(0);
      if (first >= 48 && first <= 57) {
        const index = Number(property);
        if (Number.isInteger(index) && String(index) === property) return target.get(index);
      }
    }
    return Reflect.get(target, property, receiver);
  },
  has(target, property) {
    if (typeof property === 'string' && /^(0|[1-9]\d*)$/.test(property)) return Number(property) < target.length;
    return Reflect.has(target, property);
  },
};

// One kind of record. The main path is `column(name)`: one field of every
// record as a typed array. `length`, `get(i)` / `[i]` / `at(i)` give a plain
// object (a number for comboColours and velocityPresets), as does
// iteration; `raw` holds typed arrays over the records as the engine laid
// them out (`stride` bytes each) for bulk work.
export class RecordArray {
  // `bytes`: a Uint8Array over exactly the records, 8-byte aligned, or
  // [buffer, byte offset, byte length] of them, made into one on first use.
  // `objectKind` names the kind of a hit object from its type bits (the
  // engine's shared rules); without it hit objects read without `kind`.
  // `life`: what the map's views share (beatmap.mjs): reads throw once it
  // is released, and its hold(object) keeps the engine memory the view
  // reads for as long as the object lives.
  // `keeper`: the object the lease of a map in a slot follows.
  constructor(kind, bytes, length, text, textAddress, objectKind = null, life = null, keeper = null) {
    this.kind = kind;
    this._objectKind = objectKind;
    this._read = (objectKind && NAMED_READERS[kind]) || READERS[kind];
    this.length = length;
    this.stride = RECORDS[kind].size;
    this._bytes = bytes;
    this._text = text;
    this._textAddress = textAddress;
    this._life = life;
    this._keeper = keeper;
    // Whether the bytes and the raw arrays, once handed out, are held.
    this._heldBytes = false;
    this._arrays = null;
    this._raw = null;
    this._columns = null;
    return new Proxy(this, indexAccess);
  }

  // An array handed out: for a map in a slot, it holds the slot too.
  _handOut(array) {
    if (this._life?.hold) this._life.hold(array);
    return array;
  }

  // The records' bytes (a Uint8Array).
  get bytes() {
    const self = this[TARGET] ?? this;
    if (self._life?.released) throw RELEASED();
    if (!self._heldBytes) {
      self._heldBytes = true;
      self._handOut(self._records());
    }
    return self._bytes;
  }

  _records() {
    if (!(this._bytes instanceof Uint8Array)) this._bytes = new Uint8Array(...this._bytes);
    return this._bytes;
  }

  // After map.own(): the same records in bytes the map owns.
  _rebase(bytes, text) {
    const self = this[TARGET] ?? this;
    self._bytes = bytes;
    self._text = text;
    self._heldBytes = true;
    self._arrays = null;
    self._raw = null;
  }

  // The typed arrays the readers take, made on first use.
  get _access() {
    if (this._life?.released) throw RELEASED();
    if (!this._arrays) {
      const bytes = this._records();
      const { buffer: b, byteOffset: at, byteLength: size } = bytes;
      const typed = typedViews(bytes);
      this._arrays = {
        ...typed,
        view: new DataView(b, at, size),
        text: this._text,
        textAddress: this._textAddress,
        spanStrings: new Array(SPAN_SLOTS),
        spanStarts: new Int32Array(SPAN_SLOTS),
        spanLengths: new Int32Array(SPAN_SLOTS).fill(-1),
        objectKind: this._objectKind,
      };
    }
    return this._arrays;
  }

  get(index) {
    const self = this[TARGET] ?? this;
    if (!(index >= 0 && index < self.length)) return undefined;
    return self._read(self._access, Math.floor(index) * self.stride);
  }

  at(index) {
    return this.get(index < 0 ? this.length + index : index);
  }

  *[Symbol.iterator]() {
    const self = this[TARGET] ?? this;
    const read = self._read;
    const access = self._access;
    const { length, stride } = self;
    for (let b = 0, end = length * stride; b < end; b += stride) yield read(access, b);
  }

  forEach(callback) {
    const self = this[TARGET] ?? this;
    const read = self._read;
    const access = self._access;
    const { length, stride } = self;
    for (let i = 0, b = 0; i < length; ++i, b += stride) callback(read(access, b), i, this);
  }

  toArray() {
    const out = new Array(this.length);
    this.forEach((element, i) => { out[i] = element; });
    return out;
  }

  toJSON() {
    return this.toArray();
  }

  // One number field of every record as a typed array of the field's own
  // type (Float32Array for f32 fields, Float64Array for f64, Uint8Array for
  // flags and bytes, Uint32Array or Int32Array for words). The array is
  // made once per view and shared by later calls: copy it before changing it.
  column(name) {
    const self = this[TARGET] ?? this;
    const cached = self._columns?.get(name);
    if (cached) return cached;
    return self._column(name);
  }

  _column(name) {
    const record = RECORDS[this.kind];
    const field = record.fields?.find(([fieldName]) => fieldName === name);
    if (!field || field[2] === 'text' || field[2] === 'letter' || field[2] === 'i64') {
      const known = (record.fields ?? []).filter(([, , kind]) => kind !== 'text' && kind !== 'letter').map(([n]) => n);
      throw new RangeError(`${this.kind} have no number field ${JSON.stringify(name)}; known: ${known.join(', ')}`);
    }
    const out = stridedColumn(this._access, this.stride, this.length, field[1], field[2]);
    (this._columns ??= new Map()).set(name, out);
    return out;
  }

  // Where a text field of every record starts in the map's text, as an
  // Int32Array of byte offsets (-1 where the field is unset): the line of a
  // record is found from there.
  spanOffsets(name) {
    const self = this[TARGET] ?? this;
    const field = RECORDS[self.kind].fields?.find(([fieldName, , kind]) => fieldName === name && kind === 'text');
    if (!field) throw new RangeError(`${self.kind} have no text field ${JSON.stringify(name)}`);
    const words = self._access.u32;
    const out = new Int32Array(self.length);
    for (let i = 0, at = (field[1] + SPAN.data) >> 2, step = self.stride >> 2; i < self.length; ++i, at += step) {
      out[i] = words[at] === 0 ? -1 : words[at] - self._textAddress;
    }
    return out;
  }

  // What a worker posts to hand the view to another thread: post the state
  // with `state.bytes.buffer` in the transfer list and rebuild the view
  // there with RecordArray.fromState(state, text). One buffer holds the
  // text and every view of a map, so transferring it moves the whole map
  // (post map.text along) and leaves the map here unusable.
  get state() {
    const self = this[TARGET] ?? this;
    return { kind: self.kind, bytes: self.bytes, length: self.length, textAddress: self._textAddress };
  }

  // `objectKind`: engine.objectKind, for hit objects that read with `kind`.
  static fromState({ kind, bytes, length, textAddress }, text, objectKind = null) {
    return new RecordArray(kind, bytes, length, text, textAddress, objectKind);
  }

  // Typed arrays over the records: element i's field at byte offset f is
  // float32[(i * stride + f) / 4], float64[(i * stride + f) / 8] (for
  // 8-byte aligned fields), and so on.
  get raw() {
    const self = this[TARGET] ?? this;
    const a = self._access;
    if (!self._raw) {
      self._raw = { stride: self.stride, uint8: self.bytes, int32: a.i32, uint32: a.u32, float32: a.f32, float64: a.f64 };
      for (const array of [a.i32, a.u32, a.f32, a.f64]) self._handOut(array);
    }
    return self._raw;
  }
}
