// The records of include/zarn.h are a binary interface read by hosts built
// apart from the engine, the JavaScript package included, which reads them
// out of a WebAssembly memory by byte offset. Every build checks here that
// the layout came out the same: on a 32-bit target a pointer takes 4 bytes,
// but the 64-bit word after it (a span's length, an array's count word)
// keeps each record at the offsets of a 64-bit build.
#include <cstddef>

#include "zarn.h"

static_assert(sizeof(zarn_span) == 16 && offsetof(zarn_span, data) == 8);
static_assert(sizeof(zarn_api) == 16 && offsetof(zarn_api, parse) == 8);
static_assert(sizeof(zarn_options) == 12);
static_assert(sizeof(zarn_break) == 16);
static_assert(sizeof(zarn_timing_point) == 40 && offsetof(zarn_timing_point, effects) == 36);
static_assert(sizeof(zarn_hit_object) == 56 && offsetof(zarn_hit_object, hit_sample) == 40);
static_assert(sizeof(zarn_slider) == 64 && offsetof(zarn_slider, length) == 24 &&
              offsetof(zarn_slider, edge_sounds) == 32 && offsetof(zarn_slider, edge_sets) == 48);
static_assert(sizeof(zarn_curve_segment) == 20 && offsetof(zarn_curve_segment, point_count) == 16);
static_assert(sizeof(zarn_curve_point) == 8);

static_assert(sizeof(zarn_result) == 560);
static_assert(offsetof(zarn_result, audio_filename) == 8 && offsetof(zarn_result, stack_leniency) == 48);
static_assert(offsetof(zarn_result, title) == 144 && offsetof(zarn_result, tags) == 256);
static_assert(offsetof(zarn_result, beatmap_id) == 272 && offsetof(zarn_result, video_file) == 352);
static_assert(offsetof(zarn_result, breaks) == 368 && offsetof(zarn_result, breaks_count) == 376);
static_assert(offsetof(zarn_result, combo_colours) == 384 && offsetof(zarn_result, timing_points) == 400);
static_assert(offsetof(zarn_result, hit_objects) == 416 && offsetof(zarn_result, sliders) == 432);
static_assert(offsetof(zarn_result, curve_segments) == 448 && offsetof(zarn_result, curve_points) == 464);
static_assert(offsetof(zarn_result, velocity_presets) == 480 && offsetof(zarn_result, velocity_presets_count) == 488);
static_assert(offsetof(zarn_result, fast_hit_objects) == 544 && offsetof(zarn_result, ignored_event_lines) == 556);
