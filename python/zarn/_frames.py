"""Frames of a whole collection: many files parsed on a few threads, their
records gathered into pandas DataFrames without a Python object per record.

A batch of consecutive files is parsed by one thread. The engine writes the
records of every file of the batch straight behind those of the file before,
in anonymous memory maps that grow as needed (nobody clears them), and the
result records go into one byte string. The frames are then built column by
column with numpy: one copy out of the maps, the per-file corrections
(the map column, row indexes across files, text offsets) as array arithmetic.
"""
import concurrent.futures
import ctypes
import mmap
import os
import struct

import numpy as np
import pandas as pd

from . import _abi, _dtypes
from ._parse import _arrays_for, _engine_parse, _options, _template_for, section_flags

# Frame name -> the caller array its rows come from.
RECORD_FRAMES = {
    "hit_objects": "hit_objects",
    "sliders": "sliders",
    "curve_segments": "curve_segments",
    "curve_points": "curve_points",
    "timing_points": "timing_points",
    "breaks": "breaks",
    "colours": "combo_colours",
}
FRAME_NAMES = ("maps",) + tuple(RECORD_FRAMES)

# Text columns: settings of the maps frame, record spans of the others.
MAP_TEXT_COLUMNS = _abi.SPAN_FIELDS
RECORD_TEXT_COLUMNS = {"hit_objects": ("hit_sample",), "sliders": ("edge_sounds", "edge_sets")}

# Columns that hold a row number of another frame, and the frame.
_ROW_COLUMNS = {
    "hit_objects": (("slider_index", "sliders"),),
    "sliders": (("first_point", "curve_points"), ("first_segment", "curve_segments")),
}
_FLAG_COLUMNS = {"new_combo", "uninherited", "has_degree"} | set(_abi.BOOL_FIELDS)
_LETTER_COLUMNS = {"curve_type"}

# The pointer and count words of the caller arrays lie side by side in the
# result record, in the order of CALLER_ARRAYS.
_ARRAY_NAMES = tuple(name for name, _ in _abi.CALLER_ARRAYS)
_ARRAY_WORDS_AT = _abi.zarn_result.breaks.offset
_ARRAY_WORDS = struct.Struct(f"={2 * len(_ARRAY_NAMES)}Q")
_SPAN_WORDS = struct.Struct("=QQ")
_RECORD_SIZE = ctypes.sizeof(_abi.zarn_result)
_ELEMENT_SIZES = {name: ctypes.sizeof(element) for name, element in _abi.CALLER_ARRAYS}


class Frames:
    """The frames of a collection: `maps` (one row per file) and one frame
    per record kind with a `map` column, the row of its file in `maps`."""

    names = FRAME_NAMES

    def __init__(self, frames):
        for name in FRAME_NAMES:
            setattr(self, name, frames[name])

    def items(self):
        return [(name, getattr(self, name)) for name in FRAME_NAMES]

    def __iter__(self):
        return iter(FRAME_NAMES)

    def __getitem__(self, name):
        if name not in FRAME_NAMES:
            raise KeyError(name)
        return getattr(self, name)

    def __repr__(self):
        sizes = ", ".join(f"{name}={len(frame)}" for name, frame in self.items())
        return f"Frames({sizes})"


# ------------------------------------------------------------------ storage
class _Arena:
    """Records of consecutive files, back to back in an anonymous map that
    doubles when full. Pages past the written end are never touched."""

    __slots__ = ("region", "address", "_anchor", "size", "used")

    def __init__(self, size=1 << 16):
        self.used = 0
        self._map(size)

    def _map(self, size):
        self.region = mmap.mmap(-1, size, flags=mmap.MAP_PRIVATE | mmap.MAP_ANONYMOUS)
        self._anchor = ctypes.c_char.from_buffer(self.region)  # pins the address
        self.address = ctypes.addressof(self._anchor)
        self.size = size

    def room(self, nbytes):
        """The address of the free end, with at least `nbytes` behind it."""
        if self.used + nbytes > self.size:
            old_address = self.address
            old = (self.region, self._anchor)
            self._map(max(2 * self.size, self.used + nbytes))
            ctypes.memmove(self.address, old_address, self.used)
            del old
        return self.address + self.used

    def records(self, dtype):
        return np.frombuffer(self.region, dtype, count=self.used // dtype.itemsize)


def read_file(path):
    with open(path, "rb", buffering=0) as file:
        return file.readall()


def _error_text(error):
    return f"{type(error).__name__}: {error.strerror or error}" if isinstance(error, OSError) else str(error)


class _Batch:
    """Parses consecutive files into arenas; one per thread at a time."""

    def __init__(self, flags, template, strings):
        self.flags = flags
        self.options = _options(flags)
        self.template = template
        self.record = _abi.zarn_result()
        self.wanted = [
            (name, bound, _ELEMENT_SIZES[name], 2 * _ARRAY_NAMES.index(name)) for name, bound in _arrays_for(flags)
        ]
        self.arenas = {name: _Arena() for name, _, _, _ in self.wanted}
        self.results = bytearray()
        self.errors = []
        self.bases = []
        self.map_strings = [name for name in MAP_TEXT_COLUMNS if name in strings]
        self.map_text = {name: [] for name in self.map_strings}
        self.record_strings = [
            (frame, span)
            for frame, spans in RECORD_TEXT_COLUMNS.items()
            for span in spans
            if span in strings and frame in self.arenas
        ]
        self.record_text = {span: [] for _, span in self.record_strings}

    def add(self, path, read):
        try:
            text = read(path)
        except Exception as error:  # noqa: BLE001 - every failure is the file's own
            self._skip(_error_text(error))
            return
        self._parse(text)
        if not text:
            self.errors[-1] = "empty file"
        elif self.record.format_version == 0:
            self.errors[-1] = "no beatmap header"

    def _skip(self, error):
        self.results += self.template
        self.errors.append(error)
        self.bases.append(0)
        for name in self.map_strings:
            self.map_text[name].append(None)

    def _parse(self, text):
        length = len(text)
        record = self.record
        ctypes.memmove(ctypes.addressof(record), self.template, _RECORD_SIZE)
        words = [0] * (2 * len(_ARRAY_NAMES))
        starts = {}
        for name, bound, size, slot in self.wanted:
            capacity = bound(length)
            arena = self.arenas[name]
            words[slot] = arena.room(capacity * size)
            words[slot + 1] = capacity
            starts[name] = arena.used
        _ARRAY_WORDS.pack_into(record, _ARRAY_WORDS_AT, *words)
        _engine_parse(text, length, record, self.options)
        counts = _ARRAY_WORDS.unpack_from(record, _ARRAY_WORDS_AT)
        for name, _, size, slot in self.wanted:
            self.arenas[name].used += counts[slot + 1] * size
        base = ctypes.cast(text, ctypes.c_void_p).value or 0
        self.results += record
        self.errors.append(None)
        self.bases.append(base)
        for name in self.map_strings:
            length, address = _SPAN_WORDS.unpack_from(record, _SPAN_AT[name])
            self.map_text[name].append(_decode(text, address - base, length) if address else None)
        for frame, span in self.record_strings:
            self._record_text(frame, span, text, base, starts[frame])

    def _record_text(self, frame, span, text, base, start):
        arena = self.arenas[frame]
        dtype = _dtypes.ELEMENTS[frame]
        written = np.frombuffer(arena.region, dtype, count=(arena.used - start) // dtype.itemsize, offset=start)
        lengths = written[span + "_length"].tolist()
        addresses = written[span + "_offset"].tolist()
        self.record_text[span].extend(
            _decode(text, address - base, length) if address else None for length, address in zip(lengths, addresses)
        )


_SPAN_AT = {name: getattr(_abi.zarn_result, name).offset for name in _abi.SPAN_FIELDS}


def _decode(text, offset, length):
    return text[offset : offset + length].decode("utf-8", "replace")


def parse_batch(paths, flags, template, strings, read=read_file):
    batch = _Batch(flags, template, strings)
    for path in paths:
        batch.add(path, read)
    return batch


# ------------------------------------------------------------------ frames
def assemble(paths, batches, first_map=0):
    """The Frames of the files of `batches` (in order), whose first file is
    row `first_map` of the whole collection. Row columns point within
    these files; `shift_rows` moves them when frames are put together."""
    results = np.frombuffer(b"".join(bytes(b.results) for b in batches), _dtypes.RESULT)
    bases = np.array([base for b in batches for base in b.bases], dtype=np.int64)
    map_rows = np.arange(first_map, first_map + len(results), dtype=np.int64)
    strings = set()
    for b in batches:
        strings.update(b.map_strings)
        strings.update(span for _, span in b.record_strings)
    frames = {"maps": _maps_frame(paths, batches, results, bases, strings)}
    counts = {array: results[array + "_count"].astype(np.int64) for array in RECORD_FRAMES.values()}
    for frame, array in RECORD_FRAMES.items():
        pieces = [b.arenas[array].records(_dtypes.ELEMENTS[array]) for b in batches if array in b.arenas]
        frames[frame] = _record_frame(frame, array, pieces, counts[array], map_rows, bases, batches, strings)
    for frame, columns in _ROW_COLUMNS.items():
        for column, target in columns:
            target_counts = counts[RECORD_FRAMES[target]]
            _to_rows(frames[frame], column, np.cumsum(target_counts) - target_counts, counts[RECORD_FRAMES[frame]])
    return Frames(frames)


def _to_rows(frame, column, target_starts, counts):
    """Turns an index among the records of its own file into a row number."""
    values = frame[column].to_numpy()
    shift = np.repeat(target_starts, counts)
    if column == "slider_index":
        shift = np.where(values >= 0, shift, 0)  # -1: not a slider
    frame[column] = values + shift.astype(values.dtype)


def _maps_frame(paths, batches, results, bases, strings):
    columns = {"path": [os.fspath(path) for path in paths], "error": [e for b in batches for e in b.errors]}
    for name in results.dtype.names:
        if name.endswith("_length") or name.endswith("_offset"):
            continue
        columns[name] = results[name].astype(bool) if name in _FLAG_COLUMNS else results[name]
    for name in MAP_TEXT_COLUMNS:
        if name in strings:
            columns[name] = [value for b in batches for value in b.map_text[name]]
        else:
            columns[name + "_offset"], columns[name + "_length"] = _offsets(results, name, bases)
    return pd.DataFrame(columns)


def _offsets(records, span, bases):
    address = records[span + "_offset"]
    offsets = np.where(address != 0, address - bases, -1)
    return offsets, records[span + "_length"].astype(np.int64)


def _record_frame(frame, array, pieces, counts, map_rows, bases, batches, strings):
    dtype = _dtypes.ELEMENTS[array]
    columns = {"map": np.repeat(map_rows, counts)}
    if dtype.names is None:  # colours: one word per record
        columns["colour"] = np.concatenate(pieces) if pieces else np.empty(0, dtype)
        return pd.DataFrame(columns)
    records = np.concatenate(pieces) if pieces else np.empty(0, dtype)
    spans = RECORD_TEXT_COLUMNS.get(frame, ())
    for name in dtype.names:
        if name.endswith("_length") or name.endswith("_offset"):
            continue
        values = records[name]
        if name in _FLAG_COLUMNS:
            values = values.astype(bool)
        elif name in _LETTER_COLUMNS:
            values = values.view("S1").astype("U1")
        columns[name] = values
    for span in spans:
        if span in strings:
            columns[span] = [value for b in batches for value in b.record_text.get(span, ())]
        else:
            columns[span + "_offset"], columns[span + "_length"] = _offsets(records, span, np.repeat(bases, counts))
    return pd.DataFrame(columns)


def read_frames(paths, sections="all", workers=None, strings=MAP_TEXT_COLUMNS, defaults=None, files_per_batch=None):
    """Parses every file of `paths` and returns their records as a Frames of
    pandas DataFrames; see the package documentation."""
    paths = [os.fspath(path) for path in paths]
    flags = section_flags(sections)
    template = _template_for(defaults)
    strings = _check_strings(strings)
    workers = workers or os.cpu_count() or 1
    size = files_per_batch or max(1, min(64, -(-len(paths) // (4 * workers))))
    chunks = [paths[i : i + size] for i in range(0, len(paths), size)]
    if workers == 1 or len(chunks) <= 1:
        batches = [parse_batch(chunk, flags, template, strings) for chunk in chunks]
    else:
        with concurrent.futures.ThreadPoolExecutor(workers) as pool:
            batches = list(pool.map(lambda chunk: parse_batch(chunk, flags, template, strings), chunks))
    return assemble(paths, batches)


def _check_strings(strings):
    strings = {strings} if isinstance(strings, str) else set(strings or ())
    known = set(MAP_TEXT_COLUMNS) | {span for spans in RECORD_TEXT_COLUMNS.values() for span in spans}
    unknown = strings - known
    if unknown:
        raise ValueError(f"no text column {', '.join(sorted(unknown))}; known: {', '.join(sorted(known))}")
    return frozenset(strings)
