// Beatmap texts of a given size for the browser test: a header with every
// section, then hit objects (circles with hit samples, Bezier sliders with
// edge sounds, a spinner now and then) every 120 ms. The line of hit object
// i is HIT_OBJECTS_LINE + i.
const HEADER = (title) => [
  'osu file format v14', '', '[General]', 'AudioFilename: audio.mp3', 'Mode: 0', '',
  '[Metadata]', 'Title:Generated', `TitleUnicode:${title}`, 'Artist:zarn test', 'ArtistUnicode:試験の作者',
  'Creator:generator', 'Version:Large', '',
  '[Difficulty]', 'HPDrainRate:5', 'CircleSize:4', 'OverallDifficulty:8', 'ApproachRate:9', 'SliderMultiplier:1.4',
  'SliderTickRate:1', '',
  '[Events]', '2,60000,64000', '',
  '[TimingPoints]', '0,400,4,2,0,60,1,0', '30000,-50,4,2,0,60,0,1', '90000,-100,4,2,0,60,0,0', '',
  '[Colours]', 'Combo1:255,192,92', 'Combo2:96,178,255', 'Combo3:238,102,140', '',
  '[HitObjects]',
];

export const HIT_OBJECTS_LINE = HEADER('').length + 1;

function objectLine(i) {
  const time = 1000 + i * 120;
  const x = 40 + ((i * 97) % 432);
  const y = 40 + ((i * 61) % 304);
  const newCombo = i % 8 === 0 ? 4 : 0;
  if (i % 499 === 498) return `256,192,${time},${8 | newCombo},0,${time + 100},0:0:0:0:`;
  if (i % 5 === 4) {
    const [x1, y1, x2, y2] = [Math.min(500, x + 60), y, Math.min(500, x + 90), Math.min(380, y + 50)];
    return `${x},${y},${time},${2 | newCombo},0,B|${x1}:${y1}|${x2}:${y2},1,110,0|0,0:0|0:0,0:0:0:0:`;
  }
  return `${x},${y},${time},${1 | newCombo},0,0:0:0:0:`;
}

// A map of at least `bytes` bytes; returns [text, number of hit objects].
export function generateMap(bytes, title) {
  const lines = HEADER(title);
  let size = lines.reduce((sum, line) => sum + line.length + 1, 0);
  let count = 0;
  while (size < bytes) {
    const line = objectLine(count++);
    lines.push(line);
    size += line.length + 1;
  }
  return [`${lines.join('\n')}\n`, count];
}
