// Throughput of the package in Node against the native engine, in one run
// on one corpus: the seeded corpus of `zarn bench` (--size MIB, in 2^20
// bytes, default 4), with every section, measured by bench/measure.mjs for
// the SIMD128 and the scalar module, and by `zarn bench` for the native
// library. MB is 10^6 bytes throughout, as `zarn bench` counts.
//
//   node bench.mjs [--size MIB] [--rounds N]      ZARN_TOOL names the native tool
// The browser test (web/test) runs bench/measure.mjs in Chromium.
import { execFileSync } from 'node:child_process';
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';

import { load } from './src/index.mjs';
import { findTool, temporaryFolder } from './test/support.mjs';
import { formatRows, measure } from './bench/measure.mjs';

function option(name, fallback) {
  const at = process.argv.indexOf(`--${name}`);
  return at === -1 ? fallback : Number(process.argv[at + 1]);
}

function nativeMegabytesPerSecond(tool, folder, rounds) {
  const report = execFileSync(tool, ['bench', '--rounds', String(rounds), folder]).toString();
  const line = report.split('\n').find((text) => text.startsWith('engine, all sections'));
  if (!line) throw new Error(`no "engine, all sections" line in zarn bench's report:\n${report}`);
  return Number(line.split(/\s+/)[3]);
}

const tool = findTool();
if (!tool) throw new Error('the native zarn tool is not built (build/native/tools/zarn); name it with ZARN_TOOL=...');
const rounds = option('rounds', 7);
const [folder, cleanup] = temporaryFolder();
try {
  execFileSync(tool, ['bench', '--write-corpus', folder, '--size', String(option('size', 4))]);
  const texts = readdirSync(folder).sort().map((name) => new Uint8Array(readFileSync(join(folder, name))));
  const megabytes = texts.reduce((sum, text) => sum + text.length, 0) / 1e6;
  console.log(`corpus: ${texts.length} texts, ${megabytes.toFixed(2)} MB (zarn bench --write-corpus); best of ${rounds} rounds; MB = 10^6 bytes`);
  console.log(`node ${process.version}\n`);

  const rows = [];
  for (const backend of ['simd128', 'scalar']) rows.push(...measure(await load({ backend }), texts, rounds));
  const native = nativeMegabytesPerSecond(tool, folder, rounds);
  rows.push(['native, engine call (zarn bench)', native, 'MB/s']);
  console.log(formatRows(rows));

  const rate = (name) => rows.find(([row]) => row === name)[1];
  const simd = rate('wasm simd128, engine call');
  console.log(`\nwasm simd128 / native:       ${(simd / native).toFixed(2)}x   (target >= 0.5x)`);
  console.log(`wasm simd128 / wasm scalar:  ${(simd / rate('wasm scalar, engine call')).toFixed(2)}x   (target >= 1.5x)`);
  console.log(`parse() / engine call:       ${rate('wasm simd128, parse() / engine call').toFixed(2)}x   (target >= 0.8x)`);
} finally {
  cleanup();
}
