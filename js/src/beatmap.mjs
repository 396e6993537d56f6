// The map of one parse: the settings and counters under their names, read
// from the result record at the parse, and the record views.
// The text is kept (spans are read from it) but is not enumerable, so that
// JSON.stringify(map) and Object.keys(map) give the values, not the bytes.
import { ARRAY_POINTERS, COUNTERS, RECORDS, SETTINGS } from './layout.mjs';
import { storeFields, storeViews } from './map_fields.mjs';
import { RecordArray, RELEASED } from './records.mjs';

export const SETTING_NAMES = Object.freeze(SETTINGS.map(([name]) => name));
// The kind of each setting: i32, i64, f64, flag or text.
export const SETTING_KINDS = Object.freeze(Object.fromEntries(SETTINGS.map(([name, , kind]) => [name, kind])));
export const COUNTER_NAMES = Object.freeze(COUNTERS.map(([name]) => name));
export const ARRAY_NAMES = Object.freeze(Object.keys(ARRAY_POINTERS));

// What a map's views share about its bytes: `released` once map.release()
// ran, and for a map that views a slot of the engine, the lease on it
// (hold(object) ties the slot to an object's life, end() gives it back,
// copy() copies the map out of it).
const OWNED = () => ({ released: false, hold: null, end: null, copy: null });

// The methods of a map; Beatmap, below, adds the values.
class MapBase {
  // `view`: the result record (a DataView); `text`: the text that lay at
  // `textAddress`; `arrays`: [name, bytes, count] of every kind in the
  // order of ARRAY_NAMES, over a copy the map owns or, with a `lease`,
  // over the engine's slot where the engine wrote them; `objectKind` names
  // a hit object's kind (the shared rules); `derive(map)` derives the map
  // as played (the engine's module). `keeper`: the object whose life the
  // lease follows, which the map and its views hold.
  constructor(view, text, textAddress, arrays, objectKind = null, derive = null, lease = null, keeper = null) {
    // What the map keeps beside its values, in one property that is not
    // enumerable; `derived`: the derived maps made so far, with paths and
    // without.
    Object.defineProperty(this, '_own', {
      value: { view, text, held: false, life: lease ?? OWNED(), keeper, derive, derived: { withPaths: null, withoutPaths: null } },
    });
  }

  // The parsed bytes (not enumerable: JSON.stringify(map) gives the values).
  get text() {
    const own = this._own;
    if (own.life.released) throw RELEASED();
    if (own.life.hold && !own.held) {
      own.held = true;
      own.life.hold(own.text);
    }
    return own.text;
  }

  get _view() {
    if (this._own.life.released) throw RELEASED();
    return this._own.view;
  }

  // Whether the map views memory of the engine (a slot) rather than bytes
  // of its own.
  get inEngine() {
    const { life } = this._own;
    return Boolean(life.end) && !life.ended;
  }

  // Gives the engine back what the map holds: its slot, at once (for the
  // next parse), or nothing for a map that owns its bytes. The settings
  // read at the parse stay; the text, the views (and any array taken from
  // them: raw, bytes, state) and a first derivation must not be used after
  // it (the package's own reads throw).
  release() {
    const { life } = this._own;
    if (life.released) return;
    life.released = true;
    life.end?.();
  }

  // Copies the text and the records of a map that views a slot into one
  // buffer of its own and gives the slot back: for a map kept long, or
  // handed to another thread (its buffers can then be transferred). A map
  // that owns its bytes is left as it is. Returns the map.
  own() {
    const own = this._own;
    const { life } = own;
    if (life.released) throw RELEASED();
    if (!this.inEngine) return this;
    const [view, text, arrays] = life.copy();
    Object.assign(own, { view, text, held: true });
    for (const [name, bytes] of arrays) this[name]._rebase(bytes, text);
    life.end();
    return this;
  }

  // The map as played (docs/derived.md), derived in the module on the
  // first call and kept: per hit object its kind, timing, end, combo and
  // colour, the sliders' paths and events as columns, the summary, and
  // positionAt(object, time).
  //   paths: false derives without the sliders' paths and events (no
  //          flattening: the module is given no room for them), for a
  //          caller that wants the rest sooner; every object's path and
  //          event count is then 0, a slider's endX and endY are its
  //          head's and positionAt gives null for a slider.
  //          Kept apart from the full derivation.
  derived({ paths = true } = {}) {
    const own = this._own;
    if (own.life.released) throw RELEASED();
    if (typeof paths !== 'boolean') throw new TypeError(`derived takes paths: true or false, not ${paths}`);
    const key = paths ? 'withPaths' : 'withoutPaths';
    if (!own.derived[key]) {
      if (!own.derive) throw new Error('this map was not made by an engine: parse the text to derive it');
      own.derived[key] = own.derive(this, { paths });
    }
    return own.derived[key];
  }
}

// `using map = engine.parse(bytes)` releases the map at the end of the block.
if (typeof Symbol.dispose === 'symbol') MapBase.prototype[Symbol.dispose] = MapBase.prototype.release;

// The map of one parse: the settings, the counters and the views stored by
// their names, field by field as map_fields.mjs writes them out from the
// layout, so that the engine sizes a map for all of them at once.
export class Beatmap extends MapBase {
  constructor(view, text, textAddress, arrays, objectKind = null, derive = null, lease = null, keeper = null) {
    super(view, text, textAddress, arrays, objectKind, derive, lease, keeper);
    storeFields(this, view, text, textAddress);
    storeViews(this, RecordArray, arrays, text, textAddress, objectKind, this._own.life, keeper);
  }
}

// [name, bytes, count] of a kind that the parse did not fill: bytes of its
// own, so that handing one view to another thread leaves the others alone.
export const emptyArray = (name) => [name, new Uint8Array(0), 0];

export const recordSize = (name) => RECORDS[name].size;
