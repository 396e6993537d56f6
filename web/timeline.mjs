// The map over time, four rows on one time axis: the object density, the
// timing points (uninherited ones with their beats per minute), the breaks
// and the effect sections (from a timing point with effect bit 0 set to the
// next one without), with the time cursor over them. The rows are drawn
// once per map into a layer; each frame copies it and draws the cursor.
const LEFT = 70;
const RIGHT = 12;
const ROWS = { density: [8, 70], timing: [88, 118], breaks: [128, 148], effects: [158, 178] };

const bpm = (beatLength) => 60000 / beatLength;

export function formatTime(ms) {
  const sign = ms < 0 ? '-' : '';
  const total = Math.abs(ms);
  const minutes = Math.floor(total / 60000);
  const seconds = Math.floor((total % 60000) / 1000);
  const tenths = Math.floor((total % 1000) / 100);
  return `${sign}${minutes}:${String(seconds).padStart(2, '0')}.${tenths}`;
}

export class Timeline {
  constructor(canvas) {
    this.canvas = canvas;
    this.context = canvas.getContext('2d');
    this.layer = document.createElement('canvas');
  }

  get width() {
    return this.canvas.width - LEFT - RIGHT;
  }

  // Time at a canvas x, and back.
  timeAt(clientX) {
    const box = this.canvas.getBoundingClientRect();
    const x = (clientX - box.left) * (this.canvas.width / box.width);
    return Math.min(this.end, Math.max(0, ((x - LEFT) / this.width) * this.end));
  }

  xOf(time) {
    return LEFT + (time / this.end) * this.width;
  }

  show(scene) {
    this.end = scene.end;
    this.layer.width = this.canvas.width;
    this.layer.height = this.canvas.height;
    const context = this.layer.getContext('2d');
    context.fillStyle = '#0d0f13';
    context.fillRect(0, 0, this.layer.width, this.layer.height);
    context.font = '11px system-ui, sans-serif';
    context.textBaseline = 'middle';
    context.fillStyle = '#9aa0aa';
    for (const [name, [top, bottom]] of Object.entries(ROWS)) context.fillText(name, 6, (top + bottom) / 2);
    this.drawDensity(context, scene.derived.density);
    this.drawTiming(context, scene.timingPoints);
    this.drawBreaks(context, scene.breaks);
    this.drawEffects(context, scene.timingPoints);
    context.fillStyle = '#9aa0aa';
    context.fillText('0:00', LEFT, this.layer.height - 4);
    const label = formatTime(this.end);
    context.fillText(label, this.layer.width - RIGHT - context.measureText(label).width, this.layer.height - 4);
  }

  drawDensity(context, bins) {
    const [top, bottom] = ROWS.density;
    let most = 1;
    for (const count of bins) most = Math.max(most, count);
    context.fillStyle = '#6cb6ff';
    for (let i = 0; i < bins.length; ++i) {
      const height = (bins[i] / most) * (bottom - top);
      context.fillRect(LEFT + (i * this.width) / bins.length, bottom - height, Math.max(1, this.width / bins.length - 1), height);
    }
  }

  drawTiming(context, points) {
    const [top, bottom] = ROWS.timing;
    const times = points.column('time');
    const beats = points.column('beatLength');
    const uninherited = points.column('uninherited');
    let lastLabel = -Infinity;
    for (let i = 0; i < times.length; ++i) {
      const at = this.xOf(times[i]);
      context.fillStyle = uninherited[i] ? '#ffc05c' : '#6b7280';
      context.fillRect(at, uninherited[i] ? top : bottom - 8, 1.5, uninherited[i] ? bottom - top : 8);
      if (uninherited[i] && beats[i] > 0 && at - lastLabel > 60) {
        context.fillText(`${bpm(beats[i]).toFixed(1)} BPM`, at + 4, top + 8);
        lastLabel = at;
      }
    }
  }

  drawBreaks(context, breaks) {
    const [top, bottom] = ROWS.breaks;
    const starts = breaks.column('startTime');
    const ends = breaks.column('endTime');
    context.fillStyle = 'rgba(142, 232, 176, 0.6)';
    for (let i = 0; i < starts.length; ++i) {
      context.fillRect(this.xOf(starts[i]), top, Math.max(1, this.xOf(ends[i]) - this.xOf(starts[i])), bottom - top);
    }
  }

  drawEffects(context, points) {
    const [top, bottom] = ROWS.effects;
    const times = points.column('time');
    const effects = points.column('effects');
    context.fillStyle = 'rgba(238, 102, 140, 0.7)';
    let from = null;
    for (let i = 0; i < times.length; ++i) {
      const on = (effects[i] & 1) !== 0;
      if (on && from === null) from = times[i];
      if (!on && from !== null) {
        context.fillRect(this.xOf(from), top, Math.max(1, this.xOf(times[i]) - this.xOf(from)), bottom - top);
        from = null;
      }
    }
    if (from !== null) context.fillRect(this.xOf(from), top, Math.max(1, this.xOf(this.end) - this.xOf(from)), bottom - top);
  }

  draw(time) {
    this.context.drawImage(this.layer, 0, 0);
    const x = this.xOf(time);
    this.context.fillStyle = '#ffffff';
    this.context.fillRect(x - 1, 0, 2, this.canvas.height - 14);
  }
}
