// Build switches of the engine.
#pragma once

// The fast paths (block decoding of hit object and timing point lines,
// slider points, the scanners' plain-number shortcuts) are on in every
// shipped build. The general-path build, used only by the differential
// tests and the bench, compiles with ZARN_FAST_PATHS=0.
#ifndef ZARN_FAST_PATHS
#define ZARN_FAST_PATHS 1
#endif
