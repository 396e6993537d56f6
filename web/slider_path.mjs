// The drawn path of a slider: its control points turned into a polyline by
// curve type (L linear, P a circular arc through three points, B Bezier
// pieces split at repeated points, C Catmull-Rom), cut at the slider's
// length.

const STEPS = 24;

function bezier(points) {
  const out = [];
  for (let step = 0; step <= STEPS; ++step) {
    const t = step / STEPS;
    let level = points.map((p) => [p[0], p[1]]);
    while (level.length > 1) {
      level = level.slice(1).map((p, i) => [level[i][0] + (p[0] - level[i][0]) * t, level[i][1] + (p[1] - level[i][1]) * t]);
    }
    out.push(level[0]);
  }
  return out;
}

// Bezier pieces: a point given twice in a row ends one piece and starts the next.
function bezierPieces(points) {
  const out = [];
  let piece = [points[0]];
  for (let i = 1; i < points.length; ++i) {
    piece.push(points[i]);
    const repeated = i + 1 < points.length && points[i + 1][0] === points[i][0] && points[i + 1][1] === points[i][1];
    if (repeated || i + 1 === points.length) {
      out.push(...bezier(piece));
      piece = [points[i]];
      if (repeated) ++i;
    }
  }
  return out;
}

function arc(points) {
  if (points.length !== 3) return bezierPieces(points);
  const [[ax, ay], [bx, by], [cx, cy]] = points;
  const d = 2 * (ax * (by - cy) + bx * (cy - ay) + cx * (ay - by));
  if (Math.abs(d) < 1e-6) return points;
  const a2 = ax * ax + ay * ay, b2 = bx * bx + by * by, c2 = cx * cx + cy * cy;
  const ox = (a2 * (by - cy) + b2 * (cy - ay) + c2 * (ay - by)) / d;
  const oy = (a2 * (cx - bx) + b2 * (ax - cx) + c2 * (bx - ax)) / d;
  const radius = Math.hypot(ax - ox, ay - oy);
  const start = Math.atan2(ay - oy, ax - ox);
  let sweep = Math.atan2(cy - oy, cx - ox) - start;
  // The arc runs the way that passes the middle point.
  const cross = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
  if (cross > 0 && sweep < 0) sweep += 2 * Math.PI;
  if (cross < 0 && sweep > 0) sweep -= 2 * Math.PI;
  const out = [];
  for (let step = 0; step <= STEPS * 2; ++step) {
    const angle = start + (sweep * step) / (STEPS * 2);
    out.push([ox + radius * Math.cos(angle), oy + radius * Math.sin(angle)]);
  }
  return out;
}

function catmull(points) {
  const out = [];
  for (let i = 0; i + 1 < points.length; ++i) {
    const p0 = points[Math.max(i - 1, 0)], p1 = points[i], p2 = points[i + 1], p3 = points[Math.min(i + 2, points.length - 1)];
    for (let step = 0; step < STEPS; ++step) {
      const t = step / STEPS, t2 = t * t, t3 = t2 * t;
      const at = (k) => 0.5 * (2 * p1[k] + (-p0[k] + p2[k]) * t + (2 * p0[k] - 5 * p1[k] + 4 * p2[k] - p3[k]) * t2 +
        (-p0[k] + 3 * p1[k] - 3 * p2[k] + p3[k]) * t3);
      out.push([at(0), at(1)]);
    }
  }
  out.push(points[points.length - 1]);
  return out;
}

function curve(type, points) {
  if (points.length < 2) return points;
  switch (type) {
    case 'L': return points;
    case 'P': return arc(points);
    case 'C': return catmull(points);
    default: return bezierPieces(points);
  }
}

function cutAt(polyline, length) {
  if (!(length > 0)) return polyline;
  const out = [polyline[0]];
  let run = 0;
  for (let i = 1; i < polyline.length; ++i) {
    const [x0, y0] = polyline[i - 1], [x1, y1] = polyline[i];
    const piece = Math.hypot(x1 - x0, y1 - y0);
    if (run + piece >= length) {
      const t = piece > 0 ? (length - run) / piece : 0;
      out.push([x0 + (x1 - x0) * t, y0 + (y1 - y0) * t]);
      return out;
    }
    run += piece;
    out.push(polyline[i]);
  }
  return out;
}

// The polyline of `slider` starting at its hit object's position. With
// curve segments, each segment names its own type and its points (relative
// to the slider's first point); the first one starts at the head.
export function sliderPath(map, object, slider) {
  const head = [object.x, object.y];
  const points = [];
  for (let i = 0; i < slider.pointCount; ++i) {
    const point = map.curvePoints.get(slider.firstPoint + i);
    if (point) points.push([point.x, point.y]);
  }
  let polyline;
  if (slider.segmentCount > 0) {
    polyline = [head];
    for (let k = 0; k < slider.segmentCount; ++k) {
      const segment = map.curveSegments.get(slider.firstSegment + k);
      if (!segment) break;
      const own = points.slice(segment.firstPoint, segment.firstPoint + segment.pointCount);
      polyline.push(...curve(segment.curveType, [polyline[polyline.length - 1], ...own]).slice(1));
    }
  } else {
    polyline = curve(slider.curveType, [head, ...points]);
  }
  return cutAt(polyline, slider.length);
}
