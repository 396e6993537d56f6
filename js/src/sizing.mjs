// How many elements each caller array may need for one text, so that the
// arrays take only as much of the module's memory as the text can fill.
//
// Every bound follows from the shortest line that can yield one element:
// a hit object "0,0,0,1,0" (9 bytes and a line end; a slider is a hit
// object), a timing point "0,0" (3 bytes and a line end), a break "2,0,0"
// (5 bytes and a line end; a colour line is longer still), a curve point
// "|0:0" (4 bytes; a segment closes at a point or at the end of its
// slider's line, which is longer still), a velocity preset "0," (2 bytes,
// besides the three defaults). From 1 MiB on, the line ends are counted as
// well: a per-line record needs a line of its own, and lines end at CR, LF
// or CR LF, which bounds those arrays far below the byte counts.
import { SECTION_FLAGS as S } from './sections.mjs';

const COUNT_LINES_FROM = 1 << 20;

function countByte(bytes, value) {
  let count = 0;
  for (let at = bytes.indexOf(value); at !== -1; at = bytes.indexOf(value, at + 1)) ++count;
  return count;
}

// [array name, capacity] of every array the sections in `flags` fill.
export function capacities(flags, bytes) {
  const n = bytes.length;
  const lines = n >= COUNT_LINES_FROM ? countByte(bytes, 10) + countByte(bytes, 13) + 1 : Infinity;
  const perLine = (shortest) => Math.min(lines, Math.floor((n + 1) / shortest) + 1);
  const out = [];
  if (flags & S.editor) out.push(['velocityPresets', Math.floor(n / 2) + 3]);
  if (flags & S.events) out.push(['breaks', perLine(6)]);
  if (flags & S.colours) out.push(['comboColours', perLine(6)]);
  if (flags & S.timingPoints) out.push(['timingPoints', perLine(4)]);
  if (flags & S.hitObjects) {
    const points = Math.floor(n / 4) + 1;
    out.push(['hitObjects', perLine(10)], ['sliders', perLine(10)], ['curveSegments', points], ['curvePoints', points]);
  }
  return out;
}
