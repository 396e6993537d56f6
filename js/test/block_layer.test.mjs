// The block primitives of each WebAssembly backend against their plain
// definitions (tests/wasm/block_check.cpp, built by scripts/build-wasm.sh
// into build/wasm-BACKEND/zarn-block-check.wasm).
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';

import { REPOSITORY } from './support.mjs';

// Bit i of the check's result: the primitive named here failed.
const primitiveNames = [
  'cmpeq', 'le_u8', 'bor', 'sub8', 'movemask16/movemask_pair', 'all_set', 'shuffle',
  'shuffle_pair', 'reduce_digit_quads', 'load16/store16/splat', 'sixteen_digits_value',
];

for (const backend of ['simd128', 'scalar']) {
  const path = join(REPOSITORY, 'build', `wasm-${backend}`, 'zarn-block-check.wasm');
  test(`${backend} block primitives equal their plain definitions`, { skip: !existsSync(path) && `${path} is not built (scripts/build-wasm.sh)` }, () => {
    const { exports } = new WebAssembly.Instance(new WebAssembly.Module(readFileSync(path)), {});
    const failed = exports.zarn_block_check(20000);
    assert.deepEqual(primitiveNames.filter((_, bit) => failed & (1 << bit)), []);
  });
}
