// Placeholder: every scanner reads nothing until the scanners land.
#include "scan/decimal_scan.h"

namespace zarn {

const uint8_t* zarn_scan_double(const uint8_t* p, const uint8_t*, double*) { return p; }
const uint8_t* zarn_scan_double_limited(const uint8_t* p, const uint8_t*, double*, double) { return p; }
const uint8_t* zarn_scan_double_or_nan(const uint8_t* p, const uint8_t*, double*) { return p; }
const uint8_t* zarn_scan_float_limited(const uint8_t* p, const uint8_t*, float*, float) { return p; }

}  // namespace zarn
