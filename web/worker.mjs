// The parse of the viewer, off the page's thread: reads the file (with
// progress), parses it, derives the map as played, and works out the rest
// of what the page draws from (the order of the objects in time, their line
// numbers, the density of the timeline), so that the page only draws.
// Everything goes back as transferred buffers, without a copy (but for a
// text under 1 MiB, whose map is first copied out of the engine's slot
// into buffers of its own: map.own()).
//
// The first drawing needs no slider path: the scene goes with the map
// derived without paths; once the page has drawn it, it asks for the
// paths, and the map is derived in full (from its layout in the module,
// which the first derivation left; nothing else runs there in between).
// The worker keeps that derived map: the page asks it where the balls of
// the sliders it draws are (the package's positionAt, the one rule for it;
// the map and its derived values stay laid out in the module for it, as
// nothing else runs in this engine until the next file).
//
// The problems of a map (zarn lint's report: the reasons for rejected lines
// and the suspicious findings) come from the package's diagnostic module,
// which is fetched only at the first request, when the page's problems
// panel is opened.
//
// Messages in:  { file, map }  or  { bytes, name, map } (map: the page's
//               number for it), { problemsOf: text, serial },
//               { pathsOf: map }, { balls: { map, time, indices } }
// Messages out: { progress: { phase, done, total } }, { scene }, { error },
//               { map, paths: { x, y, first, count }, pathsMs },
//               { serial, problems: { findings, rejected, suspicious,
//               suspiciousCount } }, { serial, problemsError },
//               { balls: { map, time, indices, xy } } (xy: x and y of each
//               ball, NaN where positionAt has none)
import { load, problems } from '../js/src/browser.mjs';
import { buildScene, slidersPaths } from './scene_data.mjs';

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

// The map parsed last, until its paths are asked for: { map: the page's
// number for it, parsed }; then the map shown: { map, played: its derived
// values, with the paths }.
let parsedLast = null;
let shown = null;

function answerPaths(map) {
  if (parsedLast?.map !== map) return;
  const { parsed } = parsedLast;
  parsedLast = null;
  try {
    const { played, paths, pathsMs, transfer } = slidersPaths(parsed);
    shown = { map, played };
    postMessage({ map, paths, pathsMs }, transfer);
  } catch (error) {
    postMessage({ map, pathsError: error.message });
  }
}

function answerBalls({ map, time, indices }) {
  const xy = new Float64Array(2 * indices.length).fill(NaN);
  if (shown?.map === map) {
    try {
      for (let k = 0; k < indices.length; ++k) {
        const position = shown.played.positionAt(indices[k], time);
        if (position) [xy[2 * k], xy[2 * k + 1]] = [position.x, position.y];
      }
    } catch {
      // The map's layout in the module is gone (its records went to the
      // page): no ball, rather than no answer.
      xy.fill(NaN);
    }
  }
  postMessage({ balls: { map, time, indices, xy } }, [xy.buffer, indices.buffer]);
}

self.onmessage = async ({ data }) => {
  if (data.problemsOf) return answerProblems(data.problemsOf, data.serial);
  if (data.balls) return answerBalls(data.balls);
  if (data.pathsOf) return answerPaths(data.pathsOf);
  shown = parsedLast = null;
  try {
    const engine = await enginePromise;
    const bytes = data.file ? await readWithProgress(data.file) : data.bytes;
    postMessage({ progress: { phase: 'parsing', done: 0, total: bytes.length } });
    const started = performance.now();
    const built = buildScene(engine, bytes,
      () => postMessage({ progress: { phase: 'deriving', done: 0, total: bytes.length } }));
    const { scene, transfer } = built;
    parsedLast = { map: data.map, parsed: built.map };
    scene.preparedMs = performance.now() - started;
    scene.backend = engine.backend;
    scene.map = data.map;
    postMessage({ scene }, transfer);
  } catch (error) {
    postMessage({ error: error.message });
  }
};
