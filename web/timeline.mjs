// Draws the map over time, four rows on one time axis: the object density
// (objects per bin), the timing points (uninherited ones with their beats
// per minute), the breaks, and the effect sections (from a timing point
// with effect bit 0 set to the next one without).
const LEFT = 70;
const RIGHT = 12;
const BINS = 120;
const ROWS = { density: [8, 70], timing: [88, 118], breaks: [128, 148], effects: [158, 178] };

function timeSpan(map) {
  let end = 0;
  const times = map.hitObjects.column('endTime');
  for (const time of times) if (time > end) end = time;
  for (const time of map.hitObjects.column('time')) if (time > end) end = time;
  for (const point of map.timingPoints) if (point.time > end) end = point.time;
  for (const b of map.breaks) if (b.endTime > end) end = b.endTime;
  return [0, Math.max(end, 1)];
}

const bpm = (beatLength) => 60000 / beatLength;

export function drawTimeline(canvas, map) {
  const context = canvas.getContext('2d');
  const [start, end] = timeSpan(map);
  const width = canvas.width - LEFT - RIGHT;
  const x = (time) => LEFT + ((time - start) / (end - start)) * width;
  context.fillStyle = '#0d0f13';
  context.fillRect(0, 0, canvas.width, canvas.height);
  context.font = '11px system-ui, sans-serif';
  context.textBaseline = 'middle';
  context.fillStyle = '#9aa0aa';
  for (const [name, [top, bottom]] of Object.entries(ROWS)) context.fillText(name, 6, (top + bottom) / 2);

  // Density.
  const bins = new Array(BINS).fill(0);
  for (const time of map.hitObjects.column('time')) {
    bins[Math.min(BINS - 1, Math.max(0, Math.floor(((time - start) / (end - start)) * BINS)))] += 1;
  }
  const most = Math.max(1, ...bins);
  const [densityTop, densityBottom] = ROWS.density;
  context.fillStyle = '#6cb6ff';
  for (let i = 0; i < BINS; ++i) {
    const height = (bins[i] / most) * (densityBottom - densityTop);
    context.fillRect(LEFT + (i * width) / BINS, densityBottom - height, width / BINS - 1, height);
  }

  // Timing points: uninherited ones as tall marks with their BPM, the
  // others as short ticks.
  const [timingTop, timingBottom] = ROWS.timing;
  let lastLabel = -Infinity;
  for (const point of map.timingPoints) {
    const at = x(point.time);
    context.fillStyle = point.uninherited ? '#ffc05c' : '#6b7280';
    context.fillRect(at, point.uninherited ? timingTop : timingBottom - 8, 1.5, point.uninherited ? timingBottom - timingTop : 8);
    if (point.uninherited && point.beatLength > 0 && at - lastLabel > 60) {
      context.fillText(`${bpm(point.beatLength).toFixed(1)} BPM`, at + 4, timingTop + 8);
      lastLabel = at;
    }
  }

  // Breaks.
  const [breakTop, breakBottom] = ROWS.breaks;
  context.fillStyle = 'rgba(142, 232, 176, 0.6)';
  for (const b of map.breaks) context.fillRect(x(b.startTime), breakTop, Math.max(1, x(b.endTime) - x(b.startTime)), breakBottom - breakTop);

  // Effect sections.
  const [effectTop, effectBottom] = ROWS.effects;
  context.fillStyle = 'rgba(238, 102, 140, 0.7)';
  let from = null;
  for (const point of map.timingPoints) {
    const on = (point.effects & 1) !== 0;
    if (on && from === null) from = point.time;
    if (!on && from !== null) {
      context.fillRect(x(from), effectTop, Math.max(1, x(point.time) - x(from)), effectBottom - effectTop);
      from = null;
    }
  }
  if (from !== null) context.fillRect(x(from), effectTop, Math.max(1, x(end) - x(from)), effectBottom - effectTop);

  // Time axis labels.
  context.fillStyle = '#9aa0aa';
  context.fillText('0:00', LEFT, canvas.height - 4);
  const minutes = Math.floor(end / 60000), secondsLeft = Math.floor((end % 60000) / 1000);
  const label = `${minutes}:${String(secondsLeft).padStart(2, '0')}`;
  context.fillText(label, canvas.width - RIGHT - context.measureText(label).width, canvas.height - 4);
}
