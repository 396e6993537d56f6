"""zarn: Python binding of the zarn beatmap parsing engine.

    import zarn
    beatmap = zarn.parse_file("song.beatmap")
    print(beatmap.title, len(beatmap.hit_objects))

The engine (libzarn_engine_neon.so) is loaded with ctypes when this package is
imported; set ZARN_LIBRARY=/path/to/libzarn_engine_neon.so to choose the file.
"""
from __future__ import annotations

from typing import TYPE_CHECKING

from . import _abi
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
from ._files import MAX_SIZE, UnreadableFile
from . import _parse
from ._parse import DEFAULT_FIELDS, SECTION_FLAGS, library_path, parse, parse_file, section_flags
from ._records import Break, CurvePoint, CurveSegment, HitObject, Slider, TimingPoint
from ._kind import is_beatmap
from ._types import Paths, Sections

if TYPE_CHECKING:
    from ._frames import Frames

__version__ = "2.0.0"
API_VERSION = _parse.engine_api.version  # of the loaded engine's API record (checked at import)


def read_frames(paths: Paths, sections: Sections = "all", workers: int | None = None, **options) -> Frames:
    """Parses many files on `workers` threads into a `Frames` of pandas
    DataFrames (needs numpy and pandas). `paths` is a folder (the beatmaps
    below it), a glob, a file or a list of paths; the options are `strings`,
    `defaults`, `files_per_batch` and `progress`; see python/README.md."""
    from ._frames import read_frames as read

    return read(paths, sections, workers, **options)


def __getattr__(name):
    if name == "Frames":
        from ._frames import Frames

        return Frames
    if name == "Derived":
        from ._play import Derived

        return Derived
    raise AttributeError(f"module 'zarn' has no attribute {name!r}")

__all__ = [
    "API_VERSION",
    "Derived",
    "Frames",
    "read_frames",
    "Arrays",
    "Beatmap",
    "Break",
    "CurvePoint",
    "CurveSegment",
    "DEFAULT_FIELDS",
    "HitObject",
    "MAX_SIZE",
    "SECTION_FLAGS",
    "Slider",
    "TimingPoint",
    "UnreadableFile",
    "is_beatmap",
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
