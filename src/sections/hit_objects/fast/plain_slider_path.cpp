#include "sections/hit_objects/fast/plain_slider_path.h"

#include "sections/hit_objects/fast/points.h"
#include "sections/hit_objects/slider_path.h"
#include "simd/attributes.h"

namespace zarn {

// Flattened: the point decoder, which the general loop calls too, is
// inlined here, where nearly every slider's points are read.
ZARN_FLATTEN zarn_plain_slider_path zarn_read_plain_slider_path(const zarn_result* result, uint64_t first_point,
                                                                const uint8_t* p, const uint8_t* line_end,
                                                                const uint8_t* text_end) {
    // A 'B' followed by a digit carries a degree, and a list may lack
    // points: neither has the '|' right after the letter.
    if (line_end - p < 2 || !is_curve_letter(p[0]) || p[1] != '|') return {nullptr, 0};
    // Each point taken spans at least four bytes ("|d:d") and the decoder
    // writes two slots whatever it takes: with room for a point every four
    // bytes of the line and two more, no step needs its own test.
    if (static_cast<uint64_t>(line_end - p) / 4 + 2 > result->curve_points_count - first_point) return {nullptr, 0};
    zarn_curve_point* const points = result->curve_points;
    uint64_t used = first_point;
    const uint8_t* bar = p + 1;
    do {
        const zarn_fast_points fast = zarn_decode_points_fast(bar, line_end, text_end, points + used);
        if (fast.count == 0) return {nullptr, 0};
        used += fast.count;
        bar = fast.next;
    } while (*bar == '|');
    return {bar, used};
}

}  // namespace zarn
