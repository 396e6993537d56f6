// The parse of the viewer, off the page's thread: reads the file (with
// progress), parses it, derives the map as played, and works out the rest
// of what the page draws from (the order of the objects in time, their line
// numbers, the density of the timeline), so that the page only draws. Everything goes back as
// transferred buffers, without a copy.
//
// The problems of a map (zarn lint's report: the reasons for rejected lines
// and the suspicious findings) come from the package's diagnostic module,
// which is fetched only at the first request, when the page's problems
// panel is opened.
//
// Messages in:  { file }  or  { bytes, name }, { problemsOf: text, serial }
// Messages out: { progress: { phase, done, total } }, { scene }, { error },
//               { serial, problems: { findings, rejected, suspicious,
//               suspiciousCount } }, { serial, problemsError }
import { load, problems } from '../js/src/browser.mjs';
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

// zarn lint keeps its list whole; the page lists the first of each kind.
const LISTED = 500;

async function answerProblems(text, serial) {
  try {
    const { findings, suspicious } = await problems(text);
    postMessage({ serial, problems: { findings: findings.slice(0, LISTED), rejected: findings.length,
      suspicious: suspicious.slice(0, LISTED), suspiciousCount: suspicious.length } });
  } catch (error) {
    postMessage({ serial, problemsError: error.message });
  }
}

self.onmessage = async ({ data }) => {
  if (data.problemsOf) return answerProblems(data.problemsOf, data.serial);
  try {
    const engine = await enginePromise;
    const bytes = data.file ? await readWithProgress(data.file) : data.bytes;
    postMessage({ progress: { phase: 'parsing', done: 0, total: bytes.length } });
    const started = performance.now();
    const { scene, transfer } = buildScene(engine, bytes,
      () => postMessage({ progress: { phase: 'deriving', done: 0, total: bytes.length } }));
    scene.preparedMs = performance.now() - started;
    scene.backend = engine.backend;
    postMessage({ scene }, transfer);
  } catch (error) {
    postMessage({ error: error.message });
  }
};
