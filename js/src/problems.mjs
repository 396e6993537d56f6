// Why lines were rejected, and what looks wrong in a map as a whole: zarn
// lint's report of a text, from the diagnostic module
// (wasm/zarn-diagnostic.wasm, js/native/problems.cpp), which is fetched and
// compiled only when first asked for, so that the engine's module stays
// small and a host that never asks never loads it.
//
//   import { problems } from 'zarn';
//   const { findings, suspicious } = await problems(bytes);
//   findings[0];    // { line, column, section, field, kind, reason, text, textLength }
//   suspicious[0];  // { kind, rule, reason, section, firstLine, lastLine, count, rejectedWithin }
//
// The records are those of `zarn lint --format json` for one file, with the
// keys in camel case.
import { RETAINED_MEMORY } from './engine.mjs';
import { SECTION_FLAGS } from './sections.mjs';

const encoder = new TextEncoder();
const decoder = new TextDecoder();

// The module file inside this package (also 'zarn/wasm/zarn-diagnostic.wasm').
export function diagnosticModuleUrl() {
  return new URL('../wasm/zarn-diagnostic.wasm', import.meta.url);
}

// The C library's error printing, which runs only on the way to a trap,
// names a few system functions: here they write nothing and answer "not
// supported" (52).
function systemStubs(module) {
  const imports = {};
  for (const { module: from, name, kind } of WebAssembly.Module.imports(module)) {
    if (kind !== 'function') throw new Error(`the diagnostic module imports ${from}.${name}, a ${kind}, which the package cannot give`);
    (imports[from] ??= {})[name] = () => 52;
  }
  return imports;
}

function textBytes(input) {
  if (typeof input === 'string') return encoder.encode(input);
  if (input instanceof ArrayBuffer) return new Uint8Array(input);
  if (ArrayBuffer.isView(input)) return new Uint8Array(input.buffer, input.byteOffset, input.byteLength);
  throw new TypeError('problems takes a string, a typed array, a DataView or an ArrayBuffer');
}

const camel = (key) => key.replace(/_([a-z])/g, (_, letter) => letter.toUpperCase());
const camelKeys = (record) => Object.fromEntries(Object.entries(record).map(([key, value]) => [camel(key), value]));

export class Diagnostics {
  constructor(module) {
    this._module = module;
    this._instance = null;
  }

  // { findings, suspicious } of the text (a string or its UTF-8 bytes),
  // every section read.
  problems(input) {
    const bytes = textBytes(input);
    this._instance ??= new WebAssembly.Instance(this._module, systemStubs(this._module));
    const { memory, zarn_problems_allocate: allocate, zarn_problems_free: free, zarn_problems: report } = this._instance.exports;
    try {
      const text = allocate(bytes.length) >>> 0;
      if (text === 0) throw new RangeError(`no memory for a text of ${bytes.length} bytes in the diagnostic module`);
      new Uint8Array(memory.buffer, text, bytes.length).set(bytes);
      const out = report(text, bytes.length, SECTION_FLAGS.all) >>> 0;
      free(text);
      if (out === 0) throw new RangeError(`no memory for the report of a text of ${bytes.length} bytes`);
      const length = new DataView(memory.buffer).getUint32(out, true);
      const words = decoder.decode(new Uint8Array(memory.buffer, out + 4, length));
      free(out);
      const { findings, suspicious } = JSON.parse(words);
      return { findings: findings.map(camelKeys), suspicious: suspicious.map(camelKeys) };
    } catch (error) {
      // A trap (memory exhausted) leaves the instance unusable.
      this._instance = null;
      throw error;
    } finally {
      // Memory only grows: past the engine's limit a fresh instance serves the next text.
      if (this._instance && memory.buffer.byteLength > RETAINED_MEMORY) this._instance = null;
    }
  }
}

// Compiles the module; `module` and `base` as load() takes them.
export async function loadDiagnosticsWith(host, { module, base } = {}) {
  let compiled;
  if (module instanceof WebAssembly.Module) compiled = module;
  else if (module instanceof URL || typeof module === 'string') compiled = await host.fetchModule(new URL(module, base ?? host.base()));
  else if (module) compiled = await WebAssembly.compile(module);
  else compiled = await host.fetchModule(diagnosticModuleUrl());
  return new Diagnostics(compiled);
}

// What an entry exports: loadDiagnostics(options), and problems(text),
// which loads the module once, on its first call.
export function diagnosticsEntry(host) {
  let loading = null;
  return {
    loadDiagnostics: (options) => loadDiagnosticsWith(host, options),
    async problems(input) {
      loading ??= loadDiagnosticsWith(host).catch((error) => {
        loading = null;
        throw error;
      });
      return (await loading).problems(input);
    },
  };
}
