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
import threading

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
def populated(size):
    """Anonymous memory of `size` bytes, its pages faulted in by one call
    (a page faulted in one at a time costs many times more)."""
    return mmap.mmap(-1, max(size, 1), flags=mmap.MAP_PRIVATE | mmap.MAP_ANONYMOUS | mmap.MAP_POPULATE)


class _Arena:
    """Records of consecutive files, back to back in an anonymous map that
    doubles when full. One per array and thread, reused from batch to batch."""

    __slots__ = ("region", "address", "_anchor", "size", "used")

    def __init__(self, size=1 << 20):
        self.used = 0
        self._map(size)

    def _map(self, size):
        self.region = populated(size)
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

    def take(self, dtype):
        """The records written since the last take, moved into memory of
        their own; the arena starts over, smaller when it had grown far
        beyond what this batch needed."""
        store = populated(self.used)
        ctypes.memmove(ctypes.addressof(ctypes.c_char.from_buffer(store)), self.address, self.used)
        records = np.frombuffer(store, dtype, count=self.used // dtype.itemsize)
        if self.size > 16 << 20 and self.size > 4 * self.used:
            self._map(1 << 20)
        self.used = 0
        return records


_scratch = threading.local()


def _thread_arenas(names):
    arenas = getattr(_scratch, "arenas", None)
    if arenas is None:
        arenas = _scratch.arenas = {}
    for name in names:
        if name not in arenas:
            arenas[name] = _Arena()
    return arenas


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
        self.arenas = _thread_arenas(name for name, _, _, _ in self.wanted)
        self.records = {}
        self.results = bytearray()
        self.errors = []
        self.bases = []
        self.map_strings = [name for name in MAP_TEXT_COLUMNS if name in strings]
        self.map_text = {name: [] for name in self.map_strings}
        self.record_strings = [
            (frame, span)
            for frame, spans in RECORD_TEXT_COLUMNS.items()
            for span in spans
            if span in strings and any(frame == name for name, _, _, _ in self.wanted)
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

    def finish(self):
        """Moves the records out of the thread's arenas."""
        for name, _, _, _ in self.wanted:
            self.records[name] = self.arenas[name].take(_dtypes.ELEMENTS[name])
        self.arenas = None
        return self


_SPAN_AT = {name: getattr(_abi.zarn_result, name).offset for name in _abi.SPAN_FIELDS}


def _decode(text, offset, length):
    return text[offset : offset + length].decode("utf-8", "replace")


def parse_batch(paths, flags, template, strings, read=read_file):
    batch = _Batch(flags, template, strings)
    try:
        for path in paths:
            batch.add(path, read)
    except BaseException:
        for arena in batch.arenas.values():
            arena.used = 0
        raise
    return batch.finish()


# ------------------------------------------------------------------ frames
def assemble(paths, batches, first_map=0):
    """The Frames of the files of `batches` (in order), whose first file is
    row `first_map` of the whole collection."""
    results = np.frombuffer(b"".join(bytes(b.results) for b in batches), _dtypes.RESULT)
    bases = np.array([base for b in batches for base in b.bases], dtype=np.int64)
    strings = set()
    for b in batches:
        strings.update(b.map_strings)
        strings.update(span for _, span in b.record_strings)
    counts = {array: results[array + "_count"].astype(np.int64) for array in RECORD_FRAMES.values()}
    # Per batch: its files' rows in `maps` and, per array, where its records start.
    file_ranges, start = [], 0
    for b in batches:
        file_ranges.append((start, start + len(b.errors)))
        start += len(b.errors)
    frames = {"maps": _maps_frame(paths, batches, results, bases, strings)}
    for frame, array in RECORD_FRAMES.items():
        frames[frame] = _record_frame(frame, array, batches, file_ranges, counts, first_map, bases, strings)
    return Frames(frames)


def _maps_frame(paths, batches, results, bases, strings):
    columns = {"path": [os.fspath(path) for path in paths], "error": [e for b in batches for e in b.errors]}
    span_words = _span_words(_abi.SPAN_FIELDS)
    for name in results.dtype.names:
        if name in span_words:
            continue
        columns[name] = results[name].astype(bool) if name in _FLAG_COLUMNS else results[name].copy()
    for name in MAP_TEXT_COLUMNS:
        if name in strings:
            columns[name] = [value for b in batches for value in b.map_text[name]]
        else:
            address = results[name + "_offset"]
            columns[name + "_offset"] = np.where(address != 0, address - bases, -1)
            columns[name + "_length"] = results[name + "_length"].astype(np.int64)
    return pd.DataFrame(columns)


def _span_words(spans):
    return {span + suffix for span in spans for suffix in ("_length", "_offset")}


def _columns_of(frame, dtype, strings):
    """(column, dtype, source field, kind) of a record frame."""
    out = [("map", np.dtype(np.int64), None, "map")]
    if dtype.names is None:  # colours: one word per record
        return out + [("colour", dtype, None, "word")]
    span_words = _span_words(RECORD_TEXT_COLUMNS.get(frame, ()))
    for name in dtype.names:
        if name in span_words:
            continue
        if name in _FLAG_COLUMNS:
            out.append((name, np.dtype(bool), name, "flag"))
        elif name in _LETTER_COLUMNS:
            out.append((name, np.dtype("U1"), name, "letter"))
        else:
            out.append((name, dtype.fields[name][0], name, "value"))
    for span in RECORD_TEXT_COLUMNS.get(frame, ()):
        if span in strings:
            out.append((span, np.dtype(object), span, "text"))
        else:
            out.append((span + "_offset", np.dtype(np.int64), span, "offset"))
            out.append((span + "_length", np.dtype(np.int64), span + "_length", "value"))
    return out


def _record_frame(frame, array, batches, file_ranges, counts, first_map, bases, strings):
    """One record frame, written column by column into memory faulted in at
    once; pandas takes the columns as they are (no consolidation copy)."""
    dtype = _dtypes.ELEMENTS[array]
    rows = int(counts[array].sum())
    layout = _columns_of(frame, dtype, strings)
    columns = _column_memory(layout, rows)
    row_shifts = {column: np.cumsum(counts[RECORD_FRAMES[target]]) - counts[RECORD_FRAMES[target]]
                  for column, target in _ROW_COLUMNS.get(frame, ())}
    row = 0
    for b, (first_file, end_file) in zip(batches, file_ranges):
        records = b.records.get(array)
        if records is None or not len(records):
            continue
        per_file = counts[array][first_file:end_file]
        end = row + len(records)
        for column, _, field, kind in layout:
            out = columns[column][row:end]
            if kind == "map":
                out[:] = np.repeat(np.arange(first_map + first_file, first_map + end_file), per_file)
            elif kind == "word":
                out[:] = records
            elif kind == "flag":
                np.not_equal(records[field], 0, out=out)
            elif kind == "letter":
                out[:] = records[field].view("S1")
            elif kind == "offset":
                address = records[field + "_offset"]
                np.subtract(address, np.repeat(bases[first_file:end_file], per_file), out=out)
                out[address == 0] = -1
            elif kind == "text":
                out[:] = b.record_text[field]
            else:
                out[:] = records[field]
            if column in row_shifts:
                shift = np.repeat(row_shifts[column][first_file:end_file], per_file)
                if column == "slider_index":
                    shift[out < 0] = 0  # -1: not a slider
                out += shift.astype(out.dtype)
        row = end
    return pd.DataFrame(columns, copy=False)


def _column_memory(layout, rows):
    """Empty columns for `rows` rows; the numeric ones share one populated map."""
    sizes = [(-(-rows * dtype.itemsize // 64) * 64 if dtype != object else 0) for _, dtype, _, _ in layout]
    store = populated(sum(sizes)) if rows else None
    columns, offset = {}, 0
    for (column, dtype, _, _), size in zip(layout, sizes):
        if dtype == object:
            columns[column] = np.empty(rows, dtype=object)
        elif rows:
            columns[column] = np.frombuffer(store, dtype, count=rows, offset=offset)
        else:
            columns[column] = np.empty(0, dtype)
        offset += size
    return columns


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
