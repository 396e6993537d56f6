/*
 * Routes one key/value line of a settings section to its handler. The line is split first, and
 * lines that fail to split or have an empty key are dropped. In Editor and Difficulty one key each
 * is caught before the table lookup and stored in the shared zarn_settings_state, which
 * document.cpp reads at document end. Every other key goes through the section's lookup table.
 */
#include "engine/dispatch.h"

#include "base/diagnostics.h"
#include "base/key_value.h"
#include "engine/key_tables.h"
#include "fields/real_fields.h"
#include "fields/velocity_presets.h"

namespace zarn {

namespace {

constexpr char approach_rate_key[] = "ApproachRate";
constexpr char velocity_presets_key[] = "VelocityPresets";

template <size_t N>
bool key_is(const zarn_key_value& kv, const char (&name)[N]) {
    // N - 1 leaves out the literal's terminating null, so "ApproachRate" (N = 13) is compared as
    // 12 bytes.
    return zarn_key_equals(kv.key.length, kv.key.data, N - 1, name) == 0;
}

// Only rejected values raise dropped_records; unknown keys are reported without counting.
void count_rejected(zarn_result* result, zarn_finding finding, const uint8_t* value) {
    ++result->dropped_records;
    zarn_report(result, finding, value);
}

// The end of the document writes approach_rate, so the value is only kept.
void take_approach_rate(zarn_settings_state* state, const zarn_key_value& kv) {
    const zarn_double_field read = zarn_read_approach_rate(kv.value.length, kv.value.data);
    if (!read.ok) return count_rejected(state->result, zarn_finding::key_value_rejected, kv.value.data);
    // Each accepted line overwrites the value, so the last accepted ApproachRate wins, while a
    // later rejected one keeps the earlier value.
    state->approach_rate = read.value;
    state->approach_rate_accepted = true;
}

// Whatever its content, the line turns the default presets off.
void take_velocity_presets(zarn_settings_state* state, const zarn_key_value& kv) {
    state->velocity_presets_handled = true;
    if (!zarn_read_velocity_presets(state->result, state->velocity_preset_count, kv.value.length, kv.value.data))
        count_rejected(state->result, zarn_finding::velocity_presets_full, kv.value.data);
}

template <size_t Count>
void call_handler(const zarn_lookup_table<zarn_key_handler, Count>& table, zarn_result* result,
                  const zarn_key_value& kv) {
    const zarn_key_entry* entry = zarn_table_find(table, kv.key.length, kv.key.data);
    // An unknown key is reported but leaves dropped_records unchanged.
    if (entry == nullptr) return zarn_report(result, zarn_finding::unknown_key, kv.key.data);
    if (!entry->value(result, kv.value.length, kv.value.data)) {
        count_rejected(result, zarn_finding::key_value_rejected, kv.value.data);
    }
}

}  // namespace

void zarn_dispatch_key_value(zarn_settings_state* state, zarn_section_id section, size_t length, const uint8_t* line) {
    const zarn_key_value kv = zarn_split_key_value(length, line);
    if (!kv.ok || kv.key.length == 0) return;
    switch (section) {
        case zarn_section_general:
            return call_handler(zarn_general_table, state->result, kv);
        case zarn_section_editor:
            if (key_is(kv, velocity_presets_key)) return take_velocity_presets(state, kv);
            return call_handler(zarn_editor_table, state->result, kv);
        case zarn_section_metadata:
            return call_handler(zarn_metadata_table, state->result, kv);
        case zarn_section_difficulty:
            if (key_is(kv, approach_rate_key)) return take_approach_rate(state, kv);
            return call_handler(zarn_difficulty_table, state->result, kv);
        // Events, timing points, colours and hit objects have their own line walks, so any other
        // section id is ignored here.
        default:
            return;
    }
}

}  // namespace zarn
