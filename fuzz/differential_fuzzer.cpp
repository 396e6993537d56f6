// The same document parsed by the engine with its fast paths and by the
// general-path engine (every fast path compiled out, linked into this binary
// under its own names): both results hold the properties of result_check.h
// and are equal field by field, except that hit object lines may be counted
// as fast in one and slow in the other. The fast engine reads a heap copy of
// the text of exactly its length, so the address sanitizer sees reads on
// either side of it; the general engine reads the text on a guard page.
// A third engine, the fast paths on the portable scalar block layer, must
// give exactly the result of the first, counters included.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "fuzz_setup.h"
#include "guarded_text.h"
#include "parse_run.h"
#include "result_check.h"
#include "result_compare.h"
#include "zarn.h"

extern "C" const zarn_api* zarn_engine_v2_general(void);
extern "C" const zarn_api* zarn_engine_v2_scalar(void);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zarn_fuzz;
    const fuzz_case input = decode_fuzz_case(data, size);

    const std::unique_ptr<uint8_t[]> heap_text(new uint8_t[input.length]);
    if (input.length != 0) std::memcpy(heap_text.get(), input.text, input.length);
    const parse_run fast(input.setup, zarn_engine_v2(), heap_text.get(), input.length);
    check_result(fast, input.setup);

    const guarded_text text(input.text, input.length);
    const parse_run general(input.setup, zarn_engine_v2_general(), text.bytes(), text.size());
    check_result(general, input.setup);
    ZARN_FUZZ_CHECK(general.result.fast_hit_objects == input.setup.counters_start, general.result.fast_hit_objects);

    result_comparison("fast/general", fast, general).compare(path_counters::fast_over_general);

    const parse_run scalar(input.setup, zarn_engine_v2_scalar(), text.bytes(), text.size());
    result_comparison("x86/scalar block layer", fast, scalar).compare(path_counters::equal);
    return 0;
}
