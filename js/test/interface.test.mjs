// What the package promises besides the values: the inputs it takes and
// refuses, the views over the records, maps that outlive later parses, and
// a memory that grows for a large text and refuses one beyond its limit.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { before, describe, test } from 'node:test';

import { load, moduleUrl, SECTION_FLAGS } from '../src/index.mjs';
import { SAMPLE } from './support.mjs';

const encode = (text) => new TextEncoder().encode(text);

const SMALL_MAP = encode(
  [
    'osu file format v14',
    '[Metadata]',
    'Title:First',
    '[HitObjects]',
    '10,20,1000,1,0,0:0:0:0:',
    '30,40,2000,2,0,B|50:60|70:80,2,100',
    '256,192,3000,12,0,4000',
  ].join('\n'),
);

describe('the module', () => {
  test('imports nothing and exports the entry, the shared rules, the memory, the table and the heap base', async () => {
    for (const backend of ['simd128', 'scalar']) {
      const module = new WebAssembly.Module(readFileSync(moduleUrl(backend)));
      assert.deepEqual(WebAssembly.Module.imports(module), []);
      assert.deepEqual(WebAssembly.Module.exports(module).map((e) => e.name).sort(),
        ['__heap_base', '__indirect_function_table', 'memory', 'zarn_engine_v2', 'zarn_rules_array_capacity',
          'zarn_rules_line_count', 'zarn_rules_object_kind', 'zarn_rules_section_bits', 'zarn_rules_text_kind',
          'zarn_rules_undefined_bits']);
    }
  });

  test('load takes the module as bytes or as a compiled module', async () => {
    const bytes = readFileSync(moduleUrl('scalar'));
    for (const module of [bytes, new WebAssembly.Module(bytes)]) {
      const engine = await load({ module, backend: 'scalar' });
      assert.equal(engine.parse(SMALL_MAP).title, 'First');
    }
  });

  test('an unknown backend is refused', async () => {
    await assert.rejects(load({ backend: 'avx' }), /unknown backend "avx"/);
  });
});

describe('parse', () => {
  let engine;
  before(async () => {
    engine = await load();
  });

  test('takes the bytes in any view or buffer', () => {
    const copy = new Uint8Array(SMALL_MAP.length + 8);
    copy.set(SMALL_MAP, 8);
    const inputs = [SMALL_MAP, SMALL_MAP.buffer, Buffer.from(SMALL_MAP), new DataView(copy.buffer, 8),
      copy.subarray(8)];
    for (const input of inputs) {
      const map = engine.parse(input);
      assert.equal(map.title, 'First');
      assert.equal(map.hitObjects.length, 3);
    }
  });

  test('refuses what is not bytes with a TypeError that says what it takes', () => {
    assert.throws(() => engine.parse('osu file format v14'), { name: 'TypeError', message: /not a string.*TextEncoder/ });
    for (const input of [undefined, null, 42, {}, [1, 2, 3]]) {
      assert.throws(() => engine.parse(input), { name: 'TypeError', message: /parse takes a Uint8Array/ });
    }
  });

  test('gives an empty map for an empty text', () => {
    const map = engine.parse(new Uint8Array(0));
    assert.equal(map.title, null);
    assert.equal(map.formatVersion, 0);
    assert.equal(map.hitObjects.length, 0);
    assert.equal(map.droppedRecords, 0);
    // The editor's default velocity presets come with the section choice,
    // not with the text.
    assert.deepEqual(map.velocityPresets.toArray(), [0.75, 1, 1.5]);
  });

  test('takes sections by name, list of names or flags, and refuses unknown ones', () => {
    assert.equal(engine.parse(SMALL_MAP, { sections: 'metadata' }).hitObjects.length, 0);
    assert.equal(engine.parse(SMALL_MAP, { sections: 'metadata' }).title, 'First');
    const both = engine.parse(SMALL_MAP, { sections: ['metadata', 'hitObjects'] });
    assert.equal(both.title, 'First');
    assert.equal(both.hitObjects.length, 3);
    assert.equal(engine.parse(SMALL_MAP, { sections: SECTION_FLAGS.hitObjects }).title, null);
    // The spellings of the tool and Python: case, '_', '-' and ' ' do not matter.
    for (const name of ['HitObjects', 'hit_objects', 'hitobjects', 'hit-objects']) {
      assert.equal(engine.parse(SMALL_MAP, { sections: ['metadata', name] }).hitObjects.length, 3);
    }
    assert.throws(() => engine.parse(SMALL_MAP, { sections: 'hit_object' }), /unknown section "hit_object"/);
    assert.throws(() => engine.parse(SMALL_MAP, { sections: 0x400 }), /outside the defined ones/);
    assert.throws(() => engine.parse(SMALL_MAP, { sections: -1 }), RangeError);
    assert.throws(() => engine.parse(SMALL_MAP, { sections: { hitObjects: true } }), TypeError);
  });

  test('a map keeps its values when the memory is reused and grows for later texts', () => {
    const first = engine.parse(SMALL_MAP);
    const large = readFileSync(SAMPLE).toString('latin1').repeat(40);
    engine.parse(Buffer.from(large, 'latin1'));
    engine.parse(new Uint8Array(SMALL_MAP.length).fill(0x41));
    assert.equal(first.title, 'First');
    assert.deepEqual(first.hitObjects[1], {
      x: 30, y: 40, type: 2, hitSound: 0, time: 2000, endTime: 0, sliderIndex: 0,
      newCombo: false, comboSkip: 0, hitSample: null, kind: 'slider',
    });
    assert.deepEqual(first.curvePoints.toArray(), [{ x: 50, y: 60 }, { x: 70, y: 80 }]);
  });
});

describe('the shared rules', () => {
  test('tell a beatmap from other bytes as zarn check does', async () => {
    const engine = await load();
    const cases = [
      [SMALL_MAP, 'beatmap'],
      [Buffer.from('\xEF\xBB\xBFosu file format v14\n', 'latin1'), 'beatmap'],
      [new Uint8Array(0), 'empty'],
      [Buffer.from(' \r\n\t'), 'empty'],
      [new Uint8Array([0, 1, 2, 3]), 'notText'],
      [Buffer.from('[General]\nMode: 0\n'), 'noHeader'],
      [Buffer.from('title\nosu file format v14\n'), 'noHeader'],
    ];
    for (const [bytes, kind] of cases) {
      assert.equal(engine.textKind(bytes), kind);
      assert.equal(engine.isBeatmap(bytes), kind === 'beatmap');
    }
    assert.deepEqual([1, 2, 5, 8, 12, 128, 0, 16].map((type) => engine.objectKind(type)),
      ['circle', 'slider', 'circle', 'spinner', 'spinner', 'hold', null, null]);
  });
});

describe('a text larger than the memory allows', () => {
  test('is refused with a RangeError, and the engine parses the next text', async () => {
    const engine = await load({ maximumMemory: 4 << 20 });
    const huge = new Uint8Array(8 << 20).fill(0x20);
    assert.throws(() => engine.parse(huge), {
      name: 'RangeError',
      message: /a text of 8388608 bytes needs .* MiB of WebAssembly memory, more than the 4.0 MiB allowed/,
    });
    assert.equal(engine.parse(SMALL_MAP).hitObjects.length, 3);
  });
});

describe('record views', () => {
  let map;
  before(async () => {
    map = (await load()).parse(SMALL_MAP);
  });

  test('index access, at, iteration and JSON give the same plain objects', () => {
    const objects = map.hitObjects;
    assert.equal(objects.length, 3);
    assert.deepEqual(objects[2], objects.get(2));
    assert.deepEqual(objects.at(-1), objects.get(2));
    assert.deepEqual([...objects], [objects[0], objects[1], objects[2]]);
    assert.deepEqual(JSON.parse(JSON.stringify(objects)), [...objects]);
    assert.equal(objects[3], undefined);
    assert.equal(objects[-1], undefined);
    assert.ok(1 in objects);
    assert.ok(!(3 in objects));
  });

  test('columns and raw typed arrays read the same numbers as the objects', () => {
    const objects = map.hitObjects;
    assert.deepEqual([...objects.column('time')], [1000, 2000, 3000]);
    assert.deepEqual([...objects.column('x')], [10, 30, 256]);
    const { raw } = objects;
    assert.equal(raw.stride, 56);
    assert.equal(raw.float32[(2 * raw.stride) / 4], 256);
    assert.equal(raw.float64[(1 * raw.stride + 16) / 8], 2000);
    assert.deepEqual([...map.curvePoints.raw.float32], [50, 60, 70, 80]);
    assert.throws(() => objects.column('hitSample'), RangeError);
  });

  test('spinners, sliders and their paths', () => {
    const [circle, slider, spinner] = map.hitObjects;
    assert.deepEqual([circle.kind, slider.kind, spinner.kind], ['circle', 'slider', 'spinner']);
    assert.equal(circle.sliderIndex, -1);
    assert.equal(circle.hitSample, '0:0:0:0:');
    assert.equal(spinner.endTime, 4000);
    assert.equal(map.sliders.length, 1);
    const path = map.sliders[slider.sliderIndex];
    assert.equal(path.curveType, 'B');
    assert.equal(path.slides, 2);
    assert.equal(path.length, 100);
    assert.equal(path.pointCount, 2);
    assert.equal(path.edgeSounds, null);
  });
});
