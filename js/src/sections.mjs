// The section choice of a parse as the engine's option bits. The names and
// their spellings are the shared rules' (zarn_rules_section_bits in the
// module): those of the zarn tool and of Python, where case, '_', '-' and ' '
// do not matter ("hitObjects", "hit_objects", "HitObjects").
import { OPTION_BITS } from './layout.mjs';

const { allSections, ...sections } = OPTION_BITS;
export const SECTION_FLAGS = Object.freeze({ ...sections, all: allSections });

// A name, a list of names or the flag number itself; `rules` holds the
// module's bitsOfName(name) (0 for no name) and undefinedBits(flags).
export function sectionFlags(sections, rules) {
  if (typeof sections === 'number') {
    if (!Number.isInteger(sections)) {
      throw new RangeError(`sections: ${sections} is not a flag number; give whole section bits, a name or a list of names`);
    }
    if (sections < 0 || sections > 0xffffffff) {
      throw new RangeError(`section flags ${sections} do not fit 32 bits`);
    }
    const undefinedBits = rules.undefinedBits(sections);
    if (undefinedBits !== 0) {
      throw new RangeError(
        `section flags 0x${sections.toString(16)} set bits 0x${undefinedBits.toString(16)} outside the defined ones`,
      );
    }
    return sections;
  }
  const names = typeof sections === 'string' ? [sections] : sections;
  if (!Array.isArray(names)) {
    throw new TypeError('sections must be a name, a list of names or the flag number');
  }
  let flags = 0;
  for (const name of names) {
    const bits = typeof name === 'string' ? rules.bitsOfName(name) : 0;
    if (bits === 0) {
      throw new RangeError(`unknown section ${JSON.stringify(name)}; known: ${Object.keys(SECTION_FLAGS).join(', ')}`);
    }
    flags |= bits;
  }
  return flags >>> 0;
}
