// Draws the 512 x 384 playfield at one time: only the objects visible then
// (approaching, being held, fading out), each with its combo colour and
// number, sliders with their path and ball (where the worker's positionAt
// put it), spinners as rings, and an approach circle that closes in on the
// hit time. Kinds, colours, numbers, end times and slider paths are the
// map as played (the package's derived values, scene_data.mjs).
import { FADE_OUT } from './scene.mjs';

export const FIELD_WIDTH = 512;
export const FIELD_HEIGHT = 384;
const MARGIN = 32;
// The viewer's colours for a map without combo colours (colour index -1),
// taken by combo.
const FALLBACK_COLOURS = ['#ffc05c', '#60b2ff', '#ee668c', '#8ee8b0'];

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
  }

  show(scene) {
    this.scene = scene;
    this.colours = scene.comboColours.toArray().map(rgb);
  }

  colourOf(index) {
    const { colourIndex, combo } = this.scene.derived;
    const own = colourIndex[index];
    return own >= 0 && own < this.colours.length ? this.colours[own] : FALLBACK_COLOURS[combo[index] % FALLBACK_COLOURS.length];
  }

  // Draws the objects `visible` at `time` (scene.visibleAt: latest first),
  // with the slider balls of `balls` (index -> [x, y], as the worker's
  // positionAt gave them).
  draw(time, visible = [], balls = new Map(), highlighted = -1) {
    const { context, canvas, scene } = this;
    const { scale, left, top } = fieldTransform(canvas);
    context.setTransform(1, 0, 0, 1, 0, 0);
    context.fillStyle = '#0d0f13';
    context.fillRect(0, 0, canvas.width, canvas.height);
    context.setTransform(scale, 0, 0, scale, left, top);
    context.strokeStyle = '#2f3542';
    context.lineWidth = 1 / scale;
    context.strokeRect(0, 0, FIELD_WIDTH, FIELD_HEIGHT);
    if (!scene) return;
    context.lineCap = 'round';
    context.lineJoin = 'round';
    context.textAlign = 'center';
    context.textBaseline = 'middle';
    for (const index of visible) this.drawObject(index, time, balls.get(index), index === highlighted);
    context.globalAlpha = 1;
  }

  drawObject(index, time, ball, highlighted) {
    const { context, scene } = this;
    const object = scene.hitObjects.get(index);
    const colour = this.colourOf(index);
    const end = scene.endOf(index);
    // Fade in over the first part of the approach, out after the end.
    const fadeIn = Math.min(1, Math.max(0, (time - (object.time - scene.preempt)) / (scene.preempt * 0.4)));
    const fadeOut = time > end ? Math.max(0, 1 - (time - end) / FADE_OUT) : 1;
    const alpha = fadeIn * fadeOut;
    const kind = scene.kindOf(index);
    if (kind === 'spinner') {
      drawSpinner(context, colour, alpha, time, object, end);
      return;
    }
    const radius = scene.radius;
    if (kind === 'slider' && scene.pathOf(index).count > 0) {
      drawSliderBody(context, scene, scene.pathOf(index), radius, colour, alpha);
      if (ball) drawBall(context, ball, radius, alpha);
    }
    drawCircle(context, object.x, object.y, radius, colour, alpha, scene.derived.comboNumber[index], highlighted);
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

function drawSliderBody(context, scene, { first, count }, radius, colour, alpha) {
  const { x, y } = scene.path;
  context.beginPath();
  context.moveTo(x[first], y[first]);
  for (let i = first + 1; i < first + count; ++i) context.lineTo(x[i], y[i]);
  context.globalAlpha = alpha * 0.22;
  context.strokeStyle = colour;
  context.lineWidth = 2 * radius;
  context.stroke();
  context.globalAlpha = alpha * 0.9;
  context.lineWidth = 2;
  context.stroke();
}

function drawBall(context, [x, y], radius, alpha) {
  context.globalAlpha = alpha;
  context.fillStyle = '#ffffff';
  context.beginPath();
  context.arc(x, y, radius * 0.5, 0, 2 * Math.PI);
  context.fill();
}

function drawSpinner(context, colour, alpha, time, object, end) {
  const share = end > object.time ? Math.min(1, Math.max(0, (time - object.time) / (end - object.time))) : 0;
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
