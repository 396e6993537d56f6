// The npm package's diagnostic module (zarn-diagnostic.wasm): zarn lint's
// report of a text (tools/lint_report.cpp) as the JSON of one file's record,
// {"findings": [...], "suspicious": [...]}, for js/src/problems.mjs.
//
// The module has a C library heap: the caller asks for room for the text,
// writes it there, calls zarn_problems, reads the report (a 32-bit length,
// then the UTF-8 bytes) and frees both blocks.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "lint_report.h"

#define ZARN_PROBLEMS_EXPORT extern "C" __attribute__((visibility("default")))

ZARN_PROBLEMS_EXPORT void* zarn_problems_allocate(size_t bytes) { return std::malloc(bytes == 0 ? 1 : bytes); }

ZARN_PROBLEMS_EXPORT void zarn_problems_free(void* block) { std::free(block); }

// The report of the `length` bytes at `text`, read with the option bits
// `flags`; null when there is no memory left for it.
ZARN_PROBLEMS_EXPORT uint8_t* zarn_problems(const char* text, size_t length, uint32_t flags) {
    using namespace zarn_tool;
    json record = json::object();
    put_lint_report(record, lint_report_of(std::string_view(text, length), flags, false));
    const std::string words = record.dump(-1, ' ', false, json::error_handler_t::replace);
    auto* out = static_cast<uint8_t*>(std::malloc(sizeof(uint32_t) + words.size()));
    if (out == nullptr) return nullptr;
    const auto size = static_cast<uint32_t>(words.size());
    std::memcpy(out, &size, sizeof size);
    std::memcpy(out + sizeof size, words.data(), words.size());
    return out;
}
