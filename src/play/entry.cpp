// The one exported symbol of the library.
#include "play/derive.h"
#include "play/position.h"
#include "zarn_play.h"

namespace {

constexpr zarn_play_api api_record = {ZARN_PLAY_API_VERSION, &zarn_play::sizes, &zarn_play::derive,
                                      &zarn_play::position_at};

}  // namespace

extern "C" __attribute__((visibility("default"))) const zarn_play_api* zarn_play_v1(void) { return &api_record; }
