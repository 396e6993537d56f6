// What the package promises besides the values: the inputs it takes and
// refuses, the views over the records, maps that outlive later parses, and
// a memory that grows for a large text and refuses one beyond its limit.
import assert from 'node:assert/strict';
import { copyFileSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { before, describe, test } from 'node:test';
import { pathToFileURL } from 'node:url';

import { load, moduleBackend, moduleUrl, RecordArray, RETAINED_MEMORY, SECTION_FLAGS } from '../src/index.mjs';
import { SAMPLE, temporaryFolder } from './support.mjs';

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
  test('imports nothing and exports the entries, the shared rules, the memory, the table and the heap base', async () => {
    for (const backend of ['simd128', 'scalar']) {
      const module = new WebAssembly.Module(readFileSync(moduleUrl(backend)));
      assert.deepEqual(WebAssembly.Module.imports(module), []);
      assert.deepEqual(WebAssembly.Module.exports(module).map((e) => e.name).sort(),
        ['__heap_base', '__indirect_function_table', 'memory', 'zarn_engine_v2', 'zarn_play_v1', 'zarn_rules_array_capacity',
          'zarn_rules_line_count', 'zarn_rules_object_kind', 'zarn_rules_section_bits', 'zarn_rules_text_kind',
          'zarn_rules_text_kind_words', 'zarn_rules_undefined_bits']);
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

describe('the entries', () => {
  // The modules the browser entry reaches, by their static imports.
  function importGraph(start) {
    const seen = new Set();
    const visit = (url) => {
      if (seen.has(url.href)) return;
      seen.add(url.href);
      const source = readFileSync(url, 'utf8').replace(/^\s*\/\/.*$/gm, '');
      for (const [, specifier] of source.matchAll(/(?:import|export)\s[^'"]*?from\s+'([^']+)'|import\('([^']+)'\)/g)) {
        assert.ok(!specifier.startsWith('node:'), `${url.pathname} imports ${specifier}`);
        visit(new URL(specifier, url));
      }
    };
    visit(start);
    return seen;
  }

  test('the browser entry reaches nothing from node:', () => {
    const reached = importGraph(new URL('../src/browser.mjs', import.meta.url));
    assert.ok(reached.size > 4, [...reached].join(' '));
  });

  test('the backend is read from the module; a backend that disagrees is refused', async () => {
    for (const backend of ['simd128', 'scalar']) {
      const bytes = readFileSync(moduleUrl(backend));
      assert.equal(moduleBackend(new WebAssembly.Module(bytes)), backend);
      assert.equal((await load({ module: bytes })).backend, backend);
    }
    await assert.rejects(load({ module: readFileSync(moduleUrl('scalar')), backend: 'simd128' }),
      /built for the scalar backend, not simd128/);
  });

  test('a relative module path is resolved against the working folder', async () => {
    const [folder, cleanup] = temporaryFolder();
    const before = process.cwd();
    try {
      copyFileSync(moduleUrl('scalar'), join(folder, 'engine.wasm'));
      process.chdir(folder);
      assert.equal((await load({ module: './engine.wasm' })).backend, 'scalar');
      assert.equal((await load({ module: 'engine.wasm', base: pathToFileURL(`${folder}/`) })).backend, 'scalar');
    } finally {
      process.chdir(before);
      cleanup();
    }
  });
});

describe('inputs and options the package checks itself', () => {
  let engine;
  before(async () => {
    engine = await load();
  });

  test('refuses with its own message', () => {
    const detached = new ArrayBuffer(8);
    const overDetached = new Uint8Array(detached);
    structuredClone(detached, { transfer: [detached] });
    const shared = new SharedArrayBuffer(8);
    const cases = [
      [[detached], TypeError, /detached ArrayBuffer/],
      [[overDetached], TypeError, /detached ArrayBuffer/],
      [[shared], TypeError, /SharedArrayBuffer/],
      [[new Uint8Array(shared)], TypeError, /SharedArrayBuffer/],
      [[new Blob([SMALL_MAP])], TypeError, /parseBlob/],
      [[SMALL_MAP, null], TypeError, /options are an object .* not null/],
      [[SMALL_MAP, 'all'], TypeError, /options are an object .* not string/],
      [[SMALL_MAP, { sections: 1.5 }], RangeError, /sections: 1.5 is not a flag number/],
      [[SMALL_MAP, { defaults: { title: 1 } }], RangeError, /no default can be given for "title"/],
      [[SMALL_MAP, { defaults: { mode: 1.5 } }], RangeError, /default of mode must be a whole number/],
      [[SMALL_MAP, { defaults: { circleSize: '4' } }], TypeError, /default of circleSize is a number/],
      [[SMALL_MAP, { defaults: null }], TypeError, /defaults must be an object/],
    ];
    for (const [args, type, message] of cases) assert.throws(() => engine.parse(...args), { name: type.name, message });
  });

  test('defaults are the values of what the text does not set, counters included', () => {
    const defaults = { circleSize: 4, approachRate: NaN, hpDrainRate: NaN, mode: 3, droppedRecords: 10, widescreenStoryboard: true };
    const map = engine.parse(encode('osu file format v14\n[Difficulty]\nApproachRate:9\nCircleSize:x\n'), { defaults });
    assert.equal(map.circleSize, 4); // rejected, so the default stays
    assert.equal(map.approachRate, 9);
    assert.equal(map.mode, 3);
    assert.equal(map.widescreenStoryboard, true);
    assert.equal(map.droppedRecords, 11);
    assert.ok(Number.isNaN(engine.parse(SMALL_MAP, { defaults }).hpDrainRate));
    assert.equal(engine.parse(SMALL_MAP).circleSize, 0);
  });

  test('Blob and File input, isBeatmap on bytes and maps', async () => {
    assert.equal((await engine.parseBlob(new Blob([SMALL_MAP]))).title, 'First');
    assert.equal((await engine.parseBlob(new File([SMALL_MAP], 'a.beatmap'), { sections: 'hitObjects' })).hitObjects.length, 3);
    await assert.rejects(engine.parseBlob(SMALL_MAP), /parseBlob takes a Blob or File/);
    assert.equal(engine.isBeatmap(SMALL_MAP), true);
    assert.equal(engine.isBeatmap(encode('[Metadata]\nTitle:x\n')), false);
    assert.equal(engine.isBeatmap(engine.parse(SMALL_MAP)), true);
  });

  test('the text is kept but not serialised', () => {
    const map = engine.parse(SMALL_MAP);
    assert.ok(map.text instanceof Uint8Array && map.text.length === SMALL_MAP.length);
    assert.ok(!Object.keys(map).includes('text'));
    const json = JSON.parse(JSON.stringify(map));
    assert.equal(json.text, undefined);
    assert.equal(json.title, 'First');
    assert.equal(json.hitObjects.length, 3);
  });
});

describe('memory', () => {
  // A map of `count` sliders, `points` curve points each.
  const sliders = (count, points) => {
    const path = Array.from({ length: points }, (_, i) => `${i % 500}:${(i * 7) % 380}`).join('|');
    const lines = Array.from({ length: count }, (_, i) => `100,100,${i * 10},2,0,B|${path},1,100`);
    return encode(`osu file format v14\n[HitObjects]\n${lines.join('\n')}\n`);
  };

  test('a large text leaves the memory to a fresh instance; the next texts run in what they need', async () => {
    const engine = await load();
    const large = sliders(400000, 4); // 24 MB
    const map = engine.parse(large);
    assert.equal(map.hitObjects.length, 400000);
    assert.equal(engine.memoryBytes, 0);
    // The next large text runs in a fresh instance, and so on.
    assert.equal(engine.parse(large).hitObjects.at(-1).time, 399999 * 10);
    assert.equal(engine.memoryBytes, 0);
    const small = engine.parse(SMALL_MAP);
    assert.equal(small.hitObjects.length, 3);
    // The kinds are named by the rules' own instance, which outlives the
    // dropped one, also for a view rebuilt from its state.
    assert.equal(map.hitObjects.at(-1).kind, 'slider');
    const rebuilt = RecordArray.fromState(small.hitObjects.state, small.text, (type) => engine.objectKind(type));
    assert.deepEqual(rebuilt.toArray().map((object) => object.kind), small.hitObjects.toArray().map((object) => object.kind));
    assert.equal(RecordArray.fromState(small.hitObjects.state, small.text).get(0).kind, undefined);
    assert.ok(engine.memoryBytes < RETAINED_MEMORY, `${engine.memoryBytes}`);
  });

  test('a large text is given no more memory than its records need, and a text that needs more gets it', async () => {
    const engine = await load();
    const text = sliders(40000, 4);
    engine.parse(text);
    // The bounds reserve arrays for any text; the memory stays a few times the text.
    assert.ok(engine.memoryBytes < 9 * text.length, `${engine.memoryBytes} bytes for ${text.length}`);
    // Many more curve points per line than the first try allows, and a
    // rejected line: the text is parsed again with the whole bounds.
    const dense = sliders(3000, 120);
    const map = engine.parse(dense);
    assert.equal(map.hitObjects.length, 3000);
    assert.equal(map.curvePoints.length, 3000 * 120);
    const withRejected = engine.parse(encode(`${new TextDecoder().decode(dense)}\nbroken line\n`));
    assert.equal(withRejected.curvePoints.length, 3000 * 120);
  });
});
