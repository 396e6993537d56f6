// The package's speed in Chromium: js/bench/measure.mjs run in a page on
// the seeded corpus of `zarn bench` (written under build/web/bench-corpus),
// for both modules. The figures are printed and kept in
// build/web/bench-chromium.txt; speed is never asserted.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';

import { findTool, REPOSITORY, TOOL_MISSING } from '../../js/test/support.mjs';
import { newPage, startChromium } from './chromium.mjs';

const CORPUS = join(REPOSITORY, 'build', 'web', 'bench-corpus');
const REPORT = join(REPOSITORY, 'build', 'web', 'bench-chromium.txt');
const tool = findTool();

let chromium;
before(async () => {
  chromium = await startChromium();
});
after(async () => {
  await chromium?.close();
});

test('js/bench/measure.mjs in Chromium', { skip: !tool && TOOL_MISSING, timeout: 600000 }, async () => {
  rmSync(CORPUS, { recursive: true, force: true });
  mkdirSync(CORPUS, { recursive: true });
  execFileSync(tool, ['bench', '--write-corpus', CORPUS, '--size', process.env.ZARN_BENCH_MB ?? '4']);
  const names = readdirSync(CORPUS).sort();
  const problems = [];
  const page = await newPage(chromium.browser, problems);
  await page.goto(`${chromium.server.url}web/index.html`, { waitUntil: 'load' });
  const report = await page.evaluate(async (base, files, rounds) => {
    const { load } = await import('/js/src/browser.mjs');
    const { formatRows, measure } = await import('/js/bench/measure.mjs');
    const texts = await Promise.all(files.map(async (name) => new Uint8Array(await (await fetch(`${base}${name}`)).arrayBuffer())));
    const rows = [];
    for (const backend of ['simd128', 'scalar']) rows.push(...measure(await load({ backend }), texts, rounds));
    const megabytes = texts.reduce((sum, text) => sum + text.length, 0) / 1e6;
    return `corpus: ${texts.length} texts, ${megabytes.toFixed(2)} MB; best of ${rounds} rounds\n${navigator.userAgent}; ` +
      `cross-origin isolated: ${crossOriginIsolated}\n\n${formatRows(rows)}`;
  }, '/build/web/bench-corpus/', names, Number(process.env.ZARN_BENCH_ROUNDS ?? 5));
  console.log(report);
  writeFileSync(REPORT, `${report}\n`);
  assert.match(report, /wasm simd128, parse\(\)/);
  assert.deepEqual(problems, []);
});
