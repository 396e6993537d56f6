// The parse of the viewer, off the page's thread: reads the file (with
// progress), parses it, and works out what the page draws from (the order
// of the objects in time, their combos, their line numbers, the density of
// the timeline), so that the page only draws. Everything goes back as
// transferred buffers, without a copy.
//
// Messages in:  { file }  or  { bytes, name }
// Messages out: { progress: { phase, done, total } }, { scene }, { error }
import { load } from '../js/src/browser.mjs';
import { buildScene } from './scene_data.mjs';

const enginePromise = load();
const READ_STEP = 8 << 20;

async function readWithProgress(file) {
  const out = new Uint8Array(file.size);
  let done = 0;
  for (let at = 0; at < file.size; at += READ_STEP) {
    out.set(new Uint8Array(await file.slice(at, at + READ_STEP).arrayBuffer()), at);
    done = Math.min(file.size, at + READ_STEP);
    postMessage({ progress: { phase: 'reading', done, total: file.size } });
  }
  return out;
}

self.onmessage = async ({ data }) => {
  try {
    const engine = await enginePromise;
    const bytes = data.file ? await readWithProgress(data.file) : data.bytes;
    postMessage({ progress: { phase: 'parsing', done: 0, total: bytes.length } });
    const started = performance.now();
    const { scene, transfer } = buildScene(engine, bytes);
    scene.preparedMs = performance.now() - started;
    scene.backend = engine.backend;
    postMessage({ scene }, transfer);
  } catch (error) {
    postMessage({ error: error.message });
  }
};
