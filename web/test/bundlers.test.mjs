// The package bundled for a page by Vite and by esbuild, as an application
// would: `zarn` resolved through its exports (the browser entry), the
// module file taken from the `zarn/wasm/...` subpath. Each bundle is served
// and run in Chromium, where it parses a map with both modules.
import assert from 'node:assert/strict';
import { mkdirSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';

import { build as esbuild } from 'esbuild';
import { build as vite } from 'vite';

import { REPOSITORY } from '../../js/test/support.mjs';
import { newPage, startChromium } from './chromium.mjs';

const ROOT = join(REPOSITORY, 'build', 'web', 'bundles');
const MAP = 'osu file format v14\\n[Metadata]\\nTitle:Bundled\\n[HitObjects]\\n1,2,3,1,0\\n4,5,6,1,0';

// The page's script: both modules through the subpath, and for Vite the
// package's own default module as well.
function pageScript(importWasm, withDefault) {
  return [
    "import { load } from 'zarn';",
    ...importWasm,
    'const text = new TextEncoder().encode("' + MAP + '");',
    'const results = [];',
    'for (const module of [simd, scalar]) {',
    '  const engine = await load({ module });',
    '  const map = engine.parse(text);',
    '  results.push(`${engine.backend} ${map.title} ${map.hitObjects.length}`);',
    '}',
    withDefault ? 'results.push(`default ${(await load()).parse(text).hitObjects.length}`);' : '',
    'window.results = results;',
  ].join('\n');
}

// A project folder with the package installed (a link to js/).
function project(name, script) {
  const folder = join(ROOT, name);
  rmSync(folder, { recursive: true, force: true });
  mkdirSync(join(folder, 'node_modules'), { recursive: true });
  symlinkSync(join(REPOSITORY, 'js'), join(folder, 'node_modules', 'zarn'));
  writeFileSync(join(folder, 'main.js'), script);
  writeFileSync(join(folder, 'index.html'),
    '<!doctype html><meta charset="utf-8"><title>bundle</title><link rel="icon" href="data:,"><script type="module" src="./main.js"></script>\n');
  return folder;
}

const BUNDLES = {
  async vite() {
    const folder = project('vite', pageScript([
      "import simd from 'zarn/wasm/zarn-simd128.wasm?url';",
      "import scalar from 'zarn/wasm/zarn-scalar.wasm?url';",
    ], true));
    await vite({ root: folder, base: './', logLevel: 'error', build: { outDir: 'dist', target: 'es2022' } });
    return 'vite/dist/index.html';
  },
  async esbuild() {
    const folder = project('esbuild', pageScript([
      "import simd from 'zarn/wasm/zarn-simd128.wasm';",
      "import scalar from 'zarn/wasm/zarn-scalar.wasm';",
    ], false));
    const result = await esbuild({
      entryPoints: [join(folder, 'main.js')], bundle: true, format: 'esm', platform: 'browser', target: 'es2022',
      outdir: join(folder, 'dist'), loader: { '.wasm': 'file' }, logLevel: 'silent', metafile: true,
    });
    assert.deepEqual(result.errors, []);
    writeFileSync(join(folder, 'dist', 'index.html'),
      '<!doctype html><meta charset="utf-8"><title>bundle</title><link rel="icon" href="data:,"><script type="module" src="./main.js"></script>\n');
    return 'esbuild/dist/index.html';
  },
};

let chromium;
before(async () => {
  chromium = await startChromium();
});
after(async () => {
  await chromium?.close();
});

for (const [name, bundle] of Object.entries(BUNDLES)) {
  test(`a page bundled by ${name} parses with both modules in Chromium`, async () => {
    const path = await bundle();
    const problems = [];
    const page = await newPage(chromium.browser, problems);
    await page.goto(`${chromium.server.url}build/web/bundles/${path}`, { waitUntil: 'load' });
    await page.waitForFunction(() => window.results, { timeout: 20000 });
    const expected = ['simd128 Bundled 2', 'scalar Bundled 2'];
    if (name === 'vite') expected.push('default 2');
    assert.deepEqual(await page.evaluate(() => window.results), expected);
    assert.deepEqual(problems, []);
    await page.close();
  });
}
