// The compiler attributes of the engine, spelled once. They sit in the
// bottom layer so that every layer, the block primitives included, can use
// them.
//
// The hot helpers are small and run once per number or field: inlined, their
// results stay in registers. The general readings and the walks of whole
// sections are kept out of line, so that the inlined fast paths around them
// need few registers.
#pragma once

#define ZARN_ALWAYS_INLINE inline __attribute__((always_inline))
#define ZARN_NOINLINE __attribute__((noinline))
// Inlines every call in the function body that can be inlined.
#define ZARN_FLATTEN __attribute__((flatten))
