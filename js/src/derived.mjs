// The map as played (include/zarn_play.h, docs/derived.md): what derive
// wrote, copied out of the module's memory into bytes of its own, read as
// columns. Every column is made on first use and shared by later reads
// (copy it before changing it).
import { LAYOUTS } from './play_layout.mjs';
import { stridedColumn, typedViews } from './records.mjs';

// The columns of `length` records of `layout` at byte `at` of `bytes`:
// one getter per number field, camelCase, and the `extra` getters. Every
// column has one element per record (a slider's `length` is a field, so
// the records' number is any column's length).
function columns(layout, bytes, at, length, extra = {}) {
  const record = LAYOUTS[layout];
  const views = typedViews(bytes.subarray(at, at + length * record.size));
  const made = new Map();
  const out = {};
  const define = (name, make) => Object.defineProperty(out, name, {
    enumerable: true,
    get() {
      if (!made.has(name)) made.set(name, make());
      return made.get(name);
    },
  });
  for (const [name, offset, kind] of record.fields) {
    define(name, () => stridedColumn(views, record.size, length, offset, kind));
  }
  for (const [name, make] of Object.entries(extra)) define(name, () => make(out));
  return Object.freeze(out);
}

const SUMMARY_NUMBER = { f64: (view, at) => view.getFloat64(at, true), u64: (view, at) => Number(view.getBigUint64(at, true)) };

function summaryOf(view, at) {
  const out = {};
  for (const [name, offset, kind] of LAYOUTS.mapSummary.fields) out[name] = SUMMARY_NUMBER[kind](view, at + offset);
  return Object.freeze(out);
}

// `bytes`: the derived arrays one after the other, each 8-byte aligned, and
// the summary; `parts`: { name: [byte offset, count] } of timingStates,
// objects, pathPoints, events and summary; `positionAt(object, time)` asks
// the module where an object is.
export class DerivedMap {
  constructor(bytes, parts, positionAt) {
    Object.defineProperties(this, {
      bytes: { value: bytes },
      _parts: { value: parts },
      _positionAt: { value: positionAt },
    });
    const part = (name, layout, extra) => columns(layout, bytes, parts[name][0], parts[name][1], extra);
    // Per hit object, at its index.
    this.objects = part('objects', 'derivedObject');
    // Per slider its path, and its ticks, repeats and tail; `first` and
    // `count` per hit object give its stretch (count 0 for objects without).
    this.paths = part('pathPoints', 'pathPoint', {
      first: () => this.objects.firstPathPoint,
      count: () => this.objects.pathPointCount,
    });
    this.events = part('events', 'sliderEvent', {
      first: () => this.objects.firstEvent,
      count: () => this.objects.eventCount,
    });
    // The timing in force from each timing point on, in time order.
    this.timing = part('timingStates', 'timingState');
    const [at] = parts.summary;
    this.summary = summaryOf(new DataView(bytes.buffer, bytes.byteOffset + at, LAYOUTS.mapSummary.size), 0);
  }

  // Where hit object `object` is at `time` (ms): a slider's ball, any
  // other object's own position, as { x, y }; null for an object outside
  // the map, a time that is not a number, or a slider without a derived
  // path and timing.
  positionAt(object, time) {
    if (!Number.isInteger(object)) throw new TypeError(`positionAt takes an object's index, a whole number, not ${object}`);
    if (typeof time !== 'number') throw new TypeError(`positionAt takes a time in ms, a number, not ${typeof time}`);
    if (object < 0 || object >= this._parts.objects[1] || Number.isNaN(time)) return null;
    return this._positionAt(object, time);
  }
}
