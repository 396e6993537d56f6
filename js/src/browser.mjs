// zarn for browsers and bundlers: imports nothing from Node. The module
// files are fetched; a relative `module` string is resolved against the
// page (document.baseURI, or the worker's location).
//
//   import { load } from 'zarn';
//   const engine = await load();
//   const map = engine.parse(bytes);
//   map.hitObjects.column('time');   // Float64Array
import { fetchModule, loadWith } from './load.mjs';
import { diagnosticsEntry } from './problems.mjs';

export * from './load.mjs';
export { Diagnostics, diagnosticModuleUrl } from './problems.mjs';

const host = {
  fetchModule,
  base: () => globalThis.document?.baseURI ?? globalThis.location?.href,
};

export function load(options) {
  return loadWith(host, options);
}

// Why lines were rejected and what looks wrong in the map (problems.mjs).
export const { loadDiagnostics, problems } = diagnosticsEntry(host);
