"""The map as played (include/zarn_play.h, docs/derived.md), derived in
libzarn_play.so: its API record, numpy dtypes over its records, and the
derivation of one parse result for Beatmap.derived()."""
from __future__ import annotations

import ctypes
import functools

import numpy as np

from . import _play_abi as _abi_play
from ._dtypes import record_dtype
from ._loader import load_beside

PLAY_LIBRARY_NAME = "libzarn_play.so"

TIMING_STATE = record_dtype(_abi_play.zarn_timing_state)
OBJECT = record_dtype(_abi_play.zarn_derived_object)
PATH_POINT = record_dtype(_abi_play.zarn_path_point)
EVENT = record_dtype(_abi_play.zarn_slider_event)
SUMMARY = record_dtype(_abi_play.zarn_map_summary)

# The derived columns of the hit objects and of the maps, in frame order.
OBJECT_COLUMNS = ("kind", "end_time", "duration", "end_x", "end_y", "beat_length", "bpm", "velocity", "combo",
                  "combo_number", "colour_index")
SUMMARY_COLUMNS = ("first_time", "last_time", "drain_time", "bpm_min", "bpm_max", "bpm_main", "max_combo")

# The names of a slider event's kind, by its number less one.
EVENT_KINDS = ("tick", "repeat", "tail")
assert (_abi_play.EVENT_TICK, _abi_play.EVENT_REPEAT, _abi_play.EVENT_TAIL) == (1, 2, 3)

_api = None


def api():
    """The zarn_play_api record of libzarn_play.so, loaded beside the engine."""
    global _api
    if _api is None:
        from ._parse import library_path

        library = load_beside(library_path, PLAY_LIBRARY_NAME, "the derived values of zarn", "zarn_play")
        entry = library.zarn_play_v1
        entry.restype, entry.argtypes = ctypes.POINTER(_abi_play.zarn_play_api), []
        record = entry().contents
        if record.version != _abi_play.PLAY_API_VERSION:
            raise ImportError(f"{PLAY_LIBRARY_NAME} speaks version {record.version}, "
                              f"this binding needs {_abi_play.PLAY_API_VERSION}")
        _api = (library, record, ctypes.addressof(record))
    return _api[1]


def api_address():
    api()
    return _api[2]


def kind_names():
    """The categories of a kind column: the kind names of the shared rules,
    in the order of their numbers from 1."""
    from ._rules import object_kind_name

    # The type bit of each kind, first to last: the shared rule names it.
    return tuple(object_kind_name(bits) for bits in (1, 2, 8, 128))


def kinds(numbers, names):
    """Kind numbers (1.. of `names`, 0 none) as a pandas categorical."""
    import pandas as pd

    codes = np.asarray(numbers).astype(np.int8) - 1
    codes[(codes < -1) | (codes >= len(names))] = -1
    return pd.Categorical.from_codes(codes, dtype=_categories(tuple(names)))


@functools.lru_cache(maxsize=16)
def _categories(names):
    """The categorical dtype of `names`, made once: checking the categories
    costs more than the codes of a small frame."""
    import pandas as pd

    return pd.CategoricalDtype(list(names))


class Derived:
    """The map as played of one parse (docs/derived.md): numpy structured
    arrays `objects` (one per hit object), `path_points`, `events`,
    `timing_states`, and `summary`, one record of the map. A slider's path
    points and events are its stretch given by `first_path_point`,
    `path_point_count`, `first_event` and `event_count`."""

    __slots__ = ("objects", "path_points", "events", "timing_states", "summary", "_record", "_result", "_keep")

    def __init__(self, result):
        play = api()
        record = _abi_play.zarn_derived()
        states = (_abi_play.zarn_timing_state * max(result.timing_points_count, 1))()
        record.timing_states = states
        record.timing_states_count = result.timing_points_count
        sizes = _abi_play.zarn_play_sizes()
        play.sizes(ctypes.byref(result), ctypes.byref(record), ctypes.byref(sizes))
        objects = (_abi_play.zarn_derived_object * max(sizes.objects, 1))()
        points = (_abi_play.zarn_path_point * max(sizes.path_points, 1))()
        events = (_abi_play.zarn_slider_event * max(sizes.events, 1))()
        record.objects, record.objects_count = objects, sizes.objects
        record.path_points, record.path_points_count = points, sizes.path_points
        record.events, record.events_count = events, sizes.events
        play.derive(ctypes.byref(result), ctypes.byref(record))
        self._record, self._result, self._keep = record, result, (states, objects, points, events)
        self.timing_states = _view(states, TIMING_STATE, record.timing_states_count)
        self.objects = _view(objects, OBJECT, record.objects_count)
        self.path_points = _view(points, PATH_POINT, record.path_points_count)
        self.events = _view(events, EVENT, record.events_count)
        self.summary = np.frombuffer(bytes(record.summary), SUMMARY)[0]

    def path(self, index: int) -> np.ndarray:
        """The path points of hit object `index` (empty for any but a slider)."""
        one = self.objects[index]
        first = int(one["first_path_point"])
        return self.path_points[first : first + int(one["path_point_count"])]

    def slider_events(self, index: int) -> np.ndarray:
        """The ticks, repeats and tail of hit object `index`, in time order."""
        one = self.objects[index]
        first = int(one["first_event"])
        return self.events[first : first + int(one["event_count"])]

    def position_at(self, index: int, time: float) -> tuple[float, float] | None:
        """(x, y) of hit object `index` at `time` (for a slider, its ball),
        or None when the object or its path is not there."""
        position = _abi_play.zarn_position()
        found = api().position_at(ctypes.byref(self._result), ctypes.byref(self._record), index, time,
                                  ctypes.byref(position))
        return (position.x, position.y) if found else None

    def __repr__(self):
        return (f"Derived(objects={len(self.objects)}, path_points={len(self.path_points)}, "
                f"events={len(self.events)})")


def _view(array, dtype, count):
    records = np.frombuffer(array, dtype, count=count)
    records.flags.writeable = False
    return records
