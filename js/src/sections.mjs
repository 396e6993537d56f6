// The section choice of a parse as the engine's option bits.
export const SECTION_FLAGS = Object.freeze({
  general: 0x2,
  editor: 0x4,
  metadata: 0x8,
  difficulty: 0x10,
  events: 0x20,
  timingPoints: 0x40,
  colours: 0x80,
  hitObjects: 0x100,
  pastUnrecognised: 0x200,
  all: 0x1fe,
});

// A name, a list of names or the flag number itself.
export function sectionFlags(sections) {
  if (typeof sections === 'number') {
    if (!Number.isInteger(sections)) {
      throw new RangeError(`sections: ${sections} is not a flag number; give whole section bits, a name or a list of names`);
    }
    if (sections < 0 || sections > 0xffffffff) {
      throw new RangeError(`section flags ${sections} do not fit 32 bits`);
    }
    return sections;
  }
  const names = typeof sections === 'string' ? [sections] : sections;
  if (!Array.isArray(names)) {
    throw new TypeError('sections must be a name, a list of names or the flag number');
  }
  let flags = 0;
  for (const name of names) {
    if (!Object.hasOwn(SECTION_FLAGS, name)) {
      throw new RangeError(`unknown section ${JSON.stringify(name)}; known: ${Object.keys(SECTION_FLAGS).join(', ')}`);
    }
    flags |= SECTION_FLAGS[name];
  }
  return flags >>> 0;
}
