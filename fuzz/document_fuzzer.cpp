// Whole-document parse with the shipped engine: the text ends at a guard
// page, the arrays have the capacities the input chooses, and the result
// must hold every property of result_check.h. A second parse of the same
// text, into arrays with room for every record and with every meaningless
// option bit and the reserved words set, must give the same result, of which
// the first holds as many records as its arrays had room for. The derived
// values of that parse are checked (derived_check.h).
#include <cstddef>
#include <cstdint>

#include "derived_check.h"
#include "fuzz_setup.h"
#include "guarded_text.h"
#include "parse_run.h"
#include "result_check.h"
#include "result_compare.h"
#include "rewritten_text.h"
#include "zarn.h"

namespace {

// Bit 0 and bits 10 to 31 of the flags have no meaning.
constexpr uint32_t meaningless_flag_bits = 0xfffffc01u;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zarn_fuzz;
    const fuzz_case input = decode_fuzz_case(data, size);
    const guarded_text text(input.text, input.length);
    const parse_run first(input.setup, zarn_engine_v2(), text.bytes(), text.size());
    check_result(first, input.setup);

    fuzz_setup with_room = input.setup;
    for (size_t i = 0; i < array_count; ++i) with_room.capacities[i] = capacity_of(array_id(i), 15, text.size());
    const parse_run second(with_room, zarn_engine_v2(), text.bytes(), text.size(), meaningless_flag_bits);
    check_result(second, with_room);
    result_comparison("chosen capacities/room for all", first, second).compare_with_room();
    // The map as played, from the complete parse and from odd records.
    check_derivation(second.result, data, size);

    const std::string other = rewritten_text(text.bytes(), text.size(), terminator_for(size));
    const guarded_text other_text(reinterpret_cast<const uint8_t*>(other.data()), other.size());
    for (size_t i = 0; i < array_count; ++i) with_room.capacities[i] = capacity_of(array_id(i), 15, other.size());
    const parse_run third(with_room, zarn_engine_v2(), other_text.bytes(), other_text.size());
    check_result(third, with_room);
    result_comparison("other line ends/room for all", third, second, span_rule::same_bytes)
        .compare(path_counters::equal);
    return 0;
}
