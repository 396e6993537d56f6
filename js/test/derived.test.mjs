// The map as played from the module (map.derived()) against
// `zarn dump --derived` of the native build, value for value, on both
// backends; and positionAt at a slider's start, middle and end.
import assert from 'node:assert/strict';
import { readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { setFlagsFromString } from 'node:v8';
import { runInNewContext } from 'node:vm';

import { DerivedMap, load, RETAINED_MEMORY, SECTION_FLAGS } from '../src/index.mjs';
import { OBJECT_KIND_NAMES } from '../src/rules.mjs';
import {
  DATA, dump, findTool, number, SAMPLE, temporaryFolder, TOOL_MISSING, writeBenchCorpus, writeIrregularMaps,
} from './support.mjs';

const tool = findTool();
const encode = (text) => new TextEncoder().encode(text);
const EVENT_KINDS = ['', 'tick', 'repeat', 'tail'];
const SLIDER = 2;

// Every curve type alone and segmented, a slider of no length and one whose
// path never leaves its head, colour skips, a spinner (the engine starts a
// combo after it), an inherited point and a stack of points at one time.
const FIXTURE = [
  'osu file format v128',
  '[Difficulty]',
  'SliderMultiplier:1.7',
  'SliderTickRate:3',
  '[TimingPoints]',
  '500,400,4,2,0,60,1,0',
  '3000,-50,4,2,0,60,0,0',
  '6000,300,4,2,0,60,1,0',
  '6000,-200,4,2,0,60,0,0',
  '[Colours]',
  'Combo1 : 255,0,0',
  'Combo2 : 0,255,0',
  'Combo3 : 0,0,255',
  '[HitObjects]',
  '100,100,1000,5,0,0:0:0:0:',
  '100,100,1500,2,0,L|300:100|300:300,2,350',
  '200,200,2500,38,0,P|250:150|300:200,1,120',
  '50,300,3500,2,0,B|100:350|150:250|150:250|250:300,3,0',
  '400,50,4500,2,0,C|420:90|380:140|440:200,1,180',
  '256,192,5000,12,0,5800',
  '300,300,6200,2,0,B|350:250|L|400:300|P|450:320|420:360|C|380:300|360:340,2,400',
  '10,10,7000,2,0,L|10:10,1,50',
  '60,60,7500,85,0,0:0:0:0:',
  '70,70,7600,1,0,0:0:0:0:',
].join('\n');

// A map without an uninherited point: no beat length, no timing derived.
const NO_BEAT = [
  'osu file format v14',
  '[TimingPoints]',
  '0,-50,4,2,0,60,0,0',
  '[HitObjects]',
  '100,100,1000,1,0,0:0:0:0:',
  '0,0,2000,2,0,L|100:0,2,100',
  '256,192,3000,12,0,3500',
].join('\n');

// The derived values in the shape `zarn dump --derived` prints them: each
// hit object's "derived" and the map's "derived".
function asDerivedDump(derived) {
  const { objects, paths, events, timing } = derived;
  const out = [];
  for (let i = 0; i < objects.kind.length; ++i) {
    const object = {
      kind: OBJECT_KIND_NAMES[objects.kind[i]] ?? null,
      beat_length: number(objects.beatLength[i]),
      bpm: number(objects.bpm[i]),
      velocity: number(objects.velocity[i]),
      end_time: number(objects.endTime[i]),
      duration: number(objects.duration[i]),
      end_x: number(objects.endX[i]),
      end_y: number(objects.endY[i]),
      combo: objects.combo[i],
      combo_number: objects.comboNumber[i],
      colour_index: objects.colourIndex[i],
      timing_derived: objects.timingDerived[i] === 1,
    };
    if (objects.kind[i] === SLIDER) {
      object.length = number(objects.length[i]);
      object.span_duration = number(objects.spanDuration[i]);
      object.path = [];
      for (let p = paths.first[i]; p < paths.first[i] + paths.count[i]; ++p) {
        object.path.push([number(paths.x[p]), number(paths.y[p]), number(paths.distance[p])]);
      }
      object.events = [];
      for (let e = events.first[i]; e < events.first[i] + events.count[i]; ++e) {
        object.events.push({
          kind: EVENT_KINDS[events.kind[e]], time: number(events.time[e]), x: number(events.x[e]), y: number(events.y[e]),
          span: events.span[e],
        });
      }
    }
    out.push(object);
  }
  const map = {};
  for (const [name, value] of Object.entries(derived.summary)) map[name.replace(/[A-Z]/g, (c) => `_${c.toLowerCase()}`)] = number(value);
  map.timing = [];
  for (let i = 0; i < timing.time.length; ++i) {
    map.timing.push({
      time: number(timing.time[i]), beat_length: number(timing.beatLength[i]), velocity: number(timing.velocity[i]),
      timing_point: timing.timingPoint[i],
    });
  }
  return { objects: out, map };
}

// The dump prints single-precision values by their shortest digits; the
// columns hold the floats themselves.
const single = (value) => (typeof value === 'number' ? Math.fround(value) : value);

function expectedOf(dumped) {
  const objects = dumped.hit_objects.map(({ derived }) => {
    const out = { ...derived, end_x: single(derived.end_x), end_y: single(derived.end_y) };
    if (derived.path) out.path = derived.path.map(([x, y, d]) => [single(x), single(y), d]);
    if (derived.events) out.events = derived.events.map((e) => ({ ...e, x: single(e.x), y: single(e.y) }));
    return out;
  });
  return { objects, map: dumped.derived };
}

// The module computes arcs with the trigonometry of its own C library, the
// native tool with the system's: they may differ in the last bits. Numbers
// agree to 1e-9 of their size (1e-9 absolute near 0), those held in single
// precision to two of its steps; texts, flags and the shape agree exactly.
const SINGLE_KEYS = new Set(['end_x', 'end_y', 'x', 'y']);

function assertClose(actual, expected, where, single = false) {
  if (typeof expected === 'number' && typeof actual === 'number') {
    const tolerance = Math.max(Math.abs(expected), 1) * (single ? 2 ** -22 : 1e-9);
    if (!(Math.abs(actual - expected) <= tolerance)) assert.fail(`${where}: ${actual}, expected ${expected}`);
    return;
  }
  if (Array.isArray(expected) && Array.isArray(actual)) {
    assert.equal(actual.length, expected.length, `${where}: length`);
    // A path point is [x, y, distance]: x and y single.
    const point = where.endsWith('.path') ? null : undefined;
    expected.forEach((value, i) => assertClose(actual[i], value, `${where}[${i}]`, point === null ? i < 2 : single));
    return;
  }
  if (expected !== null && typeof expected === 'object' && actual !== null && typeof actual === 'object') {
    assert.deepEqual(Object.keys(actual).sort(), Object.keys(expected).sort(), `${where}: keys`);
    for (const key of Object.keys(expected)) assertClose(actual[key], expected[key], `${where}.${key}`, SINGLE_KEYS.has(key));
    return;
  }
  assert.equal(actual, expected, where);
}

for (const backend of ['simd128', 'scalar']) {
  describe(`${backend} module: the map as played against zarn dump --derived`, { skip: tool ? false : TOOL_MISSING }, () => {
    let engine;
    let folder;
    let cleanup;
    before(async () => {
      engine = await load({ backend });
      [folder, cleanup] = temporaryFolder();
    });
    after(() => cleanup?.());

    function compare(path) {
      const expected = expectedOf(dump(tool, path, SECTION_FLAGS.all, ['--derived']));
      const map = engine.parse(readFileSync(path));
      const derived = map.derived();
      assert.ok(derived instanceof DerivedMap);
      assert.equal(map.derived(), derived, 'derived once and kept');
      assertClose(asDerivedDump(derived), expected, path);
      return derived;
    }

    function compareText(name, text) {
      const path = join(folder, name);
      writeFileSync(path, text);
      return compare(path);
    }

    test('every curve type, segmented paths, spinners and colour skips', () => {
      const derived = compareText('fixture.beatmap', FIXTURE);
      assert.deepEqual([...derived.objects.kind], [1, 2, 2, 2, 2, 3, 2, 2, 1, 1]);
      assert.deepEqual([...derived.objects.colourIndex], [0, 0, 0, 0, 0, 1, 2, 2, 2, 2]);
      assert.ok(derived.events.time.length > 0 && derived.paths.x.length > 0);
    });

    test('a map without a beat length', () => {
      const derived = compareText('no_beat.beatmap', NO_BEAT);
      assert.ok(Number.isNaN(derived.summary.bpmMain));
    });

    test('the sample, the test data maps and irregular generated maps', () => {
      compare(SAMPLE);
      for (const name of readdirSync(DATA).filter((file) => file.endsWith('.beatmap'))) compare(join(DATA, name));
      for (const path of writeIrregularMaps(folder, [0, 1, 2, 3, 4, 5])) compare(path);
    });

    test('the corpus of the bench', () => {
      for (const path of writeBenchCorpus(tool, join(folder, 'bench'))) compare(path);
    });

    test('a map with no objects, and one parsed without its hit objects', () => {
      const derived = engine.parse(encode('osu file format v14\n[TimingPoints]\n0,500,4,2,0,60,1,0\n')).derived();
      assert.equal(derived.objects.kind.length, 0);
      assert.equal(derived.timing.time.length, 1);
      assert.ok(Number.isNaN(derived.summary.firstTime));
      assert.equal(engine.parse(encode(FIXTURE), { sections: 'timingPoints' }).derived().objects.kind.length, 0);
    });
  });
}

describe('positionAt', () => {
  // The worked example of docs/derived.md: 140 px a beat, a slide of 280 px
  // in 1000 ms, two slides.
  const EXAMPLE = encode([
    'osu file format v14', '[Difficulty]', 'SliderMultiplier:1.4', 'SliderTickRate:2', '[TimingPoints]',
    '0,500,4,2,0,60,1,0', '[HitObjects]', '0,0,1000,2,0,L|400:0,2,280', '50,60,4000,1,0,0:0:0:0:',
    '20,20,5000,2,0,L|20:20,1,0',
  ].join('\n'));

  test('a slider at its start, middle and end, and a circle at any time', async () => {
    const engine = await load();
    const derived = engine.parse(EXAMPLE).derived();
    const cases = [
      [0, 1000, { x: 0, y: 0 }], // the start: the head
      [0, 500, { x: 0, y: 0 }], // before the start
      [0, 1250, { x: 70, y: 0 }],
      [0, 1500, { x: 140, y: 0 }], // the middle of the first slide
      [0, 2000, { x: 280, y: 0 }], // the repeat, at the path's end
      [0, 2500, { x: 140, y: 0 }], // half way back
      [0, 3000, { x: 0, y: 0 }], // the end, back at the head after two slides
      [0, 9000, { x: 0, y: 0 }],
      [1, -1e9, { x: 50, y: 60 }],
      [1, 4000, { x: 50, y: 60 }],
    ];
    for (const [object, time, position] of cases) assert.deepEqual(derived.positionAt(object, time), position, `${object} at ${time}`);
    assert.deepEqual(derived.positionAt(0, derived.objects.endTime[0]), { x: derived.objects.endX[0], y: derived.objects.endY[0] });
  });

  test('null outside the map, for a NaN time and a slider without a usable path; a TypeError for what is no index', async () => {
    const engine = await load();
    const derived = engine.parse(EXAMPLE).derived();
    assert.equal(derived.positionAt(3, 1000), null);
    assert.equal(derived.positionAt(-1, 1000), null);
    assert.equal(derived.positionAt(0, NaN), null);
    assert.throws(() => derived.positionAt(0.5, 1000), TypeError);
    assert.throws(() => derived.positionAt(0, '1000'), TypeError);
  });

  test('a map keeps its derived values and positions when later texts are parsed and derived', async () => {
    const engine = await load();
    const first = engine.parse(EXAMPLE);
    const derived = first.derived();
    const before = [...derived.objects.endTime];
    const other = engine.parse(encode(FIXTURE));
    other.derived().positionAt(1, 1600);
    assert.deepEqual([...derived.objects.endTime], before);
    assert.deepEqual(derived.positionAt(0, 1500), { x: 140, y: 0 });
    assert.deepEqual(other.derived().positionAt(0, 0), { x: 100, y: 100 });
  });
});

describe('memory of the map as played', () => {
  // Long sliders of many ticks (a tick every 17.5 px): the events outgrow
  // the memory an instance keeps.
  const LARGE = (() => {
    const lines = Array.from({ length: 60 }, (_, i) => `0,0,${i * 10},2,0,L|500:0,10,100000`);
    return encode(`osu file format v14\n[Difficulty]\nSliderTickRate:8\n[TimingPoints]\n0,500,4,2,0,60,1,0\n[HitObjects]\n${lines.join('\n')}\n`);
  })();

  test('an instance left large by a derivation serves its positionAt, and the next parse or derivation runs in a fresh one', async () => {
    const engine = await load();
    const map = engine.parse(LARGE);
    const derived = map.derived();
    assert.ok(derived.bytes.byteLength > RETAINED_MEMORY, `${derived.events.time.length} events`);
    const held = engine.memoryBytes;
    assert.ok(held > RETAINED_MEMORY, `${held}`);
    assert.deepEqual(derived.positionAt(0, 0), { x: 0, y: 0 });
    assert.deepEqual(derived.positionAt(0, 1e9), { x: derived.objects.endX[0], y: derived.objects.endY[0] });
    assert.equal(engine.memoryBytes, held, 'no second layout while the map is resident');
    engine.parse(encode(FIXTURE)).derived();
    assert.ok(engine.memoryBytes < RETAINED_MEMORY, `${engine.memoryBytes}`);
    // Laid out again in a fresh instance, which it keeps until the next parse.
    assert.deepEqual(derived.positionAt(0, 0), { x: 0, y: 0 });
    assert.ok(engine.memoryBytes > RETAINED_MEMORY);
    engine.parse(encode(FIXTURE));
    assert.ok(engine.memoryBytes < RETAINED_MEMORY, `${engine.memoryBytes}`);
  });

  test('the large instance is given up when its derived map is collected', async (t) => {
    setFlagsFromString('--expose-gc');
    const gc = runInNewContext('gc');
    if (typeof gc !== 'function') return t.skip('no gc() in this Node');
    const engine = await load();
    (() => {
      engine.parse(LARGE).derived().positionAt(0, 0);
    })();
    assert.ok(engine.memoryBytes > RETAINED_MEMORY);
    for (let round = 0; round < 20 && engine.memoryBytes > RETAINED_MEMORY; ++round) {
      gc();
      await new Promise((resolve) => setTimeout(resolve, 20));
    }
    // What stays is the slot the map was parsed in, free for the next parse.
    assert.ok(engine.memoryBytes < RETAINED_MEMORY, `${engine.memoryBytes}`);
  });
});

describe('the map as played without paths', () => {
  // The columns that place each object's stretch of the paths and events,
  // and the end, which for a slider lies on its path.
  const STRETCHES = new Set(['firstPathPoint', 'pathPointCount', 'firstEvent', 'eventCount']);
  const ENDS = { endX: 'x', endY: 'y' };

  test('the rest as the full derivation, kept apart, with no path, event, slider end or position', async () => {
    const engine = await load();
    for (const [name, text] of [['fixture', encode(FIXTURE)], ['no beat', encode(NO_BEAT)], ['sample', readFileSync(SAMPLE)]]) {
      const map = engine.parse(text);
      const quick = map.derived({ paths: false });
      assert.equal(map.derived({ paths: false }), quick, `${name}: derived once and kept`);
      const full = map.derived();
      assert.notEqual(full, quick, `${name}: the full derivation is its own`);
      assert.equal(map.derived({ paths: true }), full);
      assert.equal(quick.paths.x.length, 0, name);
      assert.equal(quick.events.kind.length, 0, name);
      const heads = Object.fromEntries(Object.entries(ENDS).map(([column, field]) => [column, map.hitObjects.column(field)]));
      for (const [column, values] of Object.entries(full.objects)) {
        let want = values;
        if (STRETCHES.has(column)) want = values.map(() => 0);
        // Without a path a slider ends at its head.
        if (column in ENDS) want = values.map((value, i) => (full.objects.kind[i] === SLIDER ? Math.fround(heads[column][i]) : value));
        assert.deepEqual([...quick.objects[column]], [...want], `${name}: ${column}`);
      }
      assert.deepEqual(quick.summary, full.summary, name);
      for (const column of Object.keys(full.timing)) assert.deepEqual([...quick.timing[column]], [...full.timing[column]], `${name}: timing ${column}`);
      for (let object = 0; object < full.objects.kind.length; ++object) {
        const time = map.hitObjects.get(object).time + 10;
        const want = full.objects.kind[object] === SLIDER ? null : full.positionAt(object, time);
        assert.deepEqual(quick.positionAt(object, time), want, `${name}: object ${object}`);
      }
    }
  });

  test('the full derivation after one without paths uses the map laid out in the module, unless another ran since', async () => {
    const engine = await load();
    const want = engine.parse(readFileSync(SAMPLE)).derived();
    // The records handed to another thread right after the first
    // derivation are not needed by the second.
    const map = engine.parse(readFileSync(SAMPLE));
    map.derived({ paths: false });
    structuredClone(map.text.buffer, { transfer: [map.text.buffer] });
    const full = map.derived();
    assert.deepEqual([...full.bytes], [...want.bytes]);
    const slider = [...full.objects.kind].indexOf(SLIDER);
    assert.deepEqual(full.positionAt(slider, full.objects.endTime[slider]), want.positionAt(slider, want.objects.endTime[slider]));
    // After another map's derivation the map is laid out anew.
    const other = engine.parse(readFileSync(SAMPLE));
    other.derived({ paths: false });
    engine.parse(encode(FIXTURE)).derived();
    assert.deepEqual([...other.derived().bytes], [...want.bytes]);
  });

  test('paths takes true or false only', async () => {
    const map = (await load()).parse(encode(FIXTURE));
    for (const paths of ['no', 0, null]) assert.throws(() => map.derived({ paths }), TypeError);
  });
});
