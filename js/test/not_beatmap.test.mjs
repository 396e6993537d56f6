// The words for a file that is not a beatmap are the shared rules' (one C
// function in the module, libzarn_rules.so and the tool): the package says
// what `zarn check` and Python say for the same missing, binary and empty
// files as the tool's and Python's tests.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, test } from 'node:test';

import { load } from '../src/index.mjs';
import { findTool, SAMPLE, temporaryFolder, TOOL_MISSING } from './support.mjs';

const tool = findTool();

// [file name, bytes or null for a file that is not there, the words after
// "PATH: "].
function cases() {
  const bytes = (text) => Buffer.from(text, 'latin1');
  return [
    ['empty.beatmap', new Uint8Array(0), 'not a beatmap: empty file'],
    ['blank.beatmap', bytes(' \r\n\t\n'), 'not a beatmap: empty file'],
    // The first bytes of a program, as the tool's test writes them.
    ['binary.beatmap', tool ? readFileSync(tool).subarray(0, 500) : new Uint8Array([0x7f, 0x45, 0x4c, 0x46, 2, 1, 1, 0]),
      'not a beatmap: not text (binary data)'],
    ['bytes.beatmap', Buffer.from(Array.from({ length: 256 * 64 }, (_, i) => i % 256)),
      'not a beatmap: not text (binary data)'],
    ['nul.beatmap', bytes('osu file format v14\x00[General]\n'), 'not a beatmap: not text (binary data)'],
    ['later.beatmap', bytes('notes\nosu file format v14\n'), 'not a beatmap: no format header in the first line'],
    ['sample.beatmap', readFileSync(SAMPLE), null],
    ['no-such-file.beatmap', null, 'cannot read: No such file or directory'],
  ];
}

// The rows of `zarn check --format json --all`, by path.
function checkRows(paths) {
  let out;
  try {
    out = execFileSync(tool, ['check', '--format', 'json', '--all', ...paths], { encoding: 'utf8' });
  } catch (error) {
    out = error.stdout; // check exits non-zero when a file is not clean
  }
  return new Map(JSON.parse(out).files.map((row) => [row.file, row]));
}

describe('a file that is not a beatmap', () => {
  test('the package says the words of zarn check and Python', async () => {
    const engine = await load();
    for (const [name, bytes, words] of cases()) {
      if (bytes === null) continue; // the package reads no files: nothing of its own to say
      const expected = words === null ? null : words.replace(/^not a beatmap: /, '');
      assert.equal(engine.notBeatmapReason(bytes), expected, name);
      assert.equal(engine.notBeatmapReason(engine.parse(bytes)), expected, `${name}, from its map`);
      assert.equal(engine.isBeatmap(bytes), expected === null, name);
    }
  });

  test('zarn check says the same words of the same files', { skip: tool ? false : TOOL_MISSING }, async () => {
    const engine = await load();
    const [folder, cleanup] = temporaryFolder();
    try {
      const files = cases().map(([name, bytes, words]) => {
        const path = join(folder, name);
        if (bytes !== null) writeFileSync(path, bytes);
        return { name, path, bytes, words };
      });
      assert.equal(existsSync(files.at(-1).path), false);
      const rows = checkRows(files.map((file) => file.path));
      for (const { name, path, bytes, words } of files) {
        const row = rows.get(path);
        assert.ok(row, `${name}: no row in ${JSON.stringify([...rows.keys()])}`);
        assert.equal(row.problem, words, name);
        if (bytes !== null && words !== null) assert.equal(`not a beatmap: ${engine.notBeatmapReason(bytes)}`, row.problem, name);
      }
    } finally {
      cleanup();
    }
  });
});
