// The package's maps against `zarn dump` of the native build, value for
// value, on both WebAssembly backends: any difference is a fault of the
// module (the SIMD128 block layer, the 32-bit build), of the package's
// layout, sizing or decoding, or of the tool.
import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import { load, SECTION_FLAGS } from '../src/index.mjs';
import {
  asDump, DATA, dump, findTool, SAMPLE, singlePrecisionFields, temporaryFolder, TOOL_MISSING, writeBenchCorpus,
  writeIrregularMaps,
} from './support.mjs';

const tool = findTool();
const DUMP_FLAGS = SECTION_FLAGS.all | SECTION_FLAGS.pastUnrecognised;

for (const backend of ['simd128', 'scalar']) {
  describe(`${backend} module against zarn dump`, { skip: tool ? false : TOOL_MISSING }, () => {
    let engine;
    let folder;
    let cleanup;
    before(async () => {
      engine = await load({ backend });
      [folder, cleanup] = temporaryFolder();
    });
    after(() => cleanup?.());

    function compare(path, flags = DUMP_FLAGS) {
      const expected = singlePrecisionFields(dump(tool, path, flags));
      const actual = asDump(engine.parse(readFileSync(path), { sections: flags }));
      assert.deepEqual(actual, expected, `${path} with sections 0x${flags.toString(16)}`);
    }

    test('the engine in the module is the one asked for', () => {
      assert.equal(engine.backend, backend);
    });

    test('the bundled sample', () => compare(SAMPLE));

    test('the test data maps', () => {
      const maps = readdirSync(DATA).filter((name) => name.endsWith('.beatmap'));
      assert.ok(maps.length > 0);
      for (const name of maps) compare(join(DATA, name));
    });

    test('irregular generated maps', () => {
      for (const path of writeIrregularMaps(folder, [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11])) compare(path);
    });

    test('the corpus of the bench', () => {
      const bench = join(folder, 'bench');
      const maps = writeBenchCorpus(tool, bench);
      assert.ok(maps.length > 0);
      for (const path of maps) compare(path);
    });

    test('section choices', () => {
      // Each choice sizes and fills a different set of arrays; the editor
      // alone brings the default velocity presets.
      const [path] = writeIrregularMaps(folder, [99]);
      const choices = [
        SECTION_FLAGS.hitObjects, SECTION_FLAGS.editor, SECTION_FLAGS.metadata | SECTION_FLAGS.difficulty,
        SECTION_FLAGS.events | SECTION_FLAGS.colours | SECTION_FLAGS.timingPoints, 0,
      ];
      for (const flags of choices) compare(path, flags);
    });
  });
}
