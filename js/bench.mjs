// Throughput of the engine in WebAssembly against the native engine, in one
// run on one corpus: the seeded corpus of `zarn bench` (--size MB, default
// 4), parsed with every section by
//   - the SIMD128 module and the scalar module, the engine call alone
//     (text already in the module's memory, result record armed) and the
//     package's whole parse() (copy in, call, copy out, settings decoded);
//   - the native library, measured by `zarn bench` on the same files.
// The best of --rounds rounds (default 7) counts; a round repeats the pass
// for at least 0.1 s, as in `zarn bench`.
//
//   node bench.mjs [--size MB] [--rounds N]      ZARN_TOOL names the native tool
import { execFileSync } from 'node:child_process';
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';

import { load } from './src/index.mjs';
import { findTool, temporaryFolder } from './test/support.mjs';

function option(name, fallback) {
  const at = process.argv.indexOf(`--${name}`);
  return at === -1 ? fallback : Number(process.argv[at + 1]);
}

const ALL_SECTIONS = 0x1fe;

// Seconds of one pass over the corpus in the best round, as `zarn bench`
// times: a round repeats the pass until it has run for 0.1 s. `pass`
// returns the seconds it measured.
const MIN_ROUND_SECONDS = 0.1;

function bestPassSeconds(rounds, pass) {
  let fastest = Infinity;
  for (let round = 0; round < rounds; ++round) {
    let total = 0;
    let passes = 0;
    do {
      total += pass();
      ++passes;
    } while (total < MIN_ROUND_SECONDS);
    fastest = Math.min(fastest, total / passes);
  }
  return fastest;
}

const seconds = (start) => Number(process.hrtime.bigint() - start) / 1e9;

function engineCallRound(engine, texts) {
  let total = 0;
  for (const text of texts) {
    const plan = engine._prepare(text, ALL_SECTIONS);
    const start = process.hrtime.bigint();
    engine._run(plan);
    total += seconds(start);
  }
  return total;
}

function parseRound(engine, texts) {
  const start = process.hrtime.bigint();
  for (const text of texts) engine.parse(text);
  return seconds(start);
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
  const texts = readdirSync(folder).sort().map((name) => readFileSync(join(folder, name)));
  const megabytes = texts.reduce((sum, text) => sum + text.length, 0) / 1e6;
  console.log(`corpus: ${texts.length} texts, ${megabytes.toFixed(2)} MB (zarn bench --write-corpus); best of ${rounds} rounds`);
  console.log(`node ${process.version}\n`);

  const rows = [];
  for (const backend of ['simd128', 'scalar']) {
    const engine = await load({ backend });
    engineCallRound(engine, texts); // the memory grows once, outside the rounds
    rows.push([`wasm ${backend}, engine call`, megabytes / bestPassSeconds(rounds, () => engineCallRound(engine, texts))]);
    rows.push([`wasm ${backend}, parse()`, megabytes / bestPassSeconds(rounds, () => parseRound(engine, texts))]);
  }
  const native = nativeMegabytesPerSecond(tool, folder, rounds);
  rows.push(['native, engine call (zarn bench)', native]);

  for (const [name, rate] of rows) console.log(`${name.padEnd(36)} ${rate.toFixed(1).padStart(8)} MB/s`);
  const rate = (name) => rows.find(([row]) => row === name)[1];
  const simd = rate('wasm simd128, engine call');
  console.log(`\nwasm simd128 / native:       ${(simd / native).toFixed(2)}x   (target >= 0.5x)`);
  console.log(`wasm simd128 / wasm scalar:  ${(simd / rate('wasm scalar, engine call')).toFixed(2)}x   (target >= 1.5x)`);
} finally {
  cleanup();
}
