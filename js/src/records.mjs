// The records of one parse, as views over the bytes the engine wrote: where
// it wrote them (a slot the map holds) or a copy the map owns.
import { RECORDS, SPAN } from './layout.mjs';
import { NAMED_READERS, READERS } from './map_fields.mjs';
import { SPAN_SLOTS } from './spans.mjs';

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
    // A hit object reads with its `kind` as zarn dump prints it, named by
    // the shared rules from its type bits, where the view has them.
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
