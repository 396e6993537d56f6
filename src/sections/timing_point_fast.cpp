// The fast path for timing point lines of the common shape, such as
// "1250,361.445783132530,4,2,1,60,1,0": the fields are cut out of the comma
// mask of the line window and the digits are converted eight at a time.
#include "base/config.h"

#if ZARN_FAST_PATHS

#include <cmath>

#include "scan/always_inline.h"
#include "scan/decimal_scan.h"
#include "scan/digit_words.h"
#include "scan/plain_decimal.h"
#include "sections/timing_point_fast.h"

namespace zarn {

namespace {

constexpr size_t shortest_line = 15;
constexpr int commas_per_line = 7;
constexpr int max_time_digits = 8;
constexpr int max_whole_digits = 8;     // of the beat length, before its point
// Beat lengths as editors write them carry up to 17 significant digits
// ("-59.880239520958085"); 19 in all is what the plain-number path of the
// decimal scanner reads without the general conversion.
constexpr int max_fraction_digits = 17;
constexpr int max_beat_digits = 19;
constexpr int max_small_field = 4;      // bytes of fields three to eight

// The value of 1 to 8 digits at `p`, read in place: a word that may run past
// the line, never past the text end.
ZARN_ALWAYS_INLINE uint64_t eight_digits_value(const uint8_t* p, int count, const uint8_t* text_end) {
    return digits_value(load_word(p, text_end), static_cast<unsigned>(count));
}

struct field {
    int start;
    int length;
};

// The eight fields of a line whose seven commas are the set bits of `commas`.
void cut_fields(uint64_t commas, int line_length, field (&fields)[8]) {
    int start = 0;
    for (int i = 0; i < commas_per_line; ++i) {
        const int comma = __builtin_ctzll(commas);
        commas &= commas - 1;
        fields[i] = {start, comma - start};
        start = comma + 1;
    }
    fields[7] = {start, line_length - start};
}

struct beat_shape {
    bool negative;
    int digits_start;
    int whole_digits;
    int fraction_digits;  // 0 without a point
};

// Checks the beat length field and every byte that is neither a digit nor a
// comma: only a '-' starting the beat length and one '.' inside it, with
// digits on both sides, may stand there. Those two are read from the line.
bool shape_beat_length(const uint8_t* line, uint64_t in_line, uint64_t commas, uint64_t not_digits, field beat,
                       beat_shape* shape) {
    uint64_t others = in_line & not_digits & ~commas;
    shape->negative = line[beat.start] == '-';
    shape->digits_start = beat.start + (shape->negative ? 1 : 0);
    if (shape->negative) others &= ~(uint64_t{1} << beat.start);
    const int digits_end = beat.start + beat.length;
    const uint64_t beat_digits = zarn_low_bits(static_cast<size_t>(digits_end)) & ~zarn_low_bits(static_cast<size_t>(shape->digits_start));
    const uint64_t point = others & beat_digits;
    if ((others & ~point) != 0 || (point & (point - 1)) != 0) return false;
    if (point != 0 && line[__builtin_ctzll(point)] != '.') return false;

    if (point == 0) {
        shape->whole_digits = digits_end - shape->digits_start;
        shape->fraction_digits = 0;
        return shape->whole_digits >= 1 && shape->whole_digits <= max_whole_digits;
    }
    const int point_at = __builtin_ctzll(point);
    shape->whole_digits = point_at - shape->digits_start;
    shape->fraction_digits = digits_end - point_at - 1;
    return shape->whole_digits >= 1 && shape->whole_digits <= max_whole_digits && shape->fraction_digits >= 1 &&
           shape->fraction_digits <= max_fraction_digits &&
           shape->whole_digits + shape->fraction_digits <= max_beat_digits;
}

// The beat length, whose shape was checked: the plain-number path of the
// decimal scanner, which is what the scanner tries first on such a field,
// with the scanner's magnitude bound; the scanner itself for whatever that
// path leaves.
bool beat_length_value(const uint8_t* line, field beat, const uint8_t* text_end, double* out) {
    const uint8_t* start = line + beat.start;
    const uint8_t* end = start + beat.length;
    double value;
    if (read_plain_number(start, end, text_end, &value) == end && std::fabs(value) <= zarn_scan_or_nan_limit) {
        *out = value;
        return true;
    }
    return zarn_scan_double_or_nan(start, end, out) == end;
}

bool small_field_lengths_fit(const field (&fields)[8]) {
    for (int i = 2; i < 8; ++i) {
        if (fields[i].length < 1 || fields[i].length > max_small_field) return false;
    }
    return fields[0].length >= 1 && fields[0].length <= max_time_digits;
}

ZARN_ALWAYS_INLINE int32_t small_field_value(const uint8_t* line, field f, const uint8_t* text_end) {
    return static_cast<int32_t>(eight_digits_value(line + f.start, f.length, text_end));
}

}  // namespace

bool zarn_read_timing_point_fast(const zarn_line_window& window, const uint8_t* line, size_t length,
                                 const uint8_t* text_end, int32_t time_offset, zarn_timing_point* out) {
    if (length < shortest_line || length > zarn_window_size) return false;
    const uint64_t in_line = zarn_low_bits(length);
    const uint64_t commas = window.commas & in_line;
    if (__builtin_popcountll(commas) != commas_per_line) return false;

    field fields[8];
    cut_fields(commas, static_cast<int>(length), fields);
    if (!small_field_lengths_fit(fields)) return false;
    beat_shape shape;
    if (!shape_beat_length(line, in_line, commas, window.not_digits, fields[1], &shape)) return false;

    const int32_t sample_set = small_field_value(line, fields[3], text_end);
    if (sample_set > 3) return false;  // the general rules reject it
    double beat_length = 0.0;
    if (!beat_length_value(line, fields[1], text_end, &beat_length)) return false;

    out->time = static_cast<double>(time_offset) + static_cast<double>(small_field_value(line, fields[0], text_end));
    out->beat_length = beat_length;
    out->meter = small_field_value(line, fields[2], text_end);
    out->sample_set = sample_set;
    out->sample_index = small_field_value(line, fields[4], text_end);
    out->volume = small_field_value(line, fields[5], text_end);
    out->uninherited = line[fields[6].start] == '1' ? 1 : 0;
    out->padding_[0] = out->padding_[1] = out->padding_[2] = 0;
    out->effects = small_field_value(line, fields[7], text_end);
    return true;
}

}  // namespace zarn

#endif  // ZARN_FAST_PATHS
