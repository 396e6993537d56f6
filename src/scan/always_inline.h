// Inlining hints of the scanners. The hot helpers are small and run once per
// number: inlined, their results stay in registers. The general paths are
// kept out of line so that the inlined fast paths need few registers.
#pragma once

#define ZARN_ALWAYS_INLINE inline __attribute__((always_inline))
#define ZARN_NOINLINE __attribute__((noinline))
