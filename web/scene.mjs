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
    this.path = null;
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
  // this.path (x, y), none (count 0) for others and before the paths came.
  pathOf(index) {
    if (!this.path) return { first: 0, count: 0 };
    return { first: this.path.first[index], count: this.path.count[index] };
  }

  // The sliders' paths, derived after the first drawing (slidersPaths).
  setPaths(paths) {
    this.path = paths;
  }

  // The sliders among `visible` whose ball is drawn at `time` (one with a
  // path, from its time to its end), in the order of `visible`.
  ballsAt(visible, time) {
    return visible.filter((index) => this.pathOf(index).count > 0 && time >= this.derived.times[index] && time <= this.endOf(index));
  }

  isSpinner(index) {
    return this.kindOf(index) === 'spinner';
  }
}
