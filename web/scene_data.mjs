// What the viewer draws from, worked out where the map was parsed (in the
// worker): the settings with their source, the records as transferable
// buffers, the objects' order in time, combos, line numbers and the
// timeline's density. The combos and slider paths will come from the
// engine's derived data once the module carries it; until then they are
// worked out here and in slider_path.mjs.
import { SETTING_KINDS, SETTING_NAMES } from '../js/src/browser.mjs';

export const DENSITY_BINS = 240;
const KINDS = ['hitObjects', 'sliders', 'curveSegments', 'curvePoints', 'timingPoints', 'breaks', 'comboColours'];
const NEW_COMBO = 4;
// The kinds as the page receives them: derived.kinds[i] indexes this list.
export const KIND_NAMES = Object.freeze([null, 'circle', 'slider', 'spinner', 'hold']);
const KIND_NUMBERS = new Map(KIND_NAMES.map((name, number) => [name, number]));
const SPINNER_KIND = KIND_NUMBERS.get('spinner');

// Each setting with its source: the text, or the default (absent, or its
// value rejected). The parse starts every number and text setting at a value
// no text gives (NaN, the lowest integer, an unset span): one still holding
// it was not set by the text. Flags are told apart by a parse of the head of
// the text (where [General] lies) starting each at its opposite.
const UNSET = { f64: NaN, i32: -(2 ** 31), i64: Number.MIN_SAFE_INTEGER };
const PLAIN = { f64: 0, i32: 0, i64: 0, text: null };
const HEAD_BYTES = 1 << 16;

export const unsetMarkers = () => Object.fromEntries(
  SETTING_NAMES.filter((name) => SETTING_KINDS[name] in UNSET).map((name) => [name, UNSET[SETTING_KINDS[name]]]));

function textHead(bytes) {
  if (bytes.length <= HEAD_BYTES) return bytes;
  return bytes.subarray(0, bytes.lastIndexOf(10, HEAD_BYTES) + 1);
}

function settingSources(engine, bytes, map) {
  const flags = SETTING_NAMES.filter((name) => SETTING_KINDS[name] === 'flag');
  const flipped = engine.parse(textHead(bytes), { sections: 'general', defaults: Object.fromEntries(flags.map((name) => [name, !map[name]])) });
  return SETTING_NAMES.map((name) => {
    const kind = SETTING_KINDS[name];
    const value = map[name];
    let fromText;
    if (kind === 'flag') fromText = flipped[name] === value;
    else if (kind === 'text') fromText = value !== null;
    else fromText = !Object.is(value, UNSET[kind]);
    return { name, value: fromText || kind === 'flag' ? value : PLAIN[kind], source: fromText ? 'text' : 'default' };
  });
}

// The kind of every object, named by the module's shared rules
// (engine.objectKind); the rule is asked once per distinct type.
function objectKinds(engine, types) {
  const kinds = new Uint8Array(types.length);
  const byType = new Map();
  for (let i = 0; i < types.length; ++i) {
    let kind = byType.get(types[i]);
    if (kind === undefined) {
      kind = KIND_NUMBERS.get(engine.objectKind(types[i]));
      byType.set(types[i], kind);
    }
    kinds[i] = kind;
  }
  return kinds;
}

function comboNumbers(types, kinds, comboSkips) {
  const combo = new Int32Array(types.length);
  const number = new Int32Array(types.length);
  let index = 0, count = 0;
  for (let i = 0; i < types.length; ++i) {
    if (i > 0 && (types[i] & NEW_COMBO || kinds[i - 1] === SPINNER_KIND)) {
      index += 1 + (types[i] & NEW_COMBO ? comboSkips[i] : 0);
      count = 0;
    }
    combo[i] = index;
    number[i] = ++count;
  }
  return { combo, number };
}

// Positions in time order (null when the objects are already in order).
function timeOrder(times) {
  let sorted = true;
  for (let i = 1; i < times.length && sorted; ++i) sorted = times[i - 1] <= times[i];
  if (sorted) return null;
  const order = new Uint32Array(times.length);
  for (let i = 0; i < order.length; ++i) order[i] = i;
  order.sort((a, b) => times[a] - times[b]);
  return order;
}

// The line (1-based) of each object: exact where its hit sample points into
// the text, and from its neighbours where the objects between two known
// lines fill the lines between them; otherwise the negated nearest guess.
function lineNumbers(objects, text) {
  const lines = new Int32Array(objects.length);
  const offsets = objects.spanOffsets('hitSample');
  let at = 0, line = 1;
  let lastKnown = -1;
  for (let i = 0; i < objects.length; ++i) {
    const offset = offsets[i];
    if (offset < 0) continue;
    for (let next = text.indexOf(10, at); next !== -1 && next < offset; next = text.indexOf(10, next + 1)) {
      ++line;
      at = next + 1;
    }
    lines[i] = line;
    fillBetween(lines, lastKnown, i);
    lastKnown = i;
  }
  fillBetween(lines, lastKnown, objects.length);
  return lines;
}

function fillBetween(lines, from, to) {
  const exact = from >= 0 && to < lines.length && lines[to] - lines[from] === to - from;
  for (let k = from + 1; k < to; ++k) {
    if (from < 0) lines[k] = 0;
    else lines[k] = exact ? lines[from] + (k - from) : -(lines[from] + (k - from));
  }
}

// The times in time order (null when the objects are in order already).
const sortedTimes = (order, times) => (order ? Float64Array.from(order, (i) => times[i]) : null);

// The longest an object lasts: how far back from the visible window a
// search must start to find objects still held (sliders, spinners).
function longestObject(times, endTimes) {
  let longest = 0;
  for (let i = 0; i < times.length; ++i) longest = Math.max(longest, endTimes[i] - times[i]);
  return longest;
}

function density(times, end) {
  const bins = new Uint32Array(DENSITY_BINS);
  for (let i = 0; i < times.length; ++i) bins[Math.min(DENSITY_BINS - 1, Math.max(0, Math.floor((times[i] / end) * DENSITY_BINS)))] += 1;
  return bins;
}

function lastTime(map, times, endTimes) {
  let end = 0;
  for (let i = 0; i < times.length; ++i) end = Math.max(end, times[i], endTimes[i]);
  const points = map.timingPoints.column('time');
  for (let i = 0; i < points.length; ++i) end = Math.max(end, points[i]);
  const breaks = map.breaks.column('endTime');
  for (let i = 0; i < breaks.length; ++i) end = Math.max(end, breaks[i]);
  return Math.max(end, 1);
}

function kindCounts(kinds) {
  const counts = new Uint32Array(KIND_NAMES.length);
  for (const kind of kinds) ++counts[kind];
  const of = (name) => counts[KIND_NUMBERS.get(name)];
  return { circles: of('circle'), sliders: of('slider'), spinners: of('spinner'), others: of(null) + of('hold') };
}

// The scene of one text and the buffers to transfer with it.
export function buildScene(engine, bytes) {
  const started = performance.now();
  const map = engine.parse(bytes, { defaults: unsetMarkers() });
  const parseMs = performance.now() - started;
  const objects = map.hitObjects;
  const types = objects.column('type');
  const times = objects.column('time');
  const endTimes = objects.column('endTime');
  const kinds = objectKinds(engine, types);
  const { combo, number } = comboNumbers(types, kinds, objects.column('comboSkip'));
  const order = timeOrder(times);
  const end = lastTime(map, times, endTimes);
  const lines = lineNumbers(objects, map.text);
  const bins = density(times, end);
  const settings = settingSources(engine, bytes, map);
  const scene = {
    parseMs,
    // null for a beatmap, or why the bytes are not one, in the words of the
    // module's shared rules (those of zarn check and Python).
    notBeatmap: engine.notBeatmapReason(bytes),
    size: bytes.length,
    settings,
    droppedRecords: map.droppedRecords,
    ignoredEventLines: map.ignoredEventLines,
    kinds: kindCounts(kinds),
    end,
    text: map.text,
    records: Object.fromEntries(KINDS.map((kind) => [kind, map[kind].state])),
    derived: { kinds, combo, number, order, lines, density: bins, times, endTimes, sortedTimes: sortedTimes(order, times),
      longest: longestObject(times, endTimes) },
  };
  const transfer = new Set([map.text.buffer, ...KINDS.map((kind) => scene.records[kind].bytes.buffer), kinds.buffer, combo.buffer, number.buffer,
    lines.buffer, bins.buffer, ...(order ? [order.buffer, scene.derived.sortedTimes.buffer] : [])]);
  // times and endTimes are the views' own cached columns: copies go along.
  scene.derived.times = times.slice();
  scene.derived.endTimes = endTimes.slice();
  transfer.add(scene.derived.times.buffer).add(scene.derived.endTimes.buffer);
  return { scene, transfer: [...transfer] };
}
