// `npm pack` makes an installable package with both modules inside: the
// tarball is installed into a fresh project, offline, and parses a map there,
// through the import entry and the require entry.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { temporaryFolder } from './support.mjs';

const PACKAGE = fileURLToPath(new URL('..', import.meta.url));
const npm = (args, cwd) => execFileSync('npm', args, { cwd, encoding: 'utf8' });

test('the packed package installs and parses', () => {
  const [folder, cleanup] = temporaryFolder();
  try {
    // The modules are built already (the tests load them); --ignore-scripts
    // keeps prepack from building them again.
    const [packed] = JSON.parse(npm(['pack', '--json', '--ignore-scripts', '--pack-destination', folder], PACKAGE));
    const files = packed.files.map((file) => file.path);
    for (const wanted of ['wasm/zarn-simd128.wasm', 'wasm/zarn-scalar.wasm', 'wasm/zarn-diagnostic.wasm', 'src/index.mjs', 'package.json']) {
      assert.ok(files.includes(wanted), `${wanted} is not in the package: ${files.join(', ')}`);
    }
    assert.ok(!files.some((file) => file.startsWith('test/')), 'the tests are packed');

    const project = join(folder, 'project');
    execFileSync('mkdir', [project]);
    writeFileSync(join(project, 'package.json'), '{"name": "host", "version": "1.0.0", "type": "module"}');
    npm(['install', '--offline', '--no-audit', '--no-fund', join(folder, packed.filename)], project);
    const script = [
      "import { load, problems } from 'zarn';",
      'for (const backend of ["simd128", "scalar"]) {',
      '  const engine = await load({ backend });',
      '  const map = engine.parse(new TextEncoder().encode("osu file format v14\\n[Metadata]\\nTitle:Packed\\n[HitObjects]\\n1,2,3,1,0"));',
      '  console.log(backend, map.title, map.hitObjects.length);',
      '}',
      'const { findings } = await problems("osu file format v14\\n[HitObjects]\\nnot an object");',
      'console.log(findings.map((finding) => `${finding.line} ${finding.field}`).join());',
    ].join('\n');
    const output = execFileSync('node', ['--input-type=module', '-e', script], { cwd: project, encoding: 'utf8' });
    assert.equal(output, 'simd128 Packed 1\nscalar Packed 1\n3 x\n');

    // The require entry, and the modules under their subpath.
    const common = [
      "const zarn = require('zarn');",
      "const wasm = require.resolve('zarn/wasm/zarn-scalar.wasm');",
      'zarn.load({ module: require("fs").readFileSync(wasm) }).then((engine) => {',
      '  const map = engine.parse(new TextEncoder().encode("osu file format v14\\n[HitObjects]\\n1,2,3,1,0"));',
      '  console.log(engine.backend, map.hitObjects.length, wasm.endsWith("wasm/zarn-scalar.wasm"));',
      '});',
    ].join('\n');
    const required = execFileSync('node', ['--input-type=commonjs', '-e', common], { cwd: project, encoding: 'utf8' });
    assert.equal(required, 'scalar 1 true\n');
  } finally {
    cleanup();
  }
});
