// The first try of a large text runs with arrays smaller than the bounds
// of the shared rules (rules.capacities, zarn_array_capacity in C) where
// those bounds are far above what real maps fill: the
// bounds must hold for any text (a curve point per four bytes, a velocity
// preset per two), so reserving them whole made the memory of a parse
// many times the text. When a capped array comes back full, or any record
// was rejected (a slider with more points than room is rejected, leaving
// its array short of full; a velocity-preset line likewise), the text is
// parsed again with the whole bounds: the result is then the same as if
// the bounds had been used from the start, at the cost of a second parse
// for such texts.
const CAP_FROM = 1 << 20;

// Caps relative to the hit-object bound (one per line of a large text):
// four curve points and two curve segments per line, a timing point per
// four lines, and a fixed room for the short lists.
const CAPS = {
  curvePoints: (lines) => 4 * lines,
  curveSegments: (lines) => 2 * lines,
  timingPoints: (lines) => Math.ceil(lines / 4),
  breaks: () => 4096,
  comboColours: () => 4096,
  velocityPresets: () => 4096,
};

// [name, capacity, capped] for the first try.
export function firstTry(bounds, length) {
  if (length < CAP_FROM) return bounds;
  const lines = bounds.find(([name]) => name === 'hitObjects')?.[1] ?? Math.ceil(length / 10);
  return bounds.map(([name, bound]) => {
    const cap = CAPS[name]?.(lines) ?? Infinity;
    return cap < bound ? [name, cap, true] : [name, bound, false];
  });
}

// Whether the first try may have lost a record to a capped array.
export function needsFullBounds(plan, counts, dropped) {
  if (!plan.arrays.some((array) => array.capped)) return false;
  return dropped > 0 || plan.arrays.some((array, i) => array.capped && counts[i] >= array.capacity);
}
