// The public header seen by a C++ host of an older language standard, with
// every warning an error (the build compiles this file as C++11 -pedantic).
#include "zarn.h"
#include "zarn_play.h"

static_assert(sizeof(zarn_result) == 560, "zarn_result is a fixed binary layout");

// The derived records are fixed layouts too (mirrors are generated from them).
static_assert(sizeof(zarn_timing_state) == 32, "zarn_timing_state is a fixed binary layout");
static_assert(sizeof(zarn_derived_object) == 120, "zarn_derived_object is a fixed binary layout");
static_assert(sizeof(zarn_path_point) == 16, "zarn_path_point is a fixed binary layout");
static_assert(sizeof(zarn_slider_event) == 24, "zarn_slider_event is a fixed binary layout");
static_assert(sizeof(zarn_map_summary) == 96, "zarn_map_summary is a fixed binary layout");
static_assert(sizeof(zarn_derived) == 160, "zarn_derived is a fixed binary layout");

const zarn_api* zarn_header_check_cxx() { return zarn_engine_v2(); }
