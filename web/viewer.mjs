// The viewer page: reads a beatmap file (opened, dropped or the bundled
// sample), parses it in the page with the engine's WebAssembly module and
// shows the playfield, the timeline, the counts and the settings.
import { load } from '../js/src/index.mjs';
import { drawPlayfield } from './playfield.mjs';
import { drawTimeline } from './timeline.mjs';

const SAMPLE_URL = new URL('../samples/sample.beatmap', import.meta.url);

const element = (id) => document.getElementById(id);
let engine = null;

function showError(message) {
  element('error').textContent = message;
  element('error').hidden = false;
  element('map').hidden = true;
}

function setStatus(message) {
  element('status').textContent = message;
}

// Why the bytes are not a beatmap, or null, by the test of zarn check. The
// engine never fails: a text it cannot read gives an empty map.
const NOT_A_BEATMAP = {
  empty: 'the file is empty',
  notText: 'it is not text (binary data)',
  noHeader: 'it has no format header line, so it is not a beatmap text',
};

function notABeatmap(bytes) {
  return NOT_A_BEATMAP[engine.textKind(bytes)] ?? null;
}

const plural = (count, one, many) => `${count} ${count === 1 ? one : many}`;

function objectSummary(map) {
  const types = map.hitObjects.column('type');
  let sliders = 0, spinners = 0;
  for (const type of types) {
    const kind = engine.objectKind(type);
    if (kind === 'slider') ++sliders;
    else if (kind === 'spinner') ++spinners;
  }
  return `${plural(map.hitObjects.length, 'hit object', 'hit objects')} (${sliders} sliders, ${spinners} spinners)`;
}

// Settings the engine reads at single precision and widens: shown, as zarn
// dump prints them, by the shortest text that reads back to the same float
// ("0.6", not the widened 0.6000000238418579).
const SINGLE_PRECISION = new Set(['stackLeniency', 'hpDrainRate', 'circleSize', 'overallDifficulty', 'approachRate']);

function shortestSingle(value) {
  if (Math.fround(value) !== value || !Number.isFinite(value)) return String(value);
  for (let digits = 1; digits < 9; ++digits) {
    const text = Number(value.toPrecision(digits));
    if (Math.fround(text) === value) return String(text);
  }
  return String(Number(value.toPrecision(9)));
}

function settingText(name, value) {
  if (value === null) return '—';
  return SINGLE_PRECISION.has(name) ? shortestSingle(value) : String(value);
}

function fillSettings(map) {
  const body = element('settings').tBodies[0];
  body.replaceChildren();
  for (const [name, value] of Object.entries(map)) {
    if (typeof value === 'object' && value !== null) continue; // the record arrays and the text
    const row = body.insertRow();
    row.insertCell().textContent = name;
    row.insertCell().textContent = settingText(name, value);
  }
  for (const name of ['comboColours', 'velocityPresets']) {
    const row = body.insertRow();
    row.insertCell().textContent = name;
    row.insertCell().textContent = map[name].toArray().map((value) =>
      name === 'comboColours' ? `#${value.toString(16).padStart(6, '0')}` : String(value)).join(', ') || '—';
  }
}

function show(map, name) {
  element('error').hidden = true;
  element('map').hidden = false;
  const title = [map.artist, map.title].filter(Boolean).join(' – ') || name;
  element('map-title').textContent = `${title}${map.version ? ` [${map.version}]` : ''}${map.creator ? ` by ${map.creator}` : ''}`;
  element('object-count').textContent = objectSummary(map);
  element('timing-count').textContent = `${plural(map.timingPoints.length, 'timing point', 'timing points')}, ${plural(map.breaks.length, 'break', 'breaks')}`;
  // Per-line reasons need the lint, which this page does not carry yet.
  element('rejected-count').textContent = `${plural(map.droppedRecords, 'rejected line or value', 'rejected lines and values')}`;
  drawPlayfield(element('playfield'), map);
  drawTimeline(element('timeline'), map);
  fillSettings(map);
}

function open(bytes, name) {
  if (!engine) return showError('The engine is not loaded.');
  let map;
  try {
    map = engine.parse(bytes);
  } catch (error) {
    return showError(`${name} could not be parsed: ${error.message}`);
  }
  const problem = notABeatmap(bytes);
  if (problem) return showError(`${name} is not a beatmap: ${problem}.`);
  setStatus(`${name}: ${(bytes.length / 1024).toFixed(1)} KiB parsed by the ${engine.backend} engine.`);
  show(map, name);
}

async function openFile(file) {
  try {
    open(new Uint8Array(await file.arrayBuffer()), file.name);
  } catch (error) {
    showError(`${file.name} could not be read: ${error.message}`);
  }
}

async function openSample() {
  try {
    const response = await fetch(SAMPLE_URL);
    if (!response.ok) throw new Error(`${response.status} ${response.statusText}`);
    open(new Uint8Array(await response.arrayBuffer()), 'the bundled sample');
  } catch (error) {
    showError(`The bundled sample could not be fetched: ${error.message}`);
  }
}

function wire() {
  element('file-input').addEventListener('change', (event) => {
    const [file] = event.target.files;
    if (file) openFile(file);
    event.target.value = '';
  });
  element('sample-button').addEventListener('click', openSample);
  document.addEventListener('dragover', (event) => {
    event.preventDefault();
    document.body.classList.add('dragging');
  });
  document.addEventListener('dragleave', () => document.body.classList.remove('dragging'));
  document.addEventListener('drop', (event) => {
    event.preventDefault();
    document.body.classList.remove('dragging');
    const [file] = event.dataTransfer.files;
    if (file) openFile(file);
  });
}

wire();
try {
  engine = await load();
  setStatus(`Engine ready (${engine.backend}). Open a beatmap file.`);
  document.body.dataset.ready = 'true';
} catch (error) {
  showError(`The engine could not be loaded: ${error.message}`);
}
