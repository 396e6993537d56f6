"""Calling the engine: section flags, caller arrays, the parse itself."""
import ctypes
import os

from . import _abi
from ._beatmap import Arrays, Beatmap
from ._loader import load

_library, _api, library_path = load()
_engine_parse = _api.parse

SECTION_FLAGS = {
    "general": _abi.PARSE_GENERAL,
    "editor": _abi.PARSE_EDITOR,
    "metadata": _abi.PARSE_METADATA,
    "difficulty": _abi.PARSE_DIFFICULTY,
    "events": _abi.PARSE_EVENTS,
    "timing_points": _abi.PARSE_TIMING_POINTS,
    "colours": _abi.PARSE_COLOURS,
    "hit_objects": _abi.PARSE_HIT_OBJECTS,
    "past_unrecognised": _abi.PARSE_PAST_UNRECOGNISED,
    "all": _abi.PARSE_ALL_SECTIONS,
}


def section_flags(sections) -> int:
    """Turns a section name, a list of names or an int into option flags."""
    if isinstance(sections, bool):
        raise TypeError("sections must be a name, a list of names or the flag int")
    if isinstance(sections, int):
        if not 0 <= sections <= 0xFFFFFFFF:
            raise ValueError(f"section flags {sections:#x} do not fit 32 bits")
        return sections
    if isinstance(sections, str):
        sections = (sections,)
    flags = 0
    for name in sections:
        try:
            flags |= SECTION_FLAGS[name]
        except (KeyError, TypeError):
            known = ", ".join(SECTION_FLAGS)
            raise ValueError(f"unknown section {name!r}; known: {known}") from None
    return flags


# ------------------------------------------------------------------ defaults
# What a field holds when the text does not set it: the values the format
# assumes for a missing key. Spans and arrays start empty, counters at 0.
DEFAULTS = {
    "format_version": 14,
    "audio_lead_in": 0,
    "preview_time": -1,
    "countdown": 1,
    "sample_set": 1,
    "sample_volume": 100,
    "stack_leniency": 0.7,
    "mode": 0,
    "letterbox_in_breaks": 0,
    "widescreen_storyboard": 0,
    "epilepsy_warning": 0,
    "special_style": 0,
    "use_skin_sprites": 0,
    "samples_match_playback_rate": 0,
    "countdown_offset": 0,
    "distance_spacing": 1.0,
    "beat_divisor": 4,
    "grid_size": 4,
    "timeline_zoom": 1.0,
    "beatmap_id": -1,
    "beatmap_set_id": -1,
    "hp_drain_rate": 5.0,
    "circle_size": 5.0,
    "overall_difficulty": 5.0,
    "approach_rate": 5.0,
    "slider_multiplier": 1.4,
    "slider_tick_rate": 1.0,
}


def _template_bytes(defaults):
    record = _abi.zarn_result()
    for name, value in defaults.items():
        setattr(record, name, value)
    return bytes(record)


_TEMPLATE = _template_bytes(DEFAULTS)
_from_template = _abi.zarn_result.from_buffer_copy


# ------------------------------------------------------------------ sizing
# Every bound follows from the shortest line that can yield one element, so
# no pass over the text is needed to size the arrays:
#   hit object "0,0,0,1,0"  (9 bytes and a line end), a slider is a hit object,
#   curve point "|0:0" (4 bytes), and a segment needs at least one point,
#   timing point "0,0" (3 bytes and a line end),
#   break "2,0,0" (5 bytes and a line end), colour "Combo1:0,0,0" (longer still).
def _hit_object_bound(n):
    return (n + 1) // 10 + 1


def _point_bound(n):
    return n // 4 + 1


def _timing_point_bound(n):
    return (n + 1) // 4 + 1


def _break_bound(n):
    return (n + 1) // 6 + 1


_DEFAULT_PRESET_COUNT = 3
_PRESETS_KEY = b"VelocityPresets"


def _preset_bound(text):
    """A VelocityPresets list has at most one entry per two bytes of its line;
    without such a line only the three default presets can be stored."""
    bound = _DEFAULT_PRESET_COUNT
    start = text.find(_PRESETS_KEY)
    while start >= 0:
        end = len(text)
        for line_end in (b"\n", b"\r"):
            found = text.find(line_end, start, end)
            if found >= 0:
                end = found
        bound = max(bound, (end - start) // 2 + 1)
        start = text.find(_PRESETS_KEY, end)
    return bound


# Which arrays each section fills, with its capacity from the text length.
_SECTION_ARRAYS = (
    (_abi.PARSE_EVENTS, (("breaks", _break_bound),)),
    (_abi.PARSE_COLOURS, (("combo_colours", _break_bound),)),
    (_abi.PARSE_TIMING_POINTS, (("timing_points", _timing_point_bound),)),
    (
        _abi.PARSE_HIT_OBJECTS,
        (
            ("hit_objects", _hit_object_bound),
            ("sliders", _hit_object_bound),
            ("curve_segments", _point_bound),
            ("curve_points", _point_bound),
        ),
    ),
)

_ELEMENT_TYPES = dict(_abi.CALLER_ARRAYS)
_EMPTY_ARRAYS = {name: (element * 0)() for name, element in _abi.CALLER_ARRAYS}


class _Scratch:
    """Caller arrays that outlive one parse. The engine writes into them; the
    elements it reports are then copied into exact-size arrays owned by the
    Beatmap, so the scratch can serve the next parse at once."""

    __slots__ = ("arrays",)

    def __init__(self):
        self.arrays = {}

    def take(self, name, capacity):
        array = self.arrays.get(name)
        if array is None or len(array) < capacity:
            previous = len(array) if array is not None else 0
            array = (_ELEMENT_TYPES[name] * max(capacity, 2 * previous))()
            self.arrays[name] = array
        return array


# Idle scratch sets. list.pop and list.append are atomic, so concurrent
# parses in several threads each take their own set.
_idle_scratch = []


def _caller_arrays(text, flags):
    """Yields (name, capacity) of every array the requested sections can fill."""
    size = len(text)
    for bit, arrays in _SECTION_ARRAYS:
        if flags & bit:
            for name, bound in arrays:
                yield name, bound(size)
    if flags & _abi.PARSE_EDITOR:
        yield "velocity_presets", _preset_bound(text)


def _as_bytes(data):
    if isinstance(data, bytes):
        return data
    if isinstance(data, (bytearray, memoryview)):
        # A copy: the spans must keep pointing at the bytes that were parsed,
        # whatever the caller does with a mutable buffer afterwards.
        return bytes(data)
    if isinstance(data, str):
        raise TypeError("zarn.parse takes bytes, not str: pass text.encode('utf-8') or use zarn.parse_file(path)")
    raise TypeError(f"zarn.parse takes bytes, bytearray or memoryview, not {type(data).__name__}")


def parse(data, sections="all"):
    """Parses one document (bytes, bytearray or memoryview) and returns a Beatmap.

    `sections` is a section name, a list of names ("general", "editor",
    "metadata", "difficulty", "events", "timing_points", "colours",
    "hit_objects", "past_unrecognised", "all") or the raw flag int.
    Bad content never raises: rejected values and lines are counted in
    `dropped_records`.
    """
    text = _as_bytes(data)
    flags = section_flags(sections)
    result = _from_template(_TEMPLATE)
    try:
        scratch = _idle_scratch.pop()
    except IndexError:
        scratch = _Scratch()
    try:
        used = []
        for name, capacity in _caller_arrays(text, flags):
            array = scratch.take(name, capacity)
            setattr(result, name, array)
            setattr(result, name + "_count", len(array))
            used.append((name, array))
        _engine_parse(text, len(text), result, _abi.zarn_options(flags))
        arrays = _keep_written(result, used)
    finally:
        _idle_scratch.append(scratch)
    base = ctypes.cast(text, ctypes.c_void_p).value or 0
    return Beatmap(result, text, base, arrays, flags)


def _keep_written(result, used):
    """Copies what the engine wrote out of the scratch arrays and points the
    result record at the copies."""
    arrays = Arrays()
    for name, empty in _EMPTY_ARRAYS.items():
        setattr(arrays, name, empty)
    for name, scratch_array in used:
        count = getattr(result, name + "_count")
        if count:
            kept = (_ELEMENT_TYPES[name] * count)()
            ctypes.memmove(kept, scratch_array, ctypes.sizeof(kept))
            setattr(arrays, name, kept)
            setattr(result, name, kept)
        else:
            setattr(result, name, None)
    return arrays


def parse_file(path, sections="all"):
    """Reads a file and parses it; a missing file raises FileNotFoundError."""
    with open(os.fspath(path), "rb") as file:
        return parse(file.read(), sections)
