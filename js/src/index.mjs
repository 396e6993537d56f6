// zarn for Node: module files are read from the file system (file: URLs)
// or fetched; a relative `module` string is resolved against the working
// folder.
//
//   import { load } from 'zarn';
//   const engine = await load();
//   const map = engine.parse(bytes, { sections: ['metadata', 'hitObjects'] });
//   map.title; map.hitObjects.column('time');   // Float64Array
import { readFile } from 'node:fs/promises';
import { fileURLToPath, pathToFileURL } from 'node:url';

import { fetchModule, loadWith } from './load.mjs';
import { diagnosticsEntry } from './problems.mjs';

export * from './load.mjs';
export { Diagnostics, diagnosticModuleUrl } from './problems.mjs';

const host = {
  async fetchModule(url) {
    if (url.protocol !== 'file:') return fetchModule(url);
    return WebAssembly.compile(await readFile(fileURLToPath(url)));
  },
  base: () => pathToFileURL(`${process.cwd()}/`),
};

export function load(options) {
  return loadWith(host, options);
}

// Why lines were rejected and what looks wrong in the map (problems.mjs).
export const { loadDiagnostics, problems } = diagnosticsEntry(host);
