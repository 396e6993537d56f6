#include "sections/hit_objects/fast/hold_note.h"

#include "base/spans.h"
#include "sections/hit_objects/fast/line_loads.h"
#include "sections/hit_objects/fast/text_fields.h"
#include "simd/swar.h"

namespace zarn {

bool zarn_read_hold_note_fast(zarn_hit_object* record, const uint8_t* p, const uint8_t* line_end,
                              const uint8_t* text_end) {
    // The general reading takes the end time with the decimal scanner and
    // the hit sample after its ':' with the colon-list check; plain digits
    // and a plain sample give the same without either.
    const uint64_t word = zarn_load_line_word(p, line_end, text_end);
    const unsigned digits = leading_digits(word);
    if (digits == 0 || digits == 8 || static_cast<uint8_t>(word >> (8 * digits)) != ':') return false;
    const uint8_t* sample = p + digits + 1;
    const ptrdiff_t length = zarn_plain_hit_sample_length(sample, line_end, text_end);
    if (length < 0) return false;
    record->end_time = static_cast<double>(short_digits_value(word, digits));
    record->hit_sample = zarn_span_of(static_cast<size_t>(length), sample);
    return true;
}

}  // namespace zarn
