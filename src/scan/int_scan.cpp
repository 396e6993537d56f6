// Placeholder: every scanner reads nothing until the scanners land.
#include "scan/int_scan.h"

namespace zarn {

const uint8_t* zarn_scan_int(const uint8_t* p, const uint8_t*, int64_t*) { return p; }
zarn_int_field zarn_parse_int_field(const uint8_t*, size_t) { return {false, 0}; }
bool zarn_check_colon_ints(size_t, const uint8_t*, bool) { return false; }
zarn_colon_field zarn_take_colon_ints_field(const uint8_t*, const uint8_t*, bool) { return {0, nullptr, 0}; }
zarn_float_pair zarn_digit_pair_to_floats(const uint8_t*, int, int) { return {0.0f, 0.0f}; }

}  // namespace zarn
