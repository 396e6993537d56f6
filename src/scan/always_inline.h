// The scanners' hot helpers are small and called once per number; the
// compiler is told to inline them so that their results stay in registers.
#pragma once

#define ZARN_ALWAYS_INLINE inline __attribute__((always_inline))
