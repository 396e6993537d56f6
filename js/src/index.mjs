// zarn: the beatmap parsing engine as a WebAssembly module.
//
//   import { load } from 'zarn';
//   const engine = await load();
//   const map = engine.parse(bytes, { sections: ['metadata', 'hitObjects'] });
//   map.title; map.hitObjects.length; map.hitObjects[0].x;
import { Engine, MODULE_MEMORY_LIMIT } from './engine.mjs';

export { SECTION_FLAGS } from './sections.mjs';
export { RecordArray } from './records.mjs';

// A module that uses one SIMD128 instruction: it validates only where the
// WebAssembly 128-bit SIMD instructions are supported.
const SIMD_PROBE = new Uint8Array([
  0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 96, 0, 1, 123, 3, 2, 1, 0, 10, 10, 1, 8, 0, 65, 0, 253, 15, 253, 98, 11,
]);

export function simdSupported() {
  return WebAssembly.validate(SIMD_PROBE);
}

export function moduleUrl(backend) {
  return new URL(`../wasm/zarn-${backend}.wasm`, import.meta.url);
}

async function fetchModule(url) {
  if (url.protocol === 'file:') {
    const [{ readFile }, { fileURLToPath }] = await Promise.all([import('node:fs/promises'), import('node:url')]);
    return WebAssembly.compile(await readFile(fileURLToPath(url)));
  }
  const response = await fetch(url);
  if (!response.ok) throw new Error(`could not fetch ${url}: ${response.status} ${response.statusText}`);
  if (WebAssembly.compileStreaming && response.headers.get('Content-Type') === 'application/wasm') {
    return WebAssembly.compileStreaming(response);
  }
  return WebAssembly.compile(await response.arrayBuffer());
}

// Instantiates the engine. Options:
//   backend:       'simd128' or 'scalar' (default: simd128 where supported)
//   module:        the module's bytes, a WebAssembly.Module or a URL,
//                  instead of the file next to this package
//   maximumMemory: bytes of WebAssembly memory the parses may grow to
//                  (default and most 2 GiB); a text that needs more is refused
export async function load({ backend, module, maximumMemory = MODULE_MEMORY_LIMIT } = {}) {
  const chosen = backend ?? (simdSupported() ? 'simd128' : 'scalar');
  if (chosen !== 'simd128' && chosen !== 'scalar') {
    throw new RangeError(`unknown backend ${JSON.stringify(chosen)}; known: simd128, scalar`);
  }
  let compiled;
  if (module instanceof WebAssembly.Module) compiled = module;
  else if (module instanceof URL || typeof module === 'string') compiled = await fetchModule(new URL(module, import.meta.url));
  else if (module) compiled = await WebAssembly.compile(module);
  else compiled = await fetchModule(moduleUrl(chosen));
  const instance = await WebAssembly.instantiate(compiled, {});
  return new Engine(instance, chosen, maximumMemory);
}
