// The derivation of a whole map, and the sizes of its arrays.
#pragma once

#include "zarn_play.h"

namespace zarn_play {

void derive(const zarn_result* result, zarn_derived* derived);
void sizes(const zarn_result* result, zarn_derived* derived, zarn_play_sizes* sizes);

}  // namespace zarn_play
