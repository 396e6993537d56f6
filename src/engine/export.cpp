// The one exported symbol of the library.
#include "engine/document.h"
#include "zarn.h"

namespace {

constexpr zarn_api api_record = {ZARN_API_VERSION, &zarn::zarn_parse};

}  // namespace

extern "C" __attribute__((visibility("default"))) const zarn_api* zarn_engine_v2(void) { return &api_record; }
