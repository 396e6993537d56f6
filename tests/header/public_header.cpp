// The public header seen by a C++ host of an older language standard, with
// every warning an error (the build compiles this file as C++11 -pedantic).
#include "zarn.h"
#include "zarn_play.h"

static_assert(sizeof(zarn_result) == 560, "zarn_result is a fixed binary layout");
// The layouts of the derived and check records are checked by the libraries
// themselves (src/play/record_layout.cpp, src/checks/record_layout.cpp,
// generated from the headers by records/generate.py).

const zarn_api* zarn_header_check_cxx() { return zarn_engine_v2(); }
