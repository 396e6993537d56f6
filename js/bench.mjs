// Throughput of the package in Node against the native engine, in one run
// on one corpus: the seeded corpus of `zarn bench` (--size MB, default 4),
// with every section, measured by bench/measure.mjs for the SIMD128 and the
// scalar module, and by `zarn bench` for the native library. MB is 10^6
// bytes throughout: `zarn bench` prints MiB/s, converted here.
//
//   node bench.mjs [--size MB] [--rounds N]      ZARN_TOOL names the native tool
// The browser test (web/test) runs bench/measure.mjs in Chromium.
import { execFileSync } from 'node:child_process';
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';

import { load } from './src/index.mjs';
import { findTool, temporaryFolder } from './test/support.mjs';
import { formatRows, measure } from './bench/measure.mjs';

const MEBIBYTE_IN_MEGABYTES = 1.048576;

function option(name, fallback) {
  const at = process.argv.indexOf(`--${name}`);
  return at === -1 ? fallback : Number(process.argv[at + 1]);
}

// The native rows of `zarn bench`, MB/s by label: the engine call, the
// derivation alone and both.
const NATIVE_ROWS = {
  'engine, all sections': 'native, engine call (zarn bench)',
  'derive alone (zarn_play)': 'native, derive (zarn bench)',
  'engine, all sections, then derive': 'native, engine call + derive (zarn bench)',
};

function nativeRows(tool, folder, rounds) {
  const report = execFileSync(tool, ['bench', '--rounds', String(rounds), folder]).toString();
  const lines = report.split('\n');
  return Object.entries(NATIVE_ROWS).map(([label, name]) => {
    // A row is its whole label, then MiB/s, ns/line and the ratio to the engine.
    const row = lines.map((line) => line.match(/^(.*?)\s+([\d.]+)\s+[\d.]+\s+[\d.]+$/)).find((match) => match?.[1] === label);
    if (!row) throw new Error(`no "${label}" row in zarn bench's report:\n${report}`);
    return [name, Number(row[2]) * MEBIBYTE_IN_MEGABYTES, 'MB/s'];
  });
}

const tool = findTool();
if (!tool) throw new Error('the native zarn tool is not built (build/native/tools/zarn); name it with ZARN_TOOL=...');
const rounds = option('rounds', 7);
const [folder, cleanup] = temporaryFolder();
try {
  execFileSync(tool, ['bench', '--write-corpus', folder, '--size', String(option('size', 4))]);
  const texts = readdirSync(folder).sort().map((name) => new Uint8Array(readFileSync(join(folder, name))));
  const megabytes = texts.reduce((sum, text) => sum + text.length, 0) / 1e6;
  console.log(`corpus: ${texts.length} texts, ${megabytes.toFixed(2)} MB (zarn bench --write-corpus); best of ${rounds} rounds`);
  console.log(`node ${process.version}\n`);

  const rows = [];
  for (const backend of ['simd128', 'scalar']) rows.push(...measure(await load({ backend }), texts, rounds));
  rows.push(...nativeRows(tool, folder, rounds));
  const native = rows.find(([name]) => name === NATIVE_ROWS['engine, all sections'])[1];
  console.log(formatRows(rows));

  const rate = (name) => rows.find(([row]) => row === name)[1];
  const simd = rate('wasm simd128, engine call');
  console.log(`\nwasm simd128 / native:       ${(simd / native).toFixed(2)}x   (target >= 0.5x)`);
  console.log(`wasm simd128 / wasm scalar:  ${(simd / rate('wasm scalar, engine call')).toFixed(2)}x   (target >= 1.5x)`);
  console.log(`parse() / engine call:       ${rate('wasm simd128, parse() / engine call').toFixed(2)}x   (target >= 0.8x)`);
  console.log(`wasm simd128 derive() / native derive: ${(rate('wasm simd128, derive()') / rate(NATIVE_ROWS['derive alone (zarn_play)'])).toFixed(2)}x`);
} finally {
  cleanup();
}
