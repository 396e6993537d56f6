"""The shape of the frames: their names and columns, how each column is
placed from the records, and the columns themselves, made before the first
batch with room for the rows the file lengths allow."""
import ctypes
import functools
import threading

import numpy as np
import pandas as pd

from .. import _abi, _play
from .native import COPY_KINDS, PLACEMENT_KINDS, Placement, place_records, pointer_at
from .workspace import stores

# Frame name -> the caller array its rows come from.
RECORD_FRAMES = {
    "hit_objects": "hit_objects",
    "sliders": "sliders",
    "curve_segments": "curve_segments",
    "curve_points": "curve_points",
    "timing_points": "timing_points",
    "breaks": "breaks",
    "combo_colours": "combo_colours",
}
# The frames of the map as played (docs/derived.md), left out with
# derived=False: a row per point of a slider's path and per tick, repeat
# and tail of a slider.
DERIVED_FRAMES = ("slider_paths", "slider_events")
FRAME_NAMES = ("maps",) + tuple(RECORD_FRAMES) + DERIVED_FRAMES
# Other spellings of a frame's name, as the section names spell it.
FRAME_ALIASES = {"colours": "combo_colours", "colors": "combo_colours", "combo_colors": "combo_colours"}

# With the derived values, the hit objects' `end_time` is the end as played
# and the record's own end time is this column.
WRITTEN_END_TIME = "written_end_time"

# The column of every record frame that holds the row of its file in `maps`
# (not "map", which is a method of every pandas frame and series).
MAP_COLUMN = "map_id"

# Text columns: settings of the maps frame, record spans of the others.
MAP_TEXT_COLUMNS = _abi.SPAN_FIELDS
RECORD_TEXT_COLUMNS = _abi.ELEMENT_SPAN_FIELDS

# Columns that hold a row number of another frame, and the frame.
ROW_COLUMNS = {
    "hit_objects": (("slider_index", "sliders"),),
    "sliders": (("first_point", "curve_points"), ("first_segment", "curve_segments")),
    "slider_paths": (("slider", "sliders"),),
    "slider_events": (("slider", "sliders"),),
}
FLAG_COLUMNS = set(_abi.ELEMENT_BOOL_FIELDS) | set(_abi.BOOL_FIELDS)
LETTER_COLUMNS = set(_abi.ELEMENT_LETTER_FIELDS)

# The pointer and count words of the caller arrays lie side by side in the
# result record, in the order of CALLER_ARRAYS; an array's place in it is its
# slot.
ARRAY_NAMES = tuple(name for name, _ in _abi.CALLER_ARRAYS)
ELEMENT_SIZES = {name: ctypes.sizeof(element) for name, element in _abi.CALLER_ARRAYS}

# The arenas of the derived arrays, beside those of the caller arrays: the
# timing states are scratch of one text, the others follow each other from
# text to text like the records.
DERIVED_ARENAS = (("derived:timing_states", _play.TIMING_STATE), ("derived:objects", _play.OBJECT),
                   ("derived:path_points", _play.PATH_POINT), ("derived:events", _play.EVENT))
# The derived arrays whose rows are frames of their own.
DERIVED_ROWS = ("derived:path_points", "derived:events")
DERIVED_FRAME_ARRAYS = {"slider_paths": "derived:path_points", "slider_events": "derived:events"}
# Their columns: the map, the slider's row in `sliders`, and fields.
DERIVED_FRAME_LAYOUTS = {
    "slider_paths": (_play.PATH_POINT, ("x", "y", "distance")),
    "slider_events": (_play.EVENT, ("kind", "time", "x", "y")),
}
# Rows made before the first batch, per slider the files may hold; more
# are made when a batch needs them.
ROWS_PER_SLIDER = {"slider_paths": 32, "slider_events": 4}

def decode(text, offset, length):
    return str(text[offset : offset + length], "utf-8", "replace")

class GrowingPlan:
    """The columns of a frame whose rows are known only once the batches are
    derived (slider paths and events): made with room for an estimate, and
    made larger, under a lock that every writer holds, when a batch's rows
    go past them."""

    def __init__(self, layout, dtype, rows):
        self.layout, self.dtype = layout, dtype
        self.plan = FramePlan(empty_columns(layout, rows), dtype)
        self._lock = threading.Lock()

    def write(self, records, address, start, counts, per_file):
        with self._lock:
            end = start + int(np.sum(counts))
            old = self.plan
            if end > old.capacity:
                self.plan = FramePlan(empty_columns(self.layout, max(end, 2 * old.capacity)), self.dtype)
                # Rows of batches that wrote before, in whatever order they came.
                for column, (_, _, values) in old.columns.items():
                    self.plan.columns[column][2][: old.capacity] = values
            write_rows(self.plan, records, address, start, counts, per_file, {})

    @property
    def columns(self):
        return self.plan.columns

    @property
    def store(self):
        return self.plan.store

    @property
    def row_bytes(self):
        return self.plan.row_bytes


class FramePlan:
    """The columns of a record frame, and how each is placed: the address of
    its first row, its width, the placement kind and the field it takes."""

    def __init__(self, columns_and_store, dtype):
        columns, self.store = columns_and_store
        self.row_bytes = sum(values.dtype.itemsize for _, _, values in columns.values() if values.dtype != object)
        self.columns = columns
        self.capacity = min(len(values) for _, _, values in columns.values())
        self.placed, self.texts = [], []
        for column, (kind, field, values) in columns.items():
            if kind == "text":
                self.texts.append((field, values))
                continue
            if kind in ("word", "value"):
                source = dtype if kind == "word" else dtype.fields[field][0]
                if source.itemsize != values.dtype.itemsize:
                    raise TypeError(f"column {column} is not as wide as its field")
                code, at = COPY_KINDS[source.itemsize], 0 if kind == "word" else dtype.fields[field][1]
            else:
                code = PLACEMENT_KINDS[kind]
                at = dtype.fields[field + "_offset" if kind == "offset" else field][1] if field else 0
            per_file = column if kind in ("row", "slider_row") else kind if kind in ("map", "offset", "slider") else None
            address = values.ctypes.data if len(values) else 0
            self.placed.append((address, values.dtype.itemsize, code, at, per_file))


_I64_POINTER = ctypes.POINTER(ctypes.c_int64)


def write_rows(plan, records, records_address, start, counts, per_file, texts):
    """Writes the records of consecutive files, `counts` records each, into
    rows start.. of the columns of `plan`; the placement library copies
    every field into its column and applies the per-file corrections (the
    map column, row numbers across files, text offsets) without the
    interpreter. `per_file` holds the values of those corrections."""
    rows = len(records)
    for field, values in plan.texts:
        values[start : start + rows] = texts_of(records, field, texts[field])
    if not rows or not plan.placed:
        return
    values = {name: np.ascontiguousarray(array, dtype=np.int64) for name, array in per_file.items()}
    addresses = {name: array.ctypes.data for name, array in values.items()}
    table = (Placement * len(plan.placed))(*[
        (address + start * width, code, at, pointer_at(_I64_POINTER, addresses[each] if each is not None else 0))
        for address, width, code, at, each in plan.placed
    ])
    counts = np.ascontiguousarray(counts, dtype=np.int64)
    place_records(records_address, records.dtype.itemsize, counts.ctypes.data, len(counts), table, len(plan.placed))


def texts_of(records, span, files):
    """The text of `span` in every record, file by file."""
    lengths = records[span + "_length"].tolist()
    addresses = records[span + "_offset"].tolist()
    out, at = [], 0
    for text, base, count in files:
        for length, address in zip(lengths[at : at + count], addresses[at : at + count]):
            out.append(decode(text, address - base, length) if address else None)
        at += count
    return out


# ------------------------------------------------------------------ frames
def span_columns(spans):
    return {span + suffix for span in spans for suffix in ("_length", "_offset")}


def layout_of(frame, dtype, strings):
    """{column: (kind, source field, dtype)} of a record frame."""
    out = {MAP_COLUMN: ("map", None, np.dtype(np.int64))}
    if dtype.names is None:  # combo colours: one word per record
        out["combo_colour"] = ("word", None, dtype)
        return out
    rows = dict(ROW_COLUMNS.get(frame, ()))
    span_words = span_columns(RECORD_TEXT_COLUMNS.get(frame, ()))
    for name in dtype.names:
        if name in span_words:
            continue
        if name in FLAG_COLUMNS:
            out[name] = ("flag", name, np.dtype(bool))
        elif name in LETTER_COLUMNS:
            out[name] = ("letter", name, np.dtype(np.uint8))  # the letter's code, a category in the frame
        elif name in rows:
            out[name] = ("slider_row" if name == "slider_index" else "row", name, dtype.fields[name][0])
        else:
            out[name] = ("value", name, dtype.fields[name][0])
    for span in RECORD_TEXT_COLUMNS.get(frame, ()):
        if span in strings:
            out[span] = ("text", span, np.dtype(object))
        else:
            out[span + "_offset"] = ("offset", span, np.dtype(np.int64))
            out[span + "_length"] = ("value", span + "_length", np.dtype(np.int64))
    return out

def empty_columns(layout, rows):
    """Columns with room for `rows` rows, and the memory map that the
    numeric ones share, whose pages are given only where rows are
    written."""
    sizes = {column: 0 if dtype == object else -(-rows * dtype.itemsize // 64) * 64
             for column, (_, _, dtype) in layout.items()}
    store = stores.take(sum(sizes.values())) if rows else None
    columns, offset = {}, 0
    for column, (kind, field, dtype) in layout.items():
        if dtype == object:
            values = np.empty(rows, dtype=object)
        elif rows:
            values = np.frombuffer(store, dtype, count=rows, offset=offset)
        else:
            values = np.empty(0, dtype)
        offset += sizes[column]
        columns[column] = (kind, field, values)
    return columns, store

# The curve types, the categories of every letter column, so that the frames
# of any files (a Dask partition's, say) have the same categories.
LETTERS = b"BCLP"


def letters(codes):
    """Letter codes as a categorical column of one-letter strings, without
    a Python string per row; a code that is no curve type (none that the
    engine writes) is a category of its own, code 0 the empty string."""
    others = sorted(set(np.flatnonzero(np.bincount(codes, minlength=256)).tolist()) - set(LETTERS))
    categories = list(LETTERS) + others
    lookup = np.zeros(256, np.int16)
    lookup[categories] = np.arange(len(categories))
    return pd.Categorical.from_codes(lookup[codes], dtype=letter_categories(tuple(categories)))


@functools.lru_cache(maxsize=64)
def letter_categories(codes):
    """The categorical dtype of letter codes, made once."""
    return pd.CategoricalDtype([chr(code) if code else "" for code in codes])


def first_rows(values, rows):
    """The column of the rows written; text columns are copied, so that the
    Python objects of the spare rows go."""
    return values[:rows].copy() if values.dtype == object else values[:rows]
