// The measurements of the package's speed, shared by the Node run
// (bench.mjs) and the browser run (web/test): on one corpus,
//   - the engine call alone (text already in the module's memory, result
//     record armed), MB/s;
//   - the package's whole parse() (copy in, call, map), each map released
//     when done with (map.release()), as a loop over many texts uses the
//     engine: the next parse runs in the slot the last one gave back, MB/s;
//   - parse() of maps that are dropped without release(): the slots stay
//     taken until the maps are collected, which a synchronous loop never
//     lets happen, so past MAX_SLOTS maps the parses are copied out, MB/s;
//   - column reads: four hit-object columns of every map, M values/s;
//   - object iteration: for...of over every map's hit objects, M objects/s;
//   - derive(): the map as played of every parsed map (laid out in the
//     module, derived, copied out), MB of text/s;
//   - parse() + derive(): both, as a caller that wants the map as played
//     pays them, MB/s.
// MB is 10^6 bytes. The best of `rounds` rounds counts; a round repeats the
// pass until it has run for 0.1 s, as `zarn bench` does. The rounds of the
// engine call and of parse() are taken in turn.
import { RecordArray } from '../src/browser.mjs';

const MIN_ROUND_SECONDS = 0.1;

// The seconds of one pass in one round.
function roundPassSeconds(pass) {
  let total = 0;
  let passes = 0;
  do {
    total += pass();
    ++passes;
  } while (total < MIN_ROUND_SECONDS);
  return total / passes;
}

function bestPassSeconds(rounds, pass) {
  return bestPassesSeconds(rounds, [pass])[0];
}

// The best pass of each of `passes`, their rounds taken in turn, so that a
// machine busy for a while slows them alike and their ratio holds.
function bestPassesSeconds(rounds, passes) {
  const fastest = passes.map(() => Infinity);
  for (let round = 0; round < rounds; ++round) {
    passes.forEach((pass, i) => {
      fastest[i] = Math.min(fastest[i], roundPassSeconds(pass));
    });
  }
  return fastest;
}

const seconds = (start) => (performance.now() - start) / 1000;

function engineCallPass(engine, texts) {
  let total = 0;
  for (const text of texts) {
    const [plan] = engine._plan(text);
    const start = performance.now();
    engine._run(plan, null);
    total += seconds(start);
  }
  return total;
}

function parsePass(engine, texts) {
  const start = performance.now();
  for (const text of texts) engine.parse(text).release();
  return seconds(start);
}

function droppedParsePass(engine, texts) {
  const start = performance.now();
  for (const text of texts) engine.parse(text);
  return seconds(start);
}

// The map as played of every map, derived afresh (map.derived() keeps its
// first result).
function derivePass(engine, maps) {
  const start = performance.now();
  for (const map of maps) engine._derive(map);
  return seconds(start);
}

function parseDerivePass(engine, texts) {
  const start = performance.now();
  for (const text of texts) engine.parse(text).derived();
  return seconds(start);
}

// Fresh views over the parsed records, so that no column is cached; hit
// objects read with their kind, as the map's own views give them.
const freshObjects = (maps, engine) =>
  maps.map((map) => RecordArray.fromState(map.hitObjects.state, map.text, (type) => engine.objectKind(type)));

function columnPass(maps, engine) {
  const views = freshObjects(maps, engine);
  let sink = 0;
  const start = performance.now();
  for (const objects of views) {
    for (const name of ['time', 'x', 'y', 'type']) sink += objects.column(name).length;
  }
  const took = seconds(start);
  if (sink < 0) throw new Error('unreachable');
  return took;
}

function iterationPass(maps, engine) {
  const views = freshObjects(maps, engine);
  let sink = 0;
  const start = performance.now();
  for (const objects of views) for (const object of objects) sink += object.x;
  const took = seconds(start);
  if (Number.isNaN(sink)) return took;
  return took;
}

// [label, value, unit] rows for one engine over `texts` (Uint8Arrays).
export function measure(engine, texts, rounds) {
  const megabytes = texts.reduce((sum, text) => sum + text.length, 0) / 1e6;
  engineCallPass(engine, texts); // the memory grows once, outside the rounds
  const [call, parse] = bestPassesSeconds(rounds, [() => engineCallPass(engine, texts), () => parsePass(engine, texts)])
    .map((seconds) => megabytes / seconds);
  const dropped = megabytes / bestPassSeconds(rounds, () => droppedParsePass(engine, texts));
  // The maps the reads and derive() work on, kept to the end: they own
  // their bytes, as maps kept long should (map.own()).
  const maps = texts.map((text) => engine.parse(text).own());
  const objects = maps.reduce((sum, map) => sum + map.hitObjects.length, 0);
  const name = `wasm ${engine.backend}`;
  return [
    [`${name}, engine call`, call, 'MB/s'],
    [`${name}, parse()`, parse, 'MB/s'],
    [`${name}, parse() / engine call`, parse / call, 'x'],
    [`${name}, parse(), maps dropped unreleased`, dropped, 'MB/s'],
    [`${name}, column reads (4 of hit objects)`, (4 * objects) / 1e6 / bestPassSeconds(rounds, () => columnPass(maps, engine)), 'M values/s'],
    [`${name}, object iteration (hit objects)`, objects / 1e6 / bestPassSeconds(rounds, () => iterationPass(maps, engine)), 'M objects/s'],
    [`${name}, derive()`, megabytes / bestPassSeconds(rounds, () => derivePass(engine, maps)), 'MB/s'],
    [`${name}, parse() + derive()`, megabytes / bestPassSeconds(rounds, () => parseDerivePass(engine, texts)), 'MB/s'],
  ];
}

export function formatRows(rows) {
  return rows.map(([label, value, unit]) => `${label.padEnd(48)} ${value.toFixed(unit === 'x' ? 2 : 1).padStart(9)} ${unit}`).join('\n');
}
