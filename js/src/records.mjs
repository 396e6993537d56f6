// The records of one parse, as views over a buffer that the map owns: a
// copy of what the engine wrote, so the module's memory can serve the next
// parse at once.
import { RECORDS } from './layout.mjs';

const decoder = new TextDecoder();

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
    case 'letter': {
      const code = view.getUint8(offset);
      return code >= 0x20 && code < 0x7f ? String.fromCharCode(code) : code;
    }
    case 'text': {
      const address = view.getUint32(offset + 8, true);
      if (address === 0) return null;
      const start = address - textAddress;
      return decoder.decode(text.subarray(start, start + Number(view.getBigUint64(offset, true))));
    }
    default: throw new Error(`unknown field kind ${kind}`);
  }
}

// Integer keys ("0", "17") reach get(); every other property the view itself.
const indexAccess = {
  get(target, property, receiver) {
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

// One kind of record: `length`, `get(i)` / `[i]` / `at(i)` give a plain
// object (a number for comboColours and velocityPresets), iteration,
// `column(name)` gathers one field into a typed array, and `raw` holds the
// typed arrays over the records as the engine laid them out (`stride` bytes
// each) for bulk work.
export class RecordArray {
  // `objectKind` names the kind of a hit object from its type bits: a hit
  // object reads with its `kind`, as zarn dump prints it.
  constructor(kind, buffer, length, text, textAddress, objectKind = null) {
    this.kind = kind;
    this.length = length;
    this.stride = RECORDS[kind].size;
    this.buffer = buffer;
    this._view = new DataView(buffer);
    this._text = text;
    this._textAddress = textAddress;
    this._raw = null;
    this._objectKind = objectKind;
    return new Proxy(this, indexAccess);
  }

  get(index) {
    if (!(index >= 0 && index < this.length)) return undefined;
    const record = RECORDS[this.kind];
    const base = index * record.size;
    if (record.number) return readField(this._view, base, record.number);
    const out = {};
    for (const [name, offset, kind] of record.fields) {
      out[name] = readField(this._view, base + offset, kind, this._text, this._textAddress);
    }
    if (this._objectKind && out.type !== undefined) out.kind = this._objectKind(out.type);
    return out;
  }

  at(index) {
    return this.get(index < 0 ? this.length + index : index);
  }

  *[Symbol.iterator]() {
    for (let i = 0; i < this.length; ++i) yield this.get(i);
  }

  toArray() {
    return Array.from(this);
  }

  toJSON() {
    return this.toArray();
  }

  // One number field of every record as a typed array (Float32Array for
  // f32 fields, Float64Array for f64, Int32Array otherwise).
  column(name) {
    const record = RECORDS[this.kind];
    const field = record.fields?.find(([fieldName]) => fieldName === name);
    if (!field || field[2] === 'text' || field[2] === 'letter') {
      throw new RangeError(`${this.kind} have no number field ${name}`);
    }
    const [, offset, kind] = field;
    const Type = kind === 'f32' ? Float32Array : kind === 'f64' ? Float64Array : Int32Array;
    const out = new Type(this.length);
    for (let i = 0, at = offset; i < this.length; ++i, at += this.stride) {
      out[i] = readField(this._view, at, kind);
    }
    return out;
  }

  // Typed arrays over the records: element i's field at byte offset f is
  // float32[(i * stride + f) / 4], float64[(i * stride + f) / 8] (for
  // 8-byte aligned fields), and so on.
  get raw() {
    if (!this._raw) {
      const b = this.buffer;
      const words = b.byteLength >> 2;
      this._raw = {
        stride: this.stride,
        uint8: new Uint8Array(b),
        int32: new Int32Array(b, 0, words),
        uint32: new Uint32Array(b, 0, words),
        float32: new Float32Array(b, 0, words),
        float64: new Float64Array(b, 0, b.byteLength >> 3),
      };
    }
    return this._raw;
  }
}
