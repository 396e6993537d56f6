// The parse entry: one forward walk over a document into the caller's record.
#pragma once

#include <cstdint>

#include "zarn.h"

namespace zarn {

void zarn_parse(const char* text, uint64_t length, zarn_result* result, zarn_options options);

}  // namespace zarn
