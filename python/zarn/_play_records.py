"""Stand-in for the generated mirrors of include/zarn_play.h, until the
generator writes them; replaced by them."""
from ctypes import CFUNCTYPE, POINTER, Structure, c_double, c_float, c_int32, c_uint8, c_uint32, c_uint64, c_void_p


class zarn_timing_state(Structure):
    _fields_ = [("time", c_double), ("beat_length", c_double), ("velocity", c_double), ("timing_point", c_int32),
                ("padding_", c_uint32)]


class zarn_derived_object(Structure):
    _fields_ = [("beat_length", c_double), ("bpm", c_double), ("velocity", c_double), ("end_time", c_double),
                ("duration", c_double), ("length", c_double), ("span_duration", c_double),
                ("first_path_point", c_uint64), ("path_point_count", c_uint64), ("first_event", c_uint64),
                ("event_count", c_uint64), ("end_x", c_float), ("end_y", c_float), ("kind", c_int32),
                ("combo", c_int32), ("combo_number", c_int32), ("colour_index", c_int32),
                ("timing_derived", c_uint8), ("padding_", c_uint8 * 7)]


class zarn_path_point(Structure):
    _fields_ = [("x", c_float), ("y", c_float), ("distance", c_double)]


class zarn_slider_event(Structure):
    _fields_ = [("time", c_double), ("x", c_float), ("y", c_float), ("kind", c_int32), ("span", c_int32)]


class zarn_map_summary(Structure):
    _fields_ = [("first_time", c_double), ("last_time", c_double), ("drain_time", c_double), ("bpm_min", c_double),
                ("bpm_max", c_double), ("bpm_main", c_double), ("max_combo", c_uint64), ("circles", c_uint64),
                ("sliders", c_uint64), ("spinners", c_uint64), ("holds", c_uint64), ("underived", c_uint64)]


class zarn_play_sizes(Structure):
    _fields_ = [("timing_states", c_uint64), ("objects", c_uint64), ("path_points", c_uint64),
                ("events", c_uint64)]


class zarn_derived(Structure):
    _fields_ = [("timing_states", POINTER(zarn_timing_state)), ("timing_states_count", c_uint64),
                ("objects", POINTER(zarn_derived_object)), ("objects_count", c_uint64),
                ("path_points", POINTER(zarn_path_point)), ("path_points_count", c_uint64),
                ("events", POINTER(zarn_slider_event)), ("events_count", c_uint64),
                ("summary", zarn_map_summary)]


class zarn_position(Structure):
    _fields_ = [("x", c_float), ("y", c_float)]


zarn_play_sizes_fn = CFUNCTYPE(None, c_void_p, POINTER(zarn_derived), POINTER(zarn_play_sizes))
zarn_play_derive_fn = CFUNCTYPE(None, c_void_p, POINTER(zarn_derived))
zarn_play_position_fn = CFUNCTYPE(c_int32, c_void_p, POINTER(zarn_derived), c_uint64, c_double,
                                  POINTER(zarn_position))


class zarn_play_api(Structure):
    _fields_ = [("version", c_uint64), ("sizes", zarn_play_sizes_fn), ("derive", zarn_play_derive_fn),
                ("position_at", zarn_play_position_fn)]


PLAY_API_VERSION = 1
EVENT_TICK, EVENT_REPEAT, EVENT_TAIL = 1, 2, 3
