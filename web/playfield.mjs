// Draws the 512 x 384 playfield: every hit circle, slider (its path from
// the curve points) and spinner, coloured by combo, later objects on top.
import { sliderPath } from './slider_path.mjs';

export const FIELD_WIDTH = 512;
export const FIELD_HEIGHT = 384;
const MARGIN = 32;
const FALLBACK_COLOURS = ['#ffc05c', '#60b2ff', '#ee668c', '#8ee8b0'];

const NEW_COMBO = 4;

const rgb = (word) => `rgb(${(word >> 16) & 255}, ${(word >> 8) & 255}, ${word & 255})`;

// The radius, in playfield pixels, that a circle size gives.
export function circleRadius(circleSize) {
  return Math.max(4, 54.4 - 4.48 * circleSize);
}

function comboColours(map) {
  return map.comboColours.length > 0 ? map.comboColours.toArray().map(rgb) : FALLBACK_COLOURS;
}

export function drawPlayfield(canvas, map) {
  const context = canvas.getContext('2d');
  const scale = Math.min((canvas.width - 2 * MARGIN) / FIELD_WIDTH, (canvas.height - 2 * MARGIN) / FIELD_HEIGHT);
  context.setTransform(1, 0, 0, 1, 0, 0);
  context.fillStyle = '#0d0f13';
  context.fillRect(0, 0, canvas.width, canvas.height);
  context.setTransform(scale, 0, 0, scale, MARGIN, MARGIN);
  context.strokeStyle = '#2f3542';
  context.lineWidth = 1 / scale;
  context.strokeRect(0, 0, FIELD_WIDTH, FIELD_HEIGHT);

  const colours = comboColours(map);
  const radius = circleRadius(map.circleSize);
  let combo = 0;
  context.lineCap = 'round';
  context.lineJoin = 'round';
  for (let i = 0; i < map.hitObjects.length; ++i) {
    const object = map.hitObjects.get(i);
    if (i > 0 && (object.type & NEW_COMBO)) combo += 1 + object.comboSkip;
    const colour = colours[combo % colours.length];
    if (object.kind === 'spinner') {
      drawSpinner(context, colour);
    } else if (object.kind === 'slider' && object.sliderIndex >= 0) {
      drawSlider(context, sliderPath(map, object, map.sliders.get(object.sliderIndex)), radius, colour);
      drawCircle(context, object.x, object.y, radius, colour);
    } else {
      drawCircle(context, object.x, object.y, radius, colour);
    }
  }
}

function drawCircle(context, x, y, radius, colour) {
  context.globalAlpha = 0.35;
  context.fillStyle = colour;
  context.beginPath();
  context.arc(x, y, radius, 0, 2 * Math.PI);
  context.fill();
  context.globalAlpha = 1;
  context.lineWidth = 2.5;
  context.strokeStyle = colour;
  context.stroke();
}

function drawSlider(context, path, radius, colour) {
  context.beginPath();
  context.moveTo(path[0][0], path[0][1]);
  for (const [x, y] of path.slice(1)) context.lineTo(x, y);
  context.globalAlpha = 0.18;
  context.strokeStyle = colour;
  context.lineWidth = 2 * radius;
  context.stroke();
  context.globalAlpha = 0.9;
  context.lineWidth = 2;
  context.stroke();
  context.globalAlpha = 1;
}

function drawSpinner(context, colour) {
  context.strokeStyle = colour;
  context.globalAlpha = 0.6;
  context.lineWidth = 2;
  for (const radius of [150, 100, 50]) {
    context.beginPath();
    context.arc(FIELD_WIDTH / 2, FIELD_HEIGHT / 2, radius, 0, 2 * Math.PI);
    context.stroke();
  }
  context.globalAlpha = 1;
}
