// The records cross the library boundary: their sizes and offsets are fixed.
// Expected numbers are worked out from the field tables (natural alignment).
#include <gtest/gtest.h>

#include <cstddef>

#include "zarn.h"

namespace {

// Each entry carries the field's name next to its measured and expected offset, so a failing check
// can report which field moved.
struct field_offset {
    const char* name;
    size_t actual;
    size_t expected;
};

// Stringizes the field name and measures it with offsetof on zarn_result; `expected` is the
// absolute byte offset within the record.
#define ZARN_FIELD(field, expected) field_offset{#field, offsetof(zarn_result, field), expected}

// The table lists every checked field in record order. The gap between neighbouring entries is the
// room each field takes with its padding: reserved at 496 and fast_hit_objects at 544 leave 48
// bytes, which the sizeof check below confirms is all of reserved.
TEST(Abi, ResultRecordLayout) {
    const field_offset fields[] = {
        ZARN_FIELD(format_version, 0),          ZARN_FIELD(audio_filename, 8),
        ZARN_FIELD(audio_lead_in, 24),          ZARN_FIELD(preview_time, 28),
        ZARN_FIELD(countdown, 32),              ZARN_FIELD(sample_set, 36),
        ZARN_FIELD(sample_volume, 40),          ZARN_FIELD(stack_leniency, 48),
        ZARN_FIELD(mode, 56),                   ZARN_FIELD(letterbox_in_breaks, 60),
        ZARN_FIELD(widescreen_storyboard, 61),  ZARN_FIELD(epilepsy_warning, 62),
        ZARN_FIELD(special_style, 63),          ZARN_FIELD(use_skin_sprites, 64),
        ZARN_FIELD(samples_match_playback_rate, 65), ZARN_FIELD(countdown_offset, 68),
        ZARN_FIELD(overlay_position, 72),       ZARN_FIELD(skin_preference, 88),
        ZARN_FIELD(bookmarks, 104),             ZARN_FIELD(distance_spacing, 120),
        ZARN_FIELD(beat_divisor, 128),          ZARN_FIELD(grid_size, 132),
        ZARN_FIELD(timeline_zoom, 136),         ZARN_FIELD(title, 144),
        ZARN_FIELD(title_unicode, 160),         ZARN_FIELD(artist, 176),
        ZARN_FIELD(artist_unicode, 192),        ZARN_FIELD(creator, 208),
        ZARN_FIELD(version, 224),               ZARN_FIELD(source, 240),
        ZARN_FIELD(tags, 256),                  ZARN_FIELD(beatmap_id, 272),
        ZARN_FIELD(beatmap_set_id, 280),        ZARN_FIELD(hp_drain_rate, 288),
        ZARN_FIELD(circle_size, 296),           ZARN_FIELD(overall_difficulty, 304),
        ZARN_FIELD(approach_rate, 312),         ZARN_FIELD(slider_multiplier, 320),
        ZARN_FIELD(slider_tick_rate, 328),      ZARN_FIELD(background_file, 336),
        ZARN_FIELD(video_file, 352),            ZARN_FIELD(breaks, 368),
        ZARN_FIELD(breaks_count, 376),          ZARN_FIELD(combo_colours, 384),
        ZARN_FIELD(combo_colours_count, 392),   ZARN_FIELD(timing_points, 400),
        ZARN_FIELD(timing_points_count, 408),   ZARN_FIELD(hit_objects, 416),
        ZARN_FIELD(hit_objects_count, 424),     ZARN_FIELD(sliders, 432),
        ZARN_FIELD(sliders_count, 440),         ZARN_FIELD(curve_segments, 448),
        ZARN_FIELD(curve_segments_count, 456),  ZARN_FIELD(curve_points, 464),
        ZARN_FIELD(curve_points_count, 472),    ZARN_FIELD(velocity_presets, 480),
        ZARN_FIELD(velocity_presets_count, 488), ZARN_FIELD(reserved, 496),
        ZARN_FIELD(fast_hit_objects, 544),      ZARN_FIELD(slow_hit_objects, 548),
        ZARN_FIELD(dropped_records, 552),       ZARN_FIELD(ignored_event_lines, 556),
    };
    // EXPECT rather than ASSERT lets every moved field be reported in one run, each labelled by
    // the streamed name.
    for (const auto& f : fields) EXPECT_EQ(f.actual, f.expected) << f.name;
    // 560 leaves four bytes after ignored_event_lines at 556 for that field and any tail padding.
    EXPECT_EQ(sizeof(zarn_result), 560u);
    // sizeof does not evaluate its operand, so naming the member through a null pointer reads
    // nothing.
    EXPECT_EQ(sizeof(static_cast<zarn_result*>(nullptr)->reserved), 48u);
}

// These are the element records behind the result's arrays and the entry record; a changed size
// alters the stride a caller uses to step through an array.
TEST(Abi, ElementRecordLayouts) {
    // length comes first at 0 and data follows at 8, so a span is a count followed by a
    // pointer-sized slot.
    EXPECT_EQ(sizeof(zarn_span), 16u);
    EXPECT_EQ(offsetof(zarn_span, length), 0u);
    EXPECT_EQ(offsetof(zarn_span, data), 8u);
    // Only the size of the options record is fixed here; its field offsets are not checked.
    EXPECT_EQ(sizeof(zarn_options), 12u);
    EXPECT_EQ(sizeof(zarn_api), 16u);
    EXPECT_EQ(offsetof(zarn_api, parse), 8u);

    EXPECT_EQ(sizeof(zarn_break), 16u);
    EXPECT_EQ(offsetof(zarn_break, end_time), 8u);

    EXPECT_EQ(sizeof(zarn_timing_point), 40u);
    EXPECT_EQ(offsetof(zarn_timing_point, beat_length), 8u);
    EXPECT_EQ(offsetof(zarn_timing_point, meter), 16u);
    EXPECT_EQ(offsetof(zarn_timing_point, sample_set), 20u);
    EXPECT_EQ(offsetof(zarn_timing_point, sample_index), 24u);
    EXPECT_EQ(offsetof(zarn_timing_point, volume), 28u);
    EXPECT_EQ(offsetof(zarn_timing_point, uninherited), 32u);
    EXPECT_EQ(offsetof(zarn_timing_point, effects), 36u);

    // new_combo at 36 and combo_skip at 37 are one byte apart, and hit_sample starts at 40, so two
    // bytes of padding sit between them.
    EXPECT_EQ(sizeof(zarn_hit_object), 56u);
    EXPECT_EQ(offsetof(zarn_hit_object, y), 4u);
    EXPECT_EQ(offsetof(zarn_hit_object, type), 8u);
    EXPECT_EQ(offsetof(zarn_hit_object, hit_sound), 12u);
    EXPECT_EQ(offsetof(zarn_hit_object, time), 16u);
    EXPECT_EQ(offsetof(zarn_hit_object, end_time), 24u);
    EXPECT_EQ(offsetof(zarn_hit_object, slider_index), 32u);
    EXPECT_EQ(offsetof(zarn_hit_object, new_combo), 36u);
    EXPECT_EQ(offsetof(zarn_hit_object, combo_skip), 37u);
    EXPECT_EQ(offsetof(zarn_hit_object, hit_sample), 40u);

    EXPECT_EQ(sizeof(zarn_slider), 64u);
    EXPECT_EQ(offsetof(zarn_slider, point_count), 4u);
    EXPECT_EQ(offsetof(zarn_slider, first_segment), 8u);
    EXPECT_EQ(offsetof(zarn_slider, segment_count), 12u);
    EXPECT_EQ(offsetof(zarn_slider, slides), 16u);
    EXPECT_EQ(offsetof(zarn_slider, curve_type), 20u);
    EXPECT_EQ(offsetof(zarn_slider, length), 24u);
    // edge_sounds spans 32 to 48, sixteen bytes, before edge_sets.
    EXPECT_EQ(offsetof(zarn_slider, edge_sounds), 32u);
    EXPECT_EQ(offsetof(zarn_slider, edge_sets), 48u);

    EXPECT_EQ(sizeof(zarn_curve_segment), 20u);
    // An alignment of 4 means arrays of segments step by exactly 20 bytes with no extra padding.
    EXPECT_EQ(alignof(zarn_curve_segment), 4u);
    EXPECT_EQ(offsetof(zarn_curve_segment, degree), 4u);
    EXPECT_EQ(offsetof(zarn_curve_segment, has_degree), 8u);
    EXPECT_EQ(offsetof(zarn_curve_segment, first_point), 12u);
    EXPECT_EQ(offsetof(zarn_curve_segment, point_count), 16u);

    EXPECT_EQ(sizeof(zarn_curve_point), 8u);
    EXPECT_EQ(alignof(zarn_curve_point), 4u);
}

TEST(Abi, ApiRecord) {
    // Two calls must return the same pointer; the record's version must be 2 and its parse entry
    // must be set.
    const zarn_api* api = zarn_engine_v2();
    EXPECT_EQ(api, zarn_engine_v2());
    EXPECT_EQ(api->version, 2u);
    EXPECT_NE(api->parse, nullptr);
}

}  // namespace
