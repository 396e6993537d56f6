// The scene on the page's side: the records rebuilt from the worker's
// buffers, and the questions the drawing asks of them (which objects are
// visible at a time, the approach window, the circle size), answered from
// the derived arrays without a pass over every object.
import { RecordArray } from '../js/src/browser.mjs';

// The kinds by the numbers of the derived values (1 circle, 2 slider, ...).
import { OBJECT_KIND_NAMES } from '../js/src/rules.mjs';

// The time, in ms, an object is shown before it is hit: 1800 ms at
// approach rate 0, 1200 at 5, 450 at 10.
export function approachWindow(approachRate) {
  return approachRate < 5 ? 1200 + (600 * (5 - approachRate)) / 5 : 1200 - (750 * (approachRate - 5)) / 5;
}

// The radius, in playfield pixels, that a circle size gives.
export const circleRadius = (circleSize) => Math.max(4, 54.4 - 4.48 * circleSize);

export const FADE_OUT = 240;

// A value of the text, or the viewer's stand-in when the text did not set
// it (or its value was rejected).
function settingOr(settings, name, fallback) {
  const setting = settings.find((entry) => entry.name === name);
  return setting && setting.source === 'text' ? setting.value : fallback;
}

export class Scene {
  constructor(data, name) {
    Object.assign(this, data);
    this.name = name;
    for (const [kind, state] of Object.entries(data.records)) this[kind] = RecordArray.fromState(state, data.text);
    this.settingsByName = Object.fromEntries(data.settings.map((entry) => [entry.name, entry]));
    const overall = settingOr(data.settings, 'overallDifficulty', 5);
    this.circleSize = settingOr(data.settings, 'circleSize', 5);
    this.approachRate = settingOr(data.settings, 'approachRate', overall);
    this.preempt = approachWindow(this.approachRate);
    this.radius = circleRadius(this.circleSize);
    this.sortedTimes = data.derived.sortedTimes ?? data.derived.times;
    this.longest = data.derived.longest;
  }

  get objectCount() {
    return this.hitObjects.length;
  }

  // The first position in time order whose time is not below `time`.
  lowerBound(time) {
    let low = 0, high = this.sortedTimes.length;
    while (low < high) {
      const middle = (low + high) >>> 1;
      if (this.sortedTimes[middle] < time) low = middle + 1;
      else high = middle;
    }
    return low;
  }

  // Indexes of the objects visible at `time`, latest first (so that the
  // earliest is drawn on top): from the approach window ahead to the fade
  // after each object's end.
  visibleAt(time) {
    const { order, endTime: endTimes } = this.derived;
    const from = this.lowerBound(time - FADE_OUT - this.longest);
    const to = this.lowerBound(time + this.preempt);
    const out = [];
    for (let k = to - 1; k >= from; --k) {
      const i = order ? order[k] : k;
      const end = this.endOf(i);
      if (end + FADE_OUT >= time) out.push(i);
    }
    return out;
  }

  // The time of the first object on line `line` (1-based) or below it in
  // the text, or null when none is: objects stand in [HitObjects] in text
  // order, so their lines rise (a guessed line is stored negated, an unknown
  // one as 0).
  timeAtLine(line) {
    const { lines, times } = this.derived;
    let low = 0, high = lines.length;
    while (low < high) {
      const middle = (low + high) >>> 1;
      if (Math.abs(lines[middle]) < line) low = middle + 1;
      else high = middle;
    }
    return low < lines.length ? times[low] : null;
  }

  // When an object's drawing ends: its derived end time, or its time where
  // that is NaN (a slider without a beat length) or earlier.
  endOf(index) {
    const end = this.derived.endTime[index], time = this.derived.times[index];
    return end > time ? end : time;
  }

  // 'circle', 'slider', 'spinner', 'hold' or null, as the derived values
  // give it.
  kindOf(index) {
    return OBJECT_KIND_NAMES[this.derived.kind[index]] ?? null;
  }

  // The derived path of a slider: its points' first index and count in
  // this.path (x, y, distance along the path), none (count 0) for others.
  pathOf(index) {
    return { first: this.derived.firstPathPoint[index], count: this.derived.pathPointCount[index] };
  }

  // Where a slider's ball is at `time`, on its derived path: the slide by
  // the derived span duration, run back on odd slides, at that share of
  // the derived length (the rule of the module's positionAt, whose map
  // stays in the worker); null for a slider without a derived path.
  ballAt(index, time) {
    const { first, count } = this.pathOf(index);
    if (count === 0 || !this.derived.timingDerived[index]) return null;
    const object = this.hitObjects.get(index);
    const slides = Math.max(1, this.sliders.get(object.sliderIndex)?.slides ?? 1);
    const span = this.derived.spanDuration[index];
    const elapsed = time - object.time;
    let progress = span > 0 ? elapsed / span : elapsed > 0 ? slides : 0;
    progress = Math.min(slides, Math.max(0, progress || 0));
    const slide = Math.min(slides - 1, Math.floor(progress));
    const part = slide % 2 === 1 ? 1 - (progress - slide) : progress - slide;
    return this.pointAtDistance(first, count, part * this.derived.length[index]);
  }

  // The point at distance `d` along path points first .. first + count - 1.
  pointAtDistance(first, count, d) {
    const { x, y, distance } = this.path;
    const last = first + count - 1;
    if (!(d > distance[first])) return [x[first], y[first]];
    if (!(d < distance[last])) return [x[last], y[last]];
    let low = first + 1, high = last;
    while (low < high) {
      const middle = (low + high) >>> 1;
      if (distance[middle] < d) low = middle + 1;
      else high = middle;
    }
    const share = (d - distance[low - 1]) / (distance[low] - distance[low - 1]);
    return [x[low - 1] + (x[low] - x[low - 1]) * share, y[low - 1] + (y[low] - y[low - 1]) * share];
  }

  isSpinner(index) {
    return this.kindOf(index) === 'spinner';
  }
}
