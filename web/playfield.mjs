// Draws the 512 x 384 playfield at one time: only the objects visible then
// (approaching, being held, fading out), each with its combo colour and
// number, sliders with their path and ball, spinners as rings, and an
// approach circle that closes in on the hit time.
import { FADE_OUT } from './scene.mjs';
import { sliderPath } from './slider_path.mjs';

export const FIELD_WIDTH = 512;
export const FIELD_HEIGHT = 384;
const MARGIN = 32;
const FALLBACK_COLOURS = ['#ffc05c', '#60b2ff', '#ee668c', '#8ee8b0'];
const PATH_CACHE_SIZE = 512;

const rgb = (word) => `rgb(${(word >> 16) & 255}, ${(word >> 8) & 255}, ${word & 255})`;

// Where the playfield lies on the canvas: its scale and offset.
export function fieldTransform(canvas) {
  const scale = Math.min((canvas.width - 2 * MARGIN) / FIELD_WIDTH, (canvas.height - 2 * MARGIN) / FIELD_HEIGHT);
  return { scale, left: (canvas.width - FIELD_WIDTH * scale) / 2, top: (canvas.height - FIELD_HEIGHT * scale) / 2 };
}

export class Playfield {
  constructor(canvas) {
    this.canvas = canvas;
    this.context = canvas.getContext('2d');
    this.paths = new Map();
  }

  show(scene) {
    this.scene = scene;
    this.paths.clear();
    this.colours = scene.comboColours.length > 0 ? scene.comboColours.toArray().map(rgb) : FALLBACK_COLOURS;
  }

  // The drawn path of a slider, kept for the objects drawn lately.
  path(index, object) {
    let path = this.paths.get(index);
    if (!path) {
      path = sliderPath(this.scene, object, this.scene.sliders.get(object.sliderIndex));
      if (this.paths.size >= PATH_CACHE_SIZE) this.paths.delete(this.paths.keys().next().value);
      this.paths.set(index, path);
    }
    return path;
  }

  // Draws the objects visible at `time`; returns their indexes, latest first.
  draw(time, highlighted = -1) {
    const { context, canvas, scene } = this;
    const { scale, left, top } = fieldTransform(canvas);
    context.setTransform(1, 0, 0, 1, 0, 0);
    context.fillStyle = '#0d0f13';
    context.fillRect(0, 0, canvas.width, canvas.height);
    context.setTransform(scale, 0, 0, scale, left, top);
    context.strokeStyle = '#2f3542';
    context.lineWidth = 1 / scale;
    context.strokeRect(0, 0, FIELD_WIDTH, FIELD_HEIGHT);
    if (!scene) return [];
    const visible = scene.visibleAt(time);
    context.lineCap = 'round';
    context.lineJoin = 'round';
    context.textAlign = 'center';
    context.textBaseline = 'middle';
    for (const index of visible) this.drawObject(index, time, index === highlighted);
    context.globalAlpha = 1;
    return visible;
  }

  drawObject(index, time, highlighted) {
    const { context, scene } = this;
    const object = scene.hitObjects.get(index);
    const colour = this.colours[scene.derived.combo[index] % this.colours.length];
    const end = Math.max(object.endTime, object.time);
    // Fade in over the first part of the approach, out after the end.
    const fadeIn = Math.min(1, Math.max(0, (time - (object.time - scene.preempt)) / (scene.preempt * 0.4)));
    const fadeOut = time > end ? Math.max(0, 1 - (time - end) / FADE_OUT) : 1;
    const alpha = fadeIn * fadeOut;
    // The kind comes from the module's shared rules, by way of the worker.
    const kind = scene.kindOf(index);
    if (kind === 'spinner') {
      drawSpinner(context, colour, alpha, time, object);
      return;
    }
    const radius = scene.radius;
    if (kind === 'slider' && object.sliderIndex >= 0) {
      const path = this.path(index, object);
      drawSliderBody(context, path, radius, colour, alpha);
      if (time >= object.time && time <= end) drawBall(context, path, object, scene.sliders.get(object.sliderIndex), time, radius, alpha);
    }
    drawCircle(context, object.x, object.y, radius, colour, alpha, scene.derived.number[index], highlighted);
    if (time < object.time) {
      const approach = 1 + 2 * ((object.time - time) / scene.preempt);
      context.globalAlpha = alpha * 0.8;
      context.lineWidth = 2;
      context.strokeStyle = colour;
      context.beginPath();
      context.arc(object.x, object.y, radius * approach, 0, 2 * Math.PI);
      context.stroke();
    }
  }
}

function drawCircle(context, x, y, radius, colour, alpha, number, highlighted) {
  context.globalAlpha = alpha * 0.45;
  context.fillStyle = colour;
  context.beginPath();
  context.arc(x, y, radius, 0, 2 * Math.PI);
  context.fill();
  // The object under the pointer is ringed at full strength, however
  // faded it is.
  context.globalAlpha = highlighted ? 1 : alpha;
  context.lineWidth = highlighted ? 5 : 2.5;
  context.strokeStyle = highlighted ? '#ffffff' : colour;
  context.stroke();
  context.globalAlpha = alpha;
  context.fillStyle = '#ffffff';
  context.font = `600 ${Math.round(radius * 0.9)}px system-ui, sans-serif`;
  context.fillText(String(number), x, y + 1);
}

function drawSliderBody(context, path, radius, colour, alpha) {
  context.beginPath();
  context.moveTo(path[0][0], path[0][1]);
  for (let i = 1; i < path.length; ++i) context.lineTo(path[i][0], path[i][1]);
  context.globalAlpha = alpha * 0.22;
  context.strokeStyle = colour;
  context.lineWidth = 2 * radius;
  context.stroke();
  context.globalAlpha = alpha * 0.9;
  context.lineWidth = 2;
  context.stroke();
}

// The ball runs the path there and back `slides` times between the
// object's start and end.
function drawBall(context, path, object, slider, time, radius, alpha) {
  const slides = Math.max(1, slider.slides);
  const progress = ((time - object.time) / Math.max(1, object.endTime - object.time)) * slides;
  const leg = Math.min(slides - 1, Math.floor(progress));
  let t = progress - leg;
  if (leg % 2 === 1) t = 1 - t;
  const [x, y] = pointAlong(path, t);
  context.globalAlpha = alpha;
  context.fillStyle = '#ffffff';
  context.beginPath();
  context.arc(x, y, radius * 0.5, 0, 2 * Math.PI);
  context.fill();
}

function pointAlong(path, t) {
  let total = 0;
  for (let i = 1; i < path.length; ++i) total += Math.hypot(path[i][0] - path[i - 1][0], path[i][1] - path[i - 1][1]);
  let goal = Math.min(1, Math.max(0, t)) * total;
  for (let i = 1; i < path.length; ++i) {
    const piece = Math.hypot(path[i][0] - path[i - 1][0], path[i][1] - path[i - 1][1]);
    if (goal <= piece && piece > 0) {
      const f = goal / piece;
      return [path[i - 1][0] + (path[i][0] - path[i - 1][0]) * f, path[i - 1][1] + (path[i][1] - path[i - 1][1]) * f];
    }
    goal -= piece;
  }
  return path[path.length - 1];
}

function drawSpinner(context, colour, alpha, time, object) {
  const share = object.endTime > object.time ? Math.min(1, Math.max(0, (time - object.time) / (object.endTime - object.time))) : 0;
  context.strokeStyle = colour;
  context.globalAlpha = alpha * 0.7;
  context.lineWidth = 3;
  context.beginPath();
  context.arc(FIELD_WIDTH / 2, FIELD_HEIGHT / 2, 150 * (1 - share) + 8, 0, 2 * Math.PI);
  context.stroke();
  context.lineWidth = 1.5;
  context.beginPath();
  context.arc(FIELD_WIDTH / 2, FIELD_HEIGHT / 2, 150, 0, 2 * Math.PI);
  context.stroke();
}

// The object under a playfield point, among those drawn (earliest first,
// as it lies on top), or -1.
export function objectAt(canvas, scene, visible, clientX, clientY) {
  if (!scene) return -1;
  const box = canvas.getBoundingClientRect();
  const { scale, left, top } = fieldTransform(canvas);
  const x = ((clientX - box.left) * (canvas.width / box.width) - left) / scale;
  const y = ((clientY - box.top) * (canvas.height / box.height) - top) / scale;
  for (let k = visible.length - 1; k >= 0; --k) {
    const index = visible[k];
    if (scene.isSpinner(index)) continue;
    const object = scene.hitObjects.get(index);
    if (Math.hypot(object.x - x, object.y - y) <= scene.radius) return index;
  }
  return -1;
}
