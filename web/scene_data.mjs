// What the viewer draws from, worked out where the map was parsed (in the
// worker): the settings with their source, the records as transferable
// buffers, the map as played (the package's derived values: each object's
// kind, end time, combo, number and colour, and the summary's counts), the
// objects' order in time, their line numbers and the timeline's density.
// The sliders' paths follow (slidersPaths), derived after the first
// drawing.
import { SETTING_KINDS, SETTING_NAMES } from '../js/src/browser.mjs';

export const DENSITY_BINS = 240;
const KINDS = ['hitObjects', 'sliders', 'curveSegments', 'curvePoints', 'timingPoints', 'breaks', 'comboColours'];
// The derived columns the page draws from: per object, and per path point.
const OBJECT_COLUMNS = ['kind', 'endTime', 'duration', 'combo', 'comboNumber', 'colourIndex', 'bpm'];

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
  // A NaN end time (a slider without a beat length) counts as none.
  for (let i = 0; i < times.length; ++i) if (endTimes[i] - times[i] > longest) longest = endTimes[i] - times[i];
  return longest;
}

function density(times, end) {
  const bins = new Uint32Array(DENSITY_BINS);
  for (let i = 0; i < times.length; ++i) bins[Math.min(DENSITY_BINS - 1, Math.max(0, Math.floor((times[i] / end) * DENSITY_BINS)))] += 1;
  return bins;
}

function lastTime(map, times, endTimes) {
  let end = 0;
  for (let i = 0; i < times.length; ++i) end = Math.max(end, times[i], endTimes[i] > end ? endTimes[i] : end);
  const points = map.timingPoints.column('time');
  for (let i = 0; i < points.length; ++i) end = Math.max(end, points[i]);
  const breaks = map.breaks.column('endTime');
  for (let i = 0; i < breaks.length; ++i) end = Math.max(end, breaks[i]);
  return Math.max(end, 1);
}

// The scene of one text and the buffers to transfer with it, and the map,
// whose records go with the scene: what is left of it is what the full
// derivation (slidersPaths) needs, the map laid out in the module.
// `onDerive()` is told when the parse is done and the derivation starts.
export function buildScene(engine, bytes, onDerive = () => {}) {
  const started = performance.now();
  // Its buffers go to the page: the map owns them (a short text is parsed
  // in a slot of the engine, which the map would otherwise view).
  const map = engine.parse(bytes, { defaults: unsetMarkers() }).own();
  const parseMs = performance.now() - started;
  // Before the derivation: the full one that follows reuses the map laid
  // out in the module when nothing ran there in between.
  const settings = settingSources(engine, bytes, map);
  onDerive();
  // Without the paths: everything but the flattening of the sliders.
  const played = map.derived({ paths: false });
  const deriveMs = performance.now() - started - parseMs;
  const objects = map.hitObjects;
  const times = objects.column('time');
  const derived = Object.fromEntries(OBJECT_COLUMNS.map((name) => [name, played.objects[name]]));
  const endTimes = derived.endTime;
  const order = timeOrder(times);
  const end = lastTime(map, times, endTimes);
  const lines = lineNumbers(objects, map.text);
  const bins = density(times, end);
  const { circles, sliders, spinners, holds } = played.summary;
  const scene = {
    parseMs,
    // null for a beatmap, or why the bytes are not one, in the words of the
    // module's shared rules (those of zarn check and Python).
    notBeatmap: engine.notBeatmapReason(bytes),
    deriveMs,
    size: bytes.length,
    settings,
    droppedRecords: map.droppedRecords,
    ignoredEventLines: map.ignoredEventLines,
    kinds: { circles, sliders, spinners, others: objects.length - circles - sliders - spinners, holds },
    end,
    text: map.text,
    records: Object.fromEntries(KINDS.map((kind) => [kind, map[kind].state])),
    derived: { ...derived, order, lines, density: bins, sortedTimes: sortedTimes(order, times), longest: longestObject(times, endTimes) },
  };
  // times is the view's own cached column: a copy goes along.
  scene.derived.times = times.slice();
  const transfer = new Set([map.text.buffer, ...KINDS.map((kind) => scene.records[kind].bytes.buffer),
    ...Object.values(derived).map((column) => column.buffer),
    lines.buffer, bins.buffer, scene.derived.times.buffer, ...(order ? [order.buffer, scene.derived.sortedTimes.buffer] : [])]);
  return { scene, transfer: [...transfer], map };
}

// The sliders' paths of a map, derived in full (docs/derived.md): the
// points (x, y) and each object's first point and count (0 for objects
// without); and the derived map, which answers positionAt with its paths.
// Run after buildScene with nothing run in the engine in between: the
// derivation then uses the map as buildScene left it in the module (its
// records went to the page).
export function slidersPaths(map) {
  const started = performance.now();
  const played = map.derived();
  const paths = { x: played.paths.x, y: played.paths.y, first: played.objects.firstPathPoint, count: played.objects.pathPointCount };
  // The columns go to the page; positionAt reads the derived map's own bytes.
  const transfer = [...new Set(Object.values(paths).map((column) => column.buffer))];
  return { played, paths, pathsMs: performance.now() - started, transfer };
}
