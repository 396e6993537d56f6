// Build switches of the engine.
#pragma once

// The fast paths (block decoding of hit object and timing point lines,
// slider points, the scanners' plain-number shortcuts) are on in every
// shipped build. The general-path build, used only by the differential
// tests and the bench, compiles with ZARN_FAST_PATHS=0.
// The fast decoders live in folders named fast/; the place that tries them,
// and every shortcut inside a general function, tests zarn_fast_paths with
// `if constexpr`, so the general builds never run them (they still compile
// them: an unoptimised build keeps the discarded references).
#ifndef ZARN_FAST_PATHS
#define ZARN_FAST_PATHS 1
#endif

namespace zarn {
inline constexpr bool zarn_fast_paths = ZARN_FAST_PATHS != 0;
}  // namespace zarn

// The diagnostic build reports why the general reading rejects or passes
// over a line; a line that a fast path took would have no reason, so the
// two do not go together.
#if defined(ZARN_DIAGNOSTICS) && ZARN_DIAGNOSTICS && ZARN_FAST_PATHS
#error "ZARN_DIAGNOSTICS=1 needs ZARN_FAST_PATHS=0: the diagnostics report on the general reading only"
#endif
