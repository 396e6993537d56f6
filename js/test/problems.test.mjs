// The diagnostic module's report against the native tool's: for each broken
// map, problems() gives the findings and suspicious findings of
// `zarn lint --format json` (keys in camel case), and it is loaded only when
// first asked for.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import { diagnosticModuleUrl, loadDiagnostics, problems } from '../src/index.mjs';
import { findTool, SAMPLE, temporaryFolder, TOOL_MISSING, writeIrregularMaps } from './support.mjs';

const tool = findTool();

// Maps that break in the ways lint tells apart: rejected values and fields
// of every list section, a deleted section header, objects out of time
// order and off the playfield, a key given twice, a long line, bytes that
// are not UTF-8 and CR LF line ends.
const BROKEN = {
  values: [
    'osu file format v14', '[General]', 'AudioLeadIn:soon', 'Mode:7', '[Difficulty]', 'CircleSize:huge',
    'CircleSize:4', 'SliderMultiplier:1.4', '[TimingPoints]', '0,500,4,2,0,100,1,0', '1000,abc,4,2,0,100,1,0',
    '2000,500,0,2,0,100,1,0', '[Colours]', 'Combo1:255,0', '[HitObjects]', '100,100,500,1,0,0:0:0:0:',
    'not an object', '200,200,900,2,0,B|300:x,1,100', '600,200,1200,1,0,0:0:0:0:', '50,50,1100,1,0,0:0:0:0:',
  ].join('\n'),
  missingHeader: [
    'osu file format v14', '[General]', 'Mode:0', '[Difficulty]', 'SliderMultiplier:1.4', '[Events]',
    '0,500,4,2,0,100,1,0', '4000,-100,4,2,0,100,0,0', '8000,250,4,2,0,100,1,0', '[HitObjects]',
    '100,100,500,1,0,0:0:0:0:', '100,100,9000,12,0,9500,0:0:0:0:',
  ].join('\r\n'),
  odd: `osu file format v14\n[Metadata]\nTitle:${'long '.repeat(80)}\nVersion:\u00ff\n[HitObjects]\n1,2,${'9'.repeat(300)},1,0\n`,
};

describe('problems', { skip: tool ? false : TOOL_MISSING }, () => {
  let folder, cleanup;
  before(() => {
    [folder, cleanup] = temporaryFolder();
  });
  after(() => cleanup?.());

  const lint = (path) => {
    let out;
    try {
      out = execFileSync(tool, ['lint', '--format', 'json', path], { maxBuffer: 1 << 28 });
    } catch (error) {
      out = error.stdout;  // exit 1 and 8: rejected lines, suspicious findings
    }
    const [file] = JSON.parse(out).files;
    assert.equal(file.problem, null);
    const camel = (record) => Object.fromEntries(Object.entries(record).map(([key, value]) => [key.replace(/_([a-z])/g, (_, c) => c.toUpperCase()), value]));
    return { findings: file.findings.map(camel), suspicious: file.suspicious.map(camel) };
  };

  test('gives the findings and suspicious findings of zarn lint', async () => {
    const paths = Object.entries(BROKEN).map(([name, text]) => {
      const path = join(folder, `${name}.beatmap`);
      writeFileSync(path, name === 'odd' ? Buffer.concat([Buffer.from(text), Buffer.from([0xc3, 0x28, 10])]) : text);
      return path;
    });
    paths.push(...writeIrregularMaps(folder, [1, 2, 3]), SAMPLE);
    for (const path of paths) {
      const bytes = readFileSync(path);
      const expected = lint(path);
      assert.deepEqual(await problems(bytes), expected, path);
      if (!path.endsWith('sample.beatmap')) assert.ok(expected.findings.length + expected.suspicious.length > 0, `${path} has no problems`);
    }
    const values = await problems(BROKEN.values);
    assert.ok(values.findings.some((f) => f.line === 17 && f.section === 'hit_objects' && f.kind === 'rejected'), JSON.stringify(values.findings));
    assert.ok(values.suspicious.some((f) => f.rule === 'objects_out_of_order'));
    const misplaced = (await problems(BROKEN.missingHeader)).suspicious[0];
    assert.deepEqual([misplaced.rule, misplaced.firstLine, misplaced.lastLine], ['misplaced_lines', 7, 9]);
  });

  test('takes a string or any view of the bytes, and loads the module on demand', async () => {
    const bytes = new TextEncoder().encode(BROKEN.values);
    const inside = new Uint8Array(bytes.length + 16);
    inside.set(bytes, 16);
    const fromString = await problems(BROKEN.values);
    assert.deepEqual(await problems(inside.subarray(16)), fromString);
    assert.deepEqual(await problems(bytes.buffer), fromString);
    assert.deepEqual(await problems(new DataView(inside.buffer, 16)), fromString);
    await assert.rejects(problems(42), /problems takes a string/);

    const module = new WebAssembly.Module(readFileSync(diagnosticModuleUrl()));
    assert.deepEqual(WebAssembly.Module.exports(module).map((e) => e.name).sort(),
      ['memory', 'zarn_problems', 'zarn_problems_allocate', 'zarn_problems_free']);
    assert.ok(WebAssembly.Module.imports(module).every((entry) => entry.module === 'wasi_snapshot_preview1' && entry.kind === 'function'));
    const diagnostics = await loadDiagnostics({ module });
    assert.deepEqual(diagnostics.problems(BROKEN.values), fromString);
    const empty = diagnostics.problems('');
    assert.deepEqual(empty.findings, []);
    assert.deepEqual(empty.suspicious.map((f) => [f.rule, f.section]), [['missing_section', 'general'],
      ['missing_section', 'difficulty'], ['missing_section', 'timing_points'], ['missing_section', 'hit_objects']]);
  });

  test('a text larger than the memory an instance keeps is served, and the next one in a fresh instance', async () => {
    const diagnostics = await loadDiagnostics();
    const lines = ['osu file format v14', '[HitObjects]'];
    for (let i = 0; lines.length < 600000; ++i) lines.push(`${i % 512},${i % 384},${i * 10},1,0,0:0:0:0:`);
    lines.push('not an object');
    const large = lines.join('\n');
    const { findings } = diagnostics.problems(large);
    assert.deepEqual(findings.map((f) => [f.line, f.kind]), [[lines.length, 'rejected']]);
    assert.deepEqual(diagnostics.problems(BROKEN.values), await problems(BROKEN.values));
  });
});
