// What both entries share: the module's choice, compilation and the engine.
// The entries differ only in how they fetch a module from a URL and what a
// relative `module` string is resolved against (index.mjs for Node,
// browser.mjs for browsers and bundlers).
import { Engine, MODULE_MEMORY_LIMIT } from './engine.mjs';

export { SECTION_FLAGS } from './sections.mjs';
export { RecordArray } from './records.mjs';
export { Beatmap, SETTING_NAMES, SETTING_KINDS, COUNTER_NAMES, ARRAY_NAMES } from './beatmap.mjs';
export { DerivedMap } from './derived.mjs';
export { MAX_SLOTS, MODULE_MEMORY_LIMIT, RETAINED_MEMORY, SLOT_TEXT_LIMIT } from './engine.mjs';

const BACKENDS = ['simd128', 'scalar'];

// A module that uses one SIMD128 instruction: it validates only where the
// WebAssembly 128-bit SIMD instructions are supported.
const SIMD_PROBE = new Uint8Array([
  0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 96, 0, 1, 123, 3, 2, 1, 0, 10, 10, 1, 8, 0, 65, 0, 253, 15, 253, 98, 11,
]);

export function simdSupported() {
  return WebAssembly.validate(SIMD_PROBE);
}

// The module file of a backend inside this package (also exported as
// 'zarn/wasm/zarn-BACKEND.wasm').
export function moduleUrl(backend) {
  return new URL(`../wasm/zarn-${backend}.wasm`, import.meta.url);
}

// The backend a module was built for, from its custom section
// "zarn_backend", or null for a module without one.
export function moduleBackend(module) {
  const [section] = WebAssembly.Module.customSections(module, 'zarn_backend');
  if (!section) return null;
  return new TextDecoder().decode(section).replace(/\0+$/, '');
}

async function compileResponse(response, url) {
  if (!response.ok) throw new Error(`could not fetch ${url}: ${response.status} ${response.statusText}`);
  if (WebAssembly.compileStreaming && response.headers.get('Content-Type')?.startsWith('application/wasm')) {
    return WebAssembly.compileStreaming(response);
  }
  return WebAssembly.compile(await response.arrayBuffer());
}

export async function fetchModule(url) {
  return compileResponse(await fetch(url), url);
}

// Instantiates the engine. Options:
//   backend:       'simd128' or 'scalar' (default: simd128 where supported)
//   module:        the module's bytes, a WebAssembly.Module, a URL, or a
//                  string resolved against `base` (default: the page, or in
//                  Node the working folder), instead of the file in this package
//   maximumMemory: bytes of WebAssembly memory the parses may grow to
//                  (default and most 2 GiB); a text that needs more is refused
// The engine's backend is read from the module itself; a `backend` that
// names another one is refused.
export async function loadWith(host, { backend, module, base, maximumMemory = MODULE_MEMORY_LIMIT } = {}) {
  if (backend !== undefined && !BACKENDS.includes(backend)) {
    throw new RangeError(`unknown backend ${JSON.stringify(backend)}; known: ${BACKENDS.join(', ')}`);
  }
  let compiled;
  if (module instanceof WebAssembly.Module) compiled = module;
  else if (module instanceof URL || typeof module === 'string') compiled = await host.fetchModule(new URL(module, base ?? host.base()));
  else if (module) compiled = await WebAssembly.compile(module);
  else compiled = await host.fetchModule(moduleUrl(backend ?? (simdSupported() ? 'simd128' : 'scalar')));
  const built = moduleBackend(compiled);
  if (backend !== undefined && built !== null && built !== backend) {
    throw new RangeError(`the module given was built for the ${built} backend, not ${backend}`);
  }
  const instance = await WebAssembly.instantiate(compiled, {});
  return new Engine(compiled, instance, built ?? backend ?? 'unknown', maximumMemory);
}
