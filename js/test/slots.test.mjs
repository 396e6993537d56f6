// Maps of short texts view the slot they were parsed in: they stay right
// while held, whatever is parsed after them; release() and own() give the
// slot back, and so does the collection of the map and of everything taken
// from it.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { describe, test } from 'node:test';
import { setFlagsFromString } from 'node:v8';
import { runInNewContext } from 'node:vm';

import { load, MAX_SLOTS, RETAINED_MEMORY } from '../src/index.mjs';
import { SAMPLE } from './support.mjs';

const encode = (text) => new TextEncoder().encode(text);

// A map of its own: the title, and `count` circles whose x is `seed` plus
// their number and whose hit sample names the seed.
function mapOf(seed, count = 5) {
  const lines = Array.from({ length: count }, (_, i) => `${seed + i},100,${1000 * (i + 1)},1,0,0:0:0:0:${seed}.wav`);
  return encode(`osu file format v14\n[Metadata]\nTitle:map ${seed}\n[HitObjects]\n${lines.join('\n')}\n`);
}

// What a map made from mapOf(seed) holds, read through every path a caller
// has: settings, columns, objects, the text.
function assertMapOf(map, seed, count = 5) {
  assert.equal(map.title, `map ${seed}`);
  assert.deepEqual([...map.hitObjects.column('x')], Array.from({ length: count }, (_, i) => seed + i));
  assert.equal(map.hitObjects.at(-1).hitSample, `0:0:0:0:${seed}.wav`);
  assert.equal(new TextDecoder().decode(map.text), new TextDecoder().decode(mapOf(seed, count)));
}

const RELEASED = /this map was released \(map\.release\(\)\)/;

async function collectGarbage(done) {
  setFlagsFromString('--expose-gc');
  const gc = runInNewContext('gc');
  if (typeof gc !== 'function') return false;
  for (let round = 0; round < 20 && !done(); ++round) {
    gc();
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
  return true;
}

describe('slots', () => {
  test('maps held at once stay right after later parses, in slots and past them', async () => {
    const engine = await load();
    const held = Array.from({ length: MAX_SLOTS + 4 }, (_, i) => engine.parse(mapOf(100 * i)));
    assert.deepEqual(held.map((map) => map.inEngine), held.map((_, i) => i < MAX_SLOTS));
    // Later parses, released or not, and a text too long for a slot.
    for (let i = 0; i < 40; ++i) engine.parse(mapOf(7 + i)).release();
    for (let i = 0; i < 5; ++i) engine.parse(mapOf(9000 + i, 3));
    engine.parse(readFileSync(SAMPLE)).derived();
    held.forEach((map, i) => assertMapOf(map, 100 * i));
  });

  test('release() gives the slot to the next parse; the released map keeps its settings and refuses the rest', async () => {
    const engine = await load();
    const first = engine.parse(mapOf(1));
    const hitObjects = first.hitObjects;
    assert.equal(engine.memoryBytes, 0, 'a slot in use is held by its map');
    first.release();
    first.release();
    assert.ok(engine.memoryBytes > 0, 'the free slot is the engine\'s');
    const next = engine.parse(mapOf(2));
    assert.ok(next.inEngine);
    assert.equal(engine.memoryBytes, 0, 'the next parse took the slot back');
    assertMapOf(next, 2);
    assert.equal(first.title, 'map 1');
    assert.equal(first.inEngine, false);
    // What `using` calls at the end of its block.
    if (typeof Symbol.dispose === 'symbol') {
      const disposed = engine.parse(mapOf(3));
      disposed[Symbol.dispose]();
      assert.throws(() => disposed.text, RELEASED);
    }
    for (const read of [() => first.text, () => hitObjects.get(0), () => hitObjects.column('y'), () => [...hitObjects],
      () => hitObjects.bytes, () => hitObjects.raw, () => hitObjects.state, () => first.derived(), () => first.own()]) {
      assert.throws(read, RELEASED);
    }
  });

  test('own() copies the map into a transferable buffer of its own and frees the slot', async () => {
    const engine = await load();
    const map = engine.parse(mapOf(3));
    const column = map.hitObjects.column('x');
    assert.equal(map.own(), map);
    assert.equal(map.inEngine, false);
    assert.equal(map.own(), map);
    assert.ok(engine.memoryBytes > 0, 'the slot was given back');
    const next = engine.parse(mapOf(4));
    assert.equal(engine.memoryBytes, 0);
    assertMapOf(map, 3);
    assert.equal(map.hitObjects.column('x'), column, 'columns made before stay');
    assert.equal(map.text.buffer, map.hitObjects.bytes.buffer, 'one buffer holds the text and the records');
    // The bytes are the map's: transferring them detaches them (a buffer
    // of the engine's memory cannot be detached).
    const buffer = map.text.buffer;
    structuredClone(buffer, { transfer: [buffer] });
    assert.equal(buffer.byteLength, 0);
    assertMapOf(next, 4);
    // A map copied out from the start owns its bytes already.
    const large = engine.parse(encode(`osu file format v14\n[Metadata]\nTitle:${'x'.repeat(2 ** 20)}\n`));
    assert.equal(large.inEngine, false);
    assert.equal(large.own(), large);
  });

  test('a parse refused for memory gives its slot back', async () => {
    const engine = await load({ maximumMemory: 4 << 20 });
    // Short enough for a slot; its arrays' bounds need more than 4 MiB.
    const short = encode(`osu file format v14\n[HitObjects]\n${'1,1,1,1,0\n'.repeat(60000)}`);
    assert.throws(() => engine.parse(short), { name: 'RangeError', message: /more than the 4\.0 MiB allowed/ });
    assert.ok(engine.memoryBytes > 0, 'the slot was given back');
    const map = engine.parse(mapOf(5));
    assert.ok(map.inEngine);
    assertMapOf(map, 5);
  });

  test('the slot comes back once the map and everything taken from it are collected', async (t) => {
    const engine = await load();
    // A view taken from a dropped map keeps the slot, and stays right.
    const objects = (() => engine.parse(mapOf(6)).hitObjects)();
    (() => {
      engine.parse(mapOf(8));
    })();
    // The slots in use are held by their maps, not by the engine.
    assert.equal(engine.memoryBytes, 0);
    if (!(await collectGarbage(() => engine.memoryBytes > 0))) return t.skip('no gc() in this Node');
    const free = engine.memoryBytes;
    assert.ok(free > 0 && free < RETAINED_MEMORY, `${free}`);
    for (let i = 0; i < 20; ++i) engine.parse(mapOf(10 + i)).release();
    assert.deepEqual([...objects.column('x')], [6, 7, 8, 9, 10]);
    assert.equal(objects.get(0).hitSample, '0:0:0:0:6.wav');
  });
});
