// The viewer page: opens a beatmap file (picked, dropped or the bundled
// sample), has it parsed in a worker (progress, cancel) and plays it: a
// time cursor with play/pause and scrubbing (timeline and keys), the
// playfield drawn at the cursor, details of the object under the pointer,
// the problems and the settings with their source.
import { fieldTransform, objectAt, Playfield } from './playfield.mjs';
import { Scene } from './scene.mjs';
import { formatTime, Timeline } from './timeline.mjs';
import { SINGLE_SETTINGS } from '../js/src/layout.mjs';

const SAMPLE_URL = new URL('../samples/sample.beatmap', import.meta.url);
const element = (id) => document.getElementById(id);

export const plural = (count, one, many) => `${count.toLocaleString('en')} ${count === 1 ? one : many}`;

// ------------------------------------------------------------ the workers
// `worker` keeps the map shown and answers for it (its paths, the balls of
// its sliders, its problems); with no map shown it also parses. A file
// opened while a map is shown is parsed by `parser`, a worker of its own,
// so that the map shown keeps its worker (and its balls) until the new map
// replaces it: a cancelled parse ends the parser alone.
let worker = null;
let parser = null;
let pending = null;
// The number of the map last sent to a worker; a scene carries its own
// (scene.map), and the paths and balls answered for another are dropped.
let mapNumber = 0;

function startWorker() {
  const started = new Worker(new URL('./worker.mjs', import.meta.url), { type: 'module' });
  started.onmessage = ({ data }) => {
    if (data.balls) ballsArrived(data.balls);
    else if ('serial' in data) problemsArrived(data);
    else if ('paths' in data || 'pathsError' in data) pathsArrived(data);
    else pending?.(data);
  };
  started.onerror = (event) => pending?.({ error: event.message || 'the parsing worker failed' });
  return started;
}

// The parser's map is the one shown from now on: its worker replaces the
// one of the map shown before.
function adoptParser() {
  if (!parser) return;
  worker?.terminate();
  worker = parser;
  parser = null;
  // A question about the balls went with the last worker.
  balls.asked = null;
}

// Parses `source` ({ file } or { bytes, name }) in a worker; resolves to
// the scene data, or null when cancelled.
function parseInWorker(source, onProgress) {
  let target;
  if (player.scene) target = parser = startWorker();
  else target = worker ??= startWorker();
  mapNumber += 1;
  return new Promise((resolve, reject) => {
    pending = (data) => {
      if (data.progress) return onProgress(data.progress);
      pending = null;
      if (data.cancelled) resolve(null);
      else if (data.error) reject(new Error(data.error));
      else resolve(data.scene);
    };
    target.postMessage({ ...source, map: mapNumber }, source.bytes ? [source.bytes.buffer] : []);
  });
}

// Ends the worker that parses (a new one serves what comes next): the
// parser, or with no map shown the worker itself.
function endParsing() {
  if (parser) {
    parser.terminate();
    parser = null;
    return;
  }
  worker?.terminate();
  worker = null;
  balls.asked = null;
}

// Stops the parse at once: the worker that parses is ended; the map shown
// keeps its worker, its paths and its balls.
function cancel() {
  if (!pending) return;
  endParsing();
  const settle = pending;
  settle({ cancelled: true });
  showLoading(false);
  setStatus('Cancelled.');
}

// ------------------------------------------------------------ status
function setStatus(message) {
  element('status').textContent = message;
}

function showError(message) {
  element('error').textContent = message;
  element('error').hidden = false;
  element('map').hidden = true;
}

function showLoading(on) {
  element('loading').hidden = !on;
  if (on) element('progress').removeAttribute('value');
}

function showProgress({ phase, done, total }) {
  const progress = element('progress');
  if (phase === 'reading') progress.value = total > 0 ? done / total : 1;
  else progress.removeAttribute('value');
  const megabytes = (bytes) => (bytes / 1e6).toFixed(1);
  const words = { reading: `Reading: ${megabytes(done)} of ${megabytes(total)} MB…`, parsing: `Parsing ${megabytes(total)} MB…`,
    deriving: `Deriving the map as played from ${megabytes(total)} MB…` };
  setStatus(words[phase]);
}

// ------------------------------------------------------------ the player
const playfield = new Playfield(element('playfield'));
const timeline = new Timeline(element('timeline'));
const player = { scene: null, time: 0, playing: false, last: 0, visible: [], hovered: -1, pinned: -1, pathsPending: false };

// The slider balls, asked of the worker (the package's positionAt on the
// map it keeps) for the sliders drawn: at most one question in flight, the
// latest answer drawn until the next comes, the page never waiting.
// asked: the question in flight ({ time, key }) or null; answer: the latest
// ({ time, key, at: index -> [x, y] }); waiters: the test's ballAt.
const balls = { asked: null, answer: null, waiters: [] };
const ballsKey = (time, indices) => `${time}:${indices.join(',')}`;

function askBalls(time, indices) {
  if (balls.asked || indices.length === 0 || !worker) return;
  const key = ballsKey(time, indices);
  if (balls.answer?.key === key) return;
  balls.asked = { time, key };
  worker.postMessage({ balls: { map: player.scene.map, time, indices: Int32Array.from(indices) } });
}

function ballsArrived({ map, time, indices, xy }) {
  balls.asked = null;
  if (map === player.scene?.map) {
    const at = new Map();
    for (let k = 0; k < indices.length; ++k) if (!Number.isNaN(xy[2 * k])) at.set(indices[k], [xy[2 * k], xy[2 * k + 1]]);
    balls.answer = { time, key: ballsKey(time, [...indices]), at };
  }
  requestDraw();
}

function setTime(time) {
  if (!player.scene) return;
  player.time = Math.min(player.scene.end, Math.max(0, time));
  requestDraw();
}

let drawRequested = false;
function requestDraw() {
  if (drawRequested) return;
  drawRequested = true;
  requestAnimationFrame(frame);
}

function frame(now) {
  drawRequested = false;
  if (player.playing) {
    player.time += now - player.last;
    player.last = now;
    if (player.time >= player.scene.end) {
      player.time = player.scene.end;
      setPlaying(false);
    }
  }
  draw();
  if (player.playing) requestDraw();
}

function draw() {
  const { scene, time } = player;
  if (!scene) return;
  const shown = player.pinned >= 0 ? player.pinned : player.hovered;
  player.visible = scene.visibleAt(time);
  // The balls of the latest answer, for the sliders that have one now.
  const wanted = scene.ballsAt(player.visible, time);
  const drawn = new Map();
  for (const index of wanted) if (balls.answer?.at.has(index)) drawn.set(index, balls.answer.at.get(index));
  playfield.draw(time, player.visible, drawn, shown);
  askBalls(time, wanted);
  // Drawn for this very time (no ball wanted, or the answer for it).
  if (!player.pathsPending && (wanted.length === 0 || balls.answer?.key === ballsKey(time, wanted))) {
    const ready = balls.waiters.filter((waiter) => waiter.time === time);
    balls.waiters = balls.waiters.filter((waiter) => waiter.time !== time);
    for (const waiter of ready) waiter.resolve(drawn);
  }
  timeline.draw(time);
  element('time-label').textContent = formatTime(time);
  const slider = element('timeline');
  slider.setAttribute('aria-valuenow', String(Math.round(time)));
  slider.setAttribute('aria-valuetext', formatTime(time));
  element('playfield').setAttribute('aria-label',
    `The playfield at ${formatTime(time)}: ${plural(player.visible.length, 'object', 'objects')} shown`);
}

function setPlaying(on) {
  if (!player.scene) return;
  if (on && player.time >= player.scene.end) player.time = 0;
  player.playing = on;
  player.last = performance.now();
  element('play-button').textContent = on ? 'Pause' : 'Play';
  element('play-button').setAttribute('aria-pressed', String(on));
  requestDraw();
}

// Keys of the player, anywhere on the page but in a control that takes
// them itself (a button takes Space and Enter).
function playerKey(event) {
  if (!player.scene || event.altKey || event.ctrlKey || event.metaKey) return;
  const onButton = event.target instanceof HTMLButtonElement || event.target.tagName === 'SUMMARY';
  const step = event.shiftKey ? 10000 : 1000;
  const actions = {
    ' ': () => !onButton && setPlaying(!player.playing),
    k: () => setPlaying(!player.playing),
    ArrowLeft: () => setTime(player.time - step),
    ArrowRight: () => setTime(player.time + step),
    ArrowDown: () => setTime(player.time - step),
    ArrowUp: () => setTime(player.time + step),
    PageDown: () => setTime(player.time - 10 * step),
    PageUp: () => setTime(player.time + 10 * step),
    Home: () => setTime(0),
    End: () => setTime(player.scene.end),
  };
  const action = actions[event.key];
  if (!action || (onButton && event.key === ' ')) return;
  if (event.key.startsWith('Arrow') && event.target !== element('timeline') && event.target !== document.body) return;
  event.preventDefault();
  action();
}

// ------------------------------------------------------------ details
const SINGLE_PRECISION = new Set(SINGLE_SETTINGS);

// Settings the engine reads at single precision and widens are shown by the
// shortest text that reads back to the same float ("0.6", not 0.60000002).
function shortestSingle(value) {
  if (Math.fround(value) !== value || !Number.isFinite(value)) return String(value);
  for (let digits = 1; digits < 9; ++digits) {
    const text = Number(value.toPrecision(digits));
    if (Math.fround(text) === value) return String(text);
  }
  return String(Number(value.toPrecision(9)));
}

function valueText(name, value) {
  if (value === null) return '—';
  if (typeof value === 'number' && SINGLE_PRECISION.has(name)) return shortestSingle(value);
  return String(value);
}

function lineText(line) {
  if (line > 0) return String(line);
  if (line < 0) return `about ${-line}`;
  return 'unknown';
}

function showDetails(index) {
  const list = element('details-fields');
  list.replaceChildren();
  element('details-hint').hidden = index >= 0;
  if (index < 0) return;
  const { scene } = player;
  const object = scene.hitObjects.get(index);
  const { derived } = scene;
  const colour = derived.colourIndex[index];
  // The map as played first (the derived values), then the record's fields.
  const rows = [
    ['object', `${(index + 1).toLocaleString('en')} of ${scene.objectCount.toLocaleString('en')}`],
    ['line', lineText(derived.lines[index])],
    ['kind', scene.kindOf(index) ?? 'none'],
    ['end time', String(derived.endTime[index])],
    ['duration', String(derived.duration[index])],
    ['combo', String(derived.combo[index] + 1)],
    ['combo number', String(derived.comboNumber[index])],
    ['colour', colour >= 0 ? `combo colour ${colour + 1}` : 'none in the map'],
    ['bpm', String(Number(derived.bpm[index].toFixed(3)))],
    ...Object.entries(object).map(([name, value]) => [name, valueText(name, value)]),
  ];
  if (object.sliderIndex >= 0) {
    const slider = scene.sliders.get(object.sliderIndex);
    rows.push(['curve', `${slider.curveType}, ${plural(slider.pointCount, 'point', 'points')}`],
      ['slides', String(slider.slides)], ['length', String(slider.length)],
      ['path', plural(scene.pathOf(index).count, 'point as played', 'points as played')]);
  }
  for (const [name, value] of rows) {
    const term = document.createElement('dt');
    term.textContent = name;
    const description = document.createElement('dd');
    description.textContent = value;
    list.append(term, description);
  }
}

function pointerMove(event) {
  const index = objectAt(element('playfield'), player.scene, player.visible, event.clientX, event.clientY);
  if (index === player.hovered) return;
  player.hovered = index;
  if (player.pinned < 0) showDetails(index);
  requestDraw();
}

function pointerClick(event) {
  const index = objectAt(element('playfield'), player.scene, player.visible, event.clientX, event.clientY);
  player.pinned = index === player.pinned ? -1 : index;
  showDetails(player.pinned >= 0 ? player.pinned : player.hovered);
  requestDraw();
}

// ------------------------------------------------------------ the map
function objectSummary({ objectCount, kinds }) {
  const parts = [plural(kinds.circles, 'circle', 'circles'), plural(kinds.sliders, 'slider', 'sliders'),
    plural(kinds.spinners, 'spinner', 'spinners')];
  if (kinds.others > 0) parts.push(plural(kinds.others, 'other', 'others'));
  return `${plural(objectCount, 'hit object', 'hit objects')} (${parts.join(', ')})`;
}

function fillSettings(scene) {
  const body = element('settings').tBodies[0];
  body.replaceChildren();
  const add = (name, value, source) => {
    const row = body.insertRow();
    if (source === 'default') row.className = 'default';
    row.insertCell().textContent = name;
    row.insertCell().textContent = value;
    row.insertCell().textContent = source === 'default' ? 'default' : 'the text';
  };
  for (const { name, value, source } of scene.settings) add(name, source === 'default' ? `${valueText(name, value)} (absent or rejected)` : valueText(name, value), source);
  const colours = scene.comboColours.toArray().map((word) => `#${word.toString(16).padStart(6, '0')}`);
  add('comboColours', colours.join(', ') || '—', colours.length ? 'text' : 'default');
}

// ------------------------------------------------------------ problems
// The counts come with the map; the reasons and the suspicious findings
// (zarn lint's report, from the package's diagnostic module in the worker)
// are asked for when the panel is first opened for a map. Each finding
// about a line jumps the cursor to the first object at or below that line.
// state: 'none' (not asked for this map), 'asked' or 'shown'.
const problemsPanel = { serial: 0, state: 'none' };

function fillProblems(scene) {
  const count = scene.droppedRecords;
  problemsPanel.serial += 1;
  problemsPanel.state = 'none';
  element('problems-heading').textContent = `Problems: ${plural(count, 'rejected line or value', 'rejected lines and values')}`;
  element('problems-text').textContent = count === 0
    ? 'The engine rejected nothing in this text.'
    : `The engine skipped ${plural(count, 'line or value', 'lines or values')} it could not read.`;
  for (const id of ['rejected', 'suspicious']) {
    element(`${id}-list`).replaceChildren();
    element(`${id}-heading`).hidden = true;
  }
  if (element('problems').open) askProblems();
}

function askProblems() {
  if (!player.scene || problemsPanel.state !== 'none') return;
  problemsPanel.state = 'asked';
  element('problems-text').textContent = 'Finding the reasons and the suspicious findings…';
  worker ??= startWorker();
  worker.postMessage({ problemsOf: player.scene.text, serial: problemsPanel.serial });
}

// One finding: its line (a button to its time where one is known), the
// section and field at fault, the reason and the line's text.
function problemItem({ line, section, field, reason, text }, time) {
  const item = document.createElement('li');
  const place = line ? `line ${line.toLocaleString('en')}` : 'the map';
  if (time === null || time === undefined) {
    const label = document.createElement('span');
    label.className = 'place';
    label.textContent = place;
    item.append(label);
  } else {
    const jump = document.createElement('button');
    jump.type = 'button';
    jump.className = 'jump';
    jump.textContent = `${place} → ${formatTime(time)}`;
    jump.setAttribute('aria-label', `${place}: move the cursor to ${formatTime(time)}`);
    jump.addEventListener('click', () => setTime(time));
    item.append(jump);
  }
  const where = [section, field].filter(Boolean).join(', ');
  item.append(`${where ? ` (${where})` : ''}: ${reason}`);
  if (text) {
    const code = document.createElement('code');
    code.textContent = text;
    item.append(code);
  }
  return item;
}

function listProblems(id, records, total, toItem) {
  const list = element(`${id}-list`);
  list.replaceChildren(...records.map(toItem));
  if (total > records.length) {
    const more = document.createElement('li');
    more.textContent = `and ${plural(total - records.length, 'more', 'more')} (zarn lint lists every one)`;
    list.append(more);
  }
  element(`${id}-heading`).hidden = total === 0;
}

function problemsArrived({ serial, problems, problemsError }) {
  if (serial !== problemsPanel.serial || !player.scene) return;  // for a map no longer shown
  problemsPanel.state = 'shown';
  if (problemsError) {
    element('problems-text').textContent = `The reasons could not be found: ${problemsError}`;
    return;
  }
  const { scene } = player;
  const timeOf = (line) => (line ? scene.timeAtLine(line) : null);
  listProblems('rejected', problems.findings, problems.rejected, (finding) => problemItem(finding, timeOf(finding.line)));
  listProblems('suspicious', problems.suspicious, problems.suspiciousCount,
    ({ firstLine, reason }) => problemItem({ line: firstLine, reason }, timeOf(firstLine)));
  element('problems-heading').textContent =
    `Problems: ${plural(problems.rejected, 'rejected line or value', 'rejected lines and values')}, ` +
    `${plural(problems.suspiciousCount, 'suspicious finding', 'suspicious findings')}`;
  element('problems-text').textContent = problems.rejected + problems.suspiciousCount === 0
    ? 'Nothing rejected, nothing suspicious.'
    : 'The reasons are those of zarn lint. A finding about a line moves the cursor to the first object at or below it.';
}

function show(scene) {
  player.scene = scene;
  player.pathsPending = true;
  balls.answer = null;
  player.time = 0;
  player.hovered = -1;
  player.pinned = -1;
  setPlaying(false);
  element('error').hidden = true;
  element('map').hidden = false;
  const setting = (name) => scene.settingsByName[name]?.value;
  const title = [setting('artistUnicode') || setting('artist'), setting('titleUnicode') || setting('title')].filter(Boolean).join(' – ') || scene.name;
  const version = setting('version');
  const creator = setting('creator');
  element('map-title').textContent = `${title}${version ? ` [${version}]` : ''}${creator ? ` by ${creator}` : ''}`;
  element('object-count').textContent = objectSummary(scene);
  element('timing-count').textContent =
    `${plural(scene.timingPoints.length, 'timing point', 'timing points')}, ${plural(scene.breaks.length, 'break', 'breaks')}`;
  element('rejected-count').textContent = plural(scene.droppedRecords, 'rejected line or value', 'rejected lines and values');
  element('timeline').setAttribute('aria-valuemax', String(Math.round(scene.end)));
  playfield.show(scene);
  timeline.show(scene);
  fillSettings(scene);
  fillProblems(scene);
  showDetails(-1);
  // Start where the first object comes into view.
  player.time = scene.objectCount > 0 ? Math.max(0, scene.sortedTimes[0] - scene.preempt / 3) : 0;
  draw();
}

// The paths of the map shown, derived after its first drawing.
function pathsArrived({ map, paths, pathsMs, pathsError }) {
  if (map !== player.scene?.map) return;
  player.pathsPending = false;
  if (pathsError) {
    setStatus(`${element('status').textContent} The slider paths could not be derived: ${pathsError}`);
    return;
  }
  player.scene.setPaths(paths);
  const drawnAfter = performance.now() - player.openedAt;
  document.body.dataset.pathsDrawnMs = drawnAfter.toFixed(0);
  setStatus(`${element('status').textContent} Slider paths derived in ${pathsMs.toFixed(0)} ms, drawn after ${drawnAfter.toFixed(0)} ms.`);
  showDetails(player.pinned >= 0 ? player.pinned : player.hovered);
  requestDraw();
}

async function open(source, name) {
  const started = performance.now();
  player.openedAt = started;
  if (pending) cancel();
  setStatus('');
  element('error').hidden = true;
  delete document.body.dataset.firstDrawMs;
  delete document.body.dataset.pathsDrawnMs;
  showLoading(true);
  let data;
  try {
    data = await parseInWorker(source, showProgress);
    if (data) adoptParser();
  } catch (error) {
    adoptParser();
    showLoading(false);
    setStatus('');
    return showError(`${name} could not be parsed: ${error.message}`);
  }
  showLoading(false);
  if (!data) return;
  // Why the bytes are not a beatmap, in the words of zarn check (the
  // module's shared rules, asked in the worker). The engine never fails: a
  // text it cannot read gives an empty map.
  if (data.notBeatmap) {
    setStatus('');
    return showError(`${name}: not a beatmap: ${data.notBeatmap}`);
  }
  show(new Scene(data, name));
  // The paths once this drawing is on the screen: their derivation in the
  // worker would take a core from it.
  requestAnimationFrame(() => setTimeout(() => worker?.postMessage({ pathsOf: data.map })));
  const firstDraw = performance.now() - started;
  document.body.dataset.firstDrawMs = firstDraw.toFixed(0);
  setStatus(`${name}: ${sizeText(data.size)} parsed by the ${data.backend} engine in ` +
    `${data.parseMs.toFixed(0)} ms, derived without the slider paths in ${data.deriveMs.toFixed(0)} ms ` +
    `(${data.preparedMs.toFixed(0)} ms with what the drawing needs); ` +
    `first drawn after ${firstDraw.toFixed(0)} ms.`);
}

const sizeText = (bytes) => (bytes < 1e6 ? `${(bytes / 1e3).toFixed(1)} kB` : `${(bytes / 1e6).toFixed(2)} MB`);

async function openSample() {
  try {
    const response = await fetch(SAMPLE_URL);
    if (!response.ok) throw new Error(`${response.status} ${response.statusText}`);
    await open({ bytes: new Uint8Array(await response.arrayBuffer()) }, 'the bundled sample');
  } catch (error) {
    showError(`The bundled sample could not be fetched: ${error.message}`);
  }
}

// ------------------------------------------------------------ wiring
function scrubbing(canvas) {
  let dragging = false;
  canvas.addEventListener('pointerdown', (event) => {
    dragging = true;
    canvas.setPointerCapture(event.pointerId);
    setTime(timeline.timeAt(event.clientX));
  });
  canvas.addEventListener('pointermove', (event) => dragging && setTime(timeline.timeAt(event.clientX)));
  canvas.addEventListener('pointerup', () => { dragging = false; });
}

function wire() {
  element('open-button').addEventListener('click', () => element('file-input').click());
  element('file-input').addEventListener('change', (event) => {
    const [file] = event.target.files;
    if (file) open({ file }, file.name);
    event.target.value = '';
  });
  element('sample-button').addEventListener('click', openSample);
  element('cancel-button').addEventListener('click', cancel);
  element('play-button').addEventListener('click', () => setPlaying(!player.playing));
  element('problems').addEventListener('toggle', () => element('problems').open && askProblems());
  document.addEventListener('keydown', playerKey);
  scrubbing(element('timeline'));
  element('playfield').addEventListener('pointermove', pointerMove);
  element('playfield').addEventListener('click', pointerClick);
  document.addEventListener('dragover', (event) => {
    event.preventDefault();
    document.body.classList.add('dragging');
  });
  document.addEventListener('dragleave', () => document.body.classList.remove('dragging'));
  document.addEventListener('drop', (event) => {
    event.preventDefault();
    document.body.classList.remove('dragging');
    const [file] = event.dataTransfer.files;
    if (file) open({ file }, file.name);
  });
}

// What the browser test asks of the page: where the drawn objects lie on
// the screen, and the time at the cursor.
window.zarnViewer = {
  get time() {
    return player.time;
  },
  // Moves the cursor to `time` and resolves, once that time is drawn with
  // the paths and the worker's answer, to where slider `index`'s ball was
  // drawn ([x, y]), or null when none was.
  ballAt(index, time) {
    return new Promise((resolve) => {
      setTime(time);
      balls.waiters.push({ time: player.time, resolve: (drawn) => resolve(drawn.get(index) ?? null) });
    });
  },
  visibleObjects() {
    const canvas = element('playfield');
    const box = canvas.getBoundingClientRect();
    const { scale, left, top } = fieldTransform(canvas);
    const ratio = box.width / canvas.width;
    return player.visible.filter((index) => !player.scene.isSpinner(index)).map((index) => {
      const object = player.scene.hitObjects.get(index);
      return { index, time: object.time, clientX: box.left + (left + object.x * scale) * ratio, clientY: box.top + (top + object.y * scale) * ratio };
    });
  },
};

wire();
worker = startWorker();
setStatus('Open a beatmap file.');
document.body.dataset.ready = 'true';
