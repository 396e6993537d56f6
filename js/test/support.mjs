// Shared helpers of the package's tests: the repository's texts, `zarn dump`
// of the native build, and a map in the shape of that dump.
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';

export const REPOSITORY = fileURLToPath(new URL('../../', import.meta.url));
export const SAMPLE = join(REPOSITORY, 'samples', 'sample.beatmap');
export const DATA = join(REPOSITORY, 'tests', 'data');

// The native tool: $ZARN_TOOL, or the developer build.
export function findTool() {
  const named = process.env.ZARN_TOOL;
  if (named) {
    if (!existsSync(named)) throw new Error(`ZARN_TOOL=${named} does not exist`);
    return named;
  }
  const built = join(REPOSITORY, 'build', 'native', 'tools', 'zarn');
  return existsSync(built) ? built : null;
}

export const TOOL_MISSING =
  'the native zarn tool is not built: cmake --build build/native --target zarn, or name it with ZARN_TOOL=...';

// `zarn dump` of a file as JSON; `extra` options go before the file
// (['--derived'] adds the map as played).
export function dump(tool, path, flags, extra = []) {
  const out = execFileSync(tool, ['dump', '--compact', ...extra, '--sections', `0x${flags.toString(16)}`, path], {
    maxBuffer: 1 << 28,
  });
  return JSON.parse(out);
}

// A folder of generated texts, removed by the returned cleanup.
export function temporaryFolder() {
  const folder = mkdtempSync(join(tmpdir(), 'zarn-js-'));
  return [folder, () => rmSync(folder, { recursive: true, force: true })];
}

// The seeded corpus of `zarn bench` (mania, storyboards, old versions).
export function writeBenchCorpus(tool, folder) {
  execFileSync(tool, ['bench', '--write-corpus', folder, '--size', '1']);
  return readdirSync(folder).sort().map((name) => join(folder, name));
}

// The irregular maps of the Python binding's generator (blanks around
// numbers, every line end, comments, rejected lines, segmented slider paths,
// invalid UTF-8), one file per seed.
export function writeIrregularMaps(folder, seeds) {
  const script = [
    'import sys',
    `sys.path.insert(0, ${JSON.stringify(join(REPOSITORY, 'python', 'tests'))})`,
    'import mapgen',
    'folder = sys.argv[1]',
    'for seed in map(int, sys.argv[2:]):',
    '    open(f"{folder}/irregular_{seed}.beatmap", "wb").write(mapgen.generate(seed, 150 + 40 * seed))',
  ].join('\n');
  execFileSync('/usr/bin/python3', ['-c', script, folder, ...seeds.map(String)]);
  return seeds.map((seed) => join(folder, `irregular_${seed}.beatmap`));
}

// ------------------------------------------------------------ dump's shape
const snake = (name) => name.replace(/[A-Z]/g, (letter) => `_${letter.toLowerCase()}`);

export function number(value) {
  if (Number.isNaN(value)) return 'nan';
  if (value === Infinity) return 'inf';
  if (value === -Infinity) return '-inf';
  return value;
}

// Texts (null when unset) and flags (booleans) read as the dump prints them.
function value(field) {
  if (typeof field === 'number') return number(field);
  return field;
}

function record(object) {
  const out = {};
  for (const [name, field] of Object.entries(object)) out[snake(name)] = value(field);
  return out;
}

const colour = (word) => `0x${word.toString(16).toUpperCase().padStart(8, '0')}`;

export const ARRAY_NAMES = [
  'breaks', 'comboColours', 'timingPoints', 'hitObjects', 'sliders', 'curveSegments', 'curvePoints',
  'velocityPresets',
];

// The map as `zarn dump` prints it.
export function asDump(map) {
  const out = {};
  for (const [name, field] of Object.entries(map)) {
    if (name === 'text' || ARRAY_NAMES.includes(name)) continue;
    out[snake(name)] = value(field);
  }
  for (const name of ARRAY_NAMES) {
    const records = map[name];
    let elements = records.toArray();
    if (name === 'comboColours') elements = elements.map(colour);
    else if (name === 'velocityPresets') elements = elements.map(number);
    else elements = elements.map(record);
    out[snake(name)] = elements;
    out[`${snake(name)}_count`] = records.length;
  }
  return out;
}

// Settings read in single precision: the dump prints the float's shortest
// digits, the map holds its exact value.
const SINGLE_SETTINGS = ['stack_leniency', 'hp_drain_rate', 'circle_size', 'overall_difficulty', 'approach_rate'];

// Rounds x and y of the dump, and the single-precision settings, to single
// precision, as the records hold them.
export function singlePrecisionFields(dumped) {
  for (const name of SINGLE_SETTINGS) {
    if (typeof dumped[name] === 'number') dumped[name] = Math.fround(dumped[name]);
  }
  for (const name of ['hit_objects', 'curve_points']) {
    for (const element of dumped[name]) {
      for (const axis of ['x', 'y']) {
        if (typeof element[axis] === 'number') element[axis] = Math.fround(element[axis]);
      }
    }
  }
  return dumped;
}
