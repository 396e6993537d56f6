// The map of one parse: the settings and counters under their names, read
// from a copy of the result record when asked for, and the record views.
// The text is kept (spans are read from it) but is not enumerable, so that
// JSON.stringify(map) and Object.keys(map) give the values, not the bytes.
import { ARRAY_POINTERS, COUNTERS, RECORDS, SETTINGS } from './layout.mjs';
import { readField, RecordArray } from './records.mjs';

export const SETTING_NAMES = Object.freeze(SETTINGS.map(([name]) => name));
// The kind of each setting: i32, i64, f64, flag or text.
export const SETTING_KINDS = Object.freeze(Object.fromEntries(SETTINGS.map(([name, , kind]) => [name, kind])));
export const COUNTER_NAMES = Object.freeze(COUNTERS.map(([name]) => name));
export const ARRAY_NAMES = Object.freeze(Object.keys(ARRAY_POINTERS));

export class Beatmap {
  // `result`: a copy of the result record (a DataView); `text`: a copy of
  // the text that lay at `textAddress`; `arrays`: [name, bytes, count] of
  // every kind; `objectKind` names a hit object's kind (the shared rules);
  // `derive(map)` derives the map as played (the engine's module).
  constructor(view, text, textAddress, arrays, objectKind = null, derive = null) {
    Object.defineProperties(this, {
      text: { value: text },
      _view: { value: view },
      _textAddress: { value: textAddress },
      _derive: { value: derive },
      // The derived maps made so far, with paths and without.
      _derived: { value: { withPaths: null, withoutPaths: null } },
    });
    for (const [name, offset, kind] of SETTINGS) this[name] = readField(view, offset, kind, text, textAddress);
    for (const [name, offset, kind] of COUNTERS) this[name] = readField(view, offset, kind);
    for (const [name, bytes, count] of arrays) this[name] = new RecordArray(name, bytes, count, text, textAddress, objectKind);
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
    if (typeof paths !== 'boolean') throw new TypeError(`derived takes paths: true or false, not ${paths}`);
    const key = paths ? 'withPaths' : 'withoutPaths';
    if (!this._derived[key]) {
      if (!this._derive) throw new Error('this map was not made by an engine: parse the text to derive it');
      this._derived[key] = this._derive(this, { paths });
    }
    return this._derived[key];
  }
}

// [name, bytes, count] of a kind that the parse did not fill: bytes of its
// own, so that handing one view to another thread leaves the others alone.
export const emptyArray = (name) => [name, new Uint8Array(0), 0];

export const recordSize = (name) => RECORDS[name].size;
