"""The binary interface of the engine as ctypes records.

Field order and widths follow include/zarn.h exactly; the sizes are checked
when the module is imported, so a drift between the two fails loudly instead
of reading the wrong bytes.
"""
import ctypes
from ctypes import (
    CFUNCTYPE,
    POINTER,
    Structure,
    c_char_p,
    c_double,
    c_float,
    c_int32,
    c_int64,
    c_uint8,
    c_uint32,
    c_uint64,
    c_void_p,
)

API_VERSION = 2

PARSE_GENERAL = 0x2
PARSE_EDITOR = 0x4
PARSE_METADATA = 0x8
PARSE_DIFFICULTY = 0x10
PARSE_EVENTS = 0x20
PARSE_TIMING_POINTS = 0x40
PARSE_COLOURS = 0x80
PARSE_HIT_OBJECTS = 0x100
PARSE_PAST_UNRECOGNISED = 0x200
PARSE_ALL_SECTIONS = 0x1FE


class zarn_span(Structure):
    _fields_ = [("length", c_uint64), ("data", c_void_p)]


class zarn_options(Structure):
    _fields_ = [("flags", c_uint32), ("reserved", c_uint32 * 2)]


class zarn_break(Structure):
    _fields_ = [("start_time", c_double), ("end_time", c_double)]


class zarn_timing_point(Structure):
    _fields_ = [
        ("time", c_double),
        ("beat_length", c_double),
        ("meter", c_int32),
        ("sample_set", c_int32),
        ("sample_index", c_int32),
        ("volume", c_int32),
        ("uninherited", c_uint8),
        ("padding_", c_uint8 * 3),
        ("effects", c_int32),
    ]


class zarn_hit_object(Structure):
    _fields_ = [
        ("x", c_float),
        ("y", c_float),
        ("type", c_int32),
        ("hit_sound", c_int32),
        ("time", c_double),
        ("end_time", c_double),
        ("slider_index", c_int32),
        ("new_combo", c_uint8),
        ("combo_skip", c_uint8),
        ("padding_", c_uint8 * 2),
        ("hit_sample", zarn_span),
    ]


class zarn_slider(Structure):
    _fields_ = [
        ("first_point", c_int32),
        ("point_count", c_int32),
        ("first_segment", c_int32),
        ("segment_count", c_int32),
        ("slides", c_int32),
        ("curve_type", c_uint8),
        ("padding_", c_uint8 * 3),
        ("length", c_double),
        ("edge_sounds", zarn_span),
        ("edge_sets", zarn_span),
    ]


class zarn_curve_segment(Structure):
    _fields_ = [
        ("curve_type", c_uint8),
        ("padding0_", c_uint8 * 3),
        ("degree", c_uint32),
        ("has_degree", c_uint8),
        ("padding1_", c_uint8 * 3),
        ("first_point", c_int32),
        ("point_count", c_int32),
    ]


class zarn_curve_point(Structure):
    _fields_ = [("x", c_float), ("y", c_float)]


class zarn_result(Structure):
    _fields_ = [
        ("format_version", c_int32),
        ("audio_filename", zarn_span),
        ("audio_lead_in", c_int32),
        ("preview_time", c_int32),
        ("countdown", c_int32),
        ("sample_set", c_int32),
        ("sample_volume", c_int32),
        ("stack_leniency", c_double),
        ("mode", c_int32),
        ("letterbox_in_breaks", c_uint8),
        ("widescreen_storyboard", c_uint8),
        ("epilepsy_warning", c_uint8),
        ("special_style", c_uint8),
        ("use_skin_sprites", c_uint8),
        ("samples_match_playback_rate", c_uint8),
        ("countdown_offset", c_int32),
        ("overlay_position", zarn_span),
        ("skin_preference", zarn_span),
        ("bookmarks", zarn_span),
        ("distance_spacing", c_double),
        ("beat_divisor", c_int32),
        ("grid_size", c_int32),
        ("timeline_zoom", c_double),
        ("title", zarn_span),
        ("title_unicode", zarn_span),
        ("artist", zarn_span),
        ("artist_unicode", zarn_span),
        ("creator", zarn_span),
        ("version", zarn_span),
        ("source", zarn_span),
        ("tags", zarn_span),
        ("beatmap_id", c_int64),
        ("beatmap_set_id", c_int64),
        ("hp_drain_rate", c_double),
        ("circle_size", c_double),
        ("overall_difficulty", c_double),
        ("approach_rate", c_double),
        ("slider_multiplier", c_double),
        ("slider_tick_rate", c_double),
        ("background_file", zarn_span),
        ("video_file", zarn_span),
        ("breaks", POINTER(zarn_break)),
        ("breaks_count", c_uint64),
        ("combo_colours", POINTER(c_uint32)),
        ("combo_colours_count", c_uint64),
        ("timing_points", POINTER(zarn_timing_point)),
        ("timing_points_count", c_uint64),
        ("hit_objects", POINTER(zarn_hit_object)),
        ("hit_objects_count", c_uint64),
        ("sliders", POINTER(zarn_slider)),
        ("sliders_count", c_uint64),
        ("curve_segments", POINTER(zarn_curve_segment)),
        ("curve_segments_count", c_uint64),
        ("curve_points", POINTER(zarn_curve_point)),
        ("curve_points_count", c_uint64),
        ("velocity_presets", POINTER(c_double)),
        ("velocity_presets_count", c_uint64),
        ("reserved", c_uint8 * 48),
        ("fast_hit_objects", c_uint32),
        ("slow_hit_objects", c_uint32),
        ("dropped_records", c_uint32),
        ("ignored_event_lines", c_uint32),
    ]


zarn_parse_fn = CFUNCTYPE(None, c_char_p, c_uint64, POINTER(zarn_result), zarn_options)


class zarn_api(Structure):
    _fields_ = [("version", c_uint64), ("parse", zarn_parse_fn)]


# The caller arrays of zarn_result: (pointer field, element record).
CALLER_ARRAYS = (
    ("breaks", zarn_break),
    ("combo_colours", c_uint32),
    ("timing_points", zarn_timing_point),
    ("hit_objects", zarn_hit_object),
    ("sliders", zarn_slider),
    ("curve_segments", zarn_curve_segment),
    ("curve_points", zarn_curve_point),
    ("velocity_presets", c_double),
)

# Text settings of zarn_result, in field order.
SPAN_FIELDS = tuple(name for name, kind in zarn_result._fields_ if kind is zarn_span)

# Numeric and flag settings of zarn_result, in field order.
BOOL_FIELDS = (
    "letterbox_in_breaks",
    "widescreen_storyboard",
    "epilepsy_warning",
    "special_style",
    "use_skin_sprites",
    "samples_match_playback_rate",
)
_ARRAY_WORDS = {name for name, _ in CALLER_ARRAYS} | {name + "_count" for name, _ in CALLER_ARRAYS}
COUNTERS = ("fast_hit_objects", "slow_hit_objects", "dropped_records", "ignored_event_lines")
NUMBER_FIELDS = tuple(
    name
    for name, kind in zarn_result._fields_
    if kind is not zarn_span and name not in _ARRAY_WORDS and name != "reserved" and name not in COUNTERS
)


def _check_layout():
    expected = {
        zarn_result: 560,
        zarn_break: 16,
        zarn_timing_point: 40,
        zarn_hit_object: 56,
        zarn_slider: 64,
        zarn_curve_segment: 20,
        zarn_curve_point: 8,
        zarn_span: 16,
        zarn_options: 12,
        zarn_api: 16,
    }
    for record, size in expected.items():
        actual = ctypes.sizeof(record)
        if actual != size:  # not an assert statement: it must hold under python -O too
            raise AssertionError(f"{record.__name__} is {actual} bytes, the engine's record is {size}")


_check_layout()
