"""zarn: Python binding of the zarn beatmap parsing engine.

    import zarn
    beatmap = zarn.parse_file("song.beatmap")
    print(beatmap.title, len(beatmap.hit_objects))

The engine (libzarn_engine_neon.so) is loaded with ctypes when this package is
imported; set ZARN_LIBRARY=/path/to/libzarn_engine_neon.so to choose the file.
"""
from ._abi import (
    PARSE_ALL_SECTIONS,
    PARSE_COLOURS,
    PARSE_DIFFICULTY,
    PARSE_EDITOR,
    PARSE_EVENTS,
    PARSE_GENERAL,
    PARSE_HIT_OBJECTS,
    PARSE_METADATA,
    PARSE_PAST_UNRECOGNISED,
    PARSE_TIMING_POINTS,
)
from ._beatmap import Arrays, Beatmap
from ._parse import DEFAULT_FIELDS, SECTION_FLAGS, library_path, parse, parse_file, section_flags
from ._records import Break, CurvePoint, CurveSegment, HitObject, Slider, TimingPoint

__all__ = [
    "Arrays",
    "Beatmap",
    "Break",
    "CurvePoint",
    "CurveSegment",
    "DEFAULT_FIELDS",
    "HitObject",
    "SECTION_FLAGS",
    "Slider",
    "TimingPoint",
    "library_path",
    "parse",
    "parse_file",
    "section_flags",
    "PARSE_ALL_SECTIONS",
    "PARSE_COLOURS",
    "PARSE_DIFFICULTY",
    "PARSE_EDITOR",
    "PARSE_EVENTS",
    "PARSE_GENERAL",
    "PARSE_HIT_OBJECTS",
    "PARSE_METADATA",
    "PARSE_PAST_UNRECOGNISED",
    "PARSE_TIMING_POINTS",
]
