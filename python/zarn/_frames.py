"""Frames of a whole collection: many files parsed on a few threads, their
records gathered into pandas DataFrames without a Python object per record.

Two passes over the files, each on the worker threads, a batch of
consecutive files at a time:

1. counting: each file is parsed into caller arrays that the thread reuses
   (their pages stay warm); its result record is kept, which gives the maps
   frame and how many records of each kind every file holds;
2. filling: with every file's rows known, the columns of all frames are
   made once, in memory faulted in by one call, and each batch is parsed
   again, its records gathered back to back in the thread's arrays and
   copied column by column into its rows, with the per-file corrections
   (the map column, row numbers across files, text offsets) done by numpy.

Parsing twice costs less than keeping the records between the passes: the
engine reads a megabyte in about a millisecond, while writing memory that
was never touched before costs several times that per megabyte. pandas
takes the columns as they are, without consolidating them into blocks.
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
    """Caller array storage of one thread: records of consecutive files back
    to back, reused from file to file and batch to batch so its pages stay
    warm; doubles when full, and starts small again when it had grown far
    beyond what a batch needed."""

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

    def records(self, dtype):
        return np.frombuffer(self.region, dtype, count=self.used // dtype.itemsize)

    def reset(self, needed):
        if self.size > 16 << 20 and self.size > 4 * needed:
            self._map(1 << 20)  # given back
        self.used = 0


_scratch = threading.local()


def _thread_arenas(names):
    arenas = getattr(_scratch, "arenas", None)
    if arenas is None:
        arenas = _scratch.arenas = {}
    for name in names:
        if name not in arenas:
            arenas[name] = _Arena()
    return {name: arenas[name] for name in names}


def read_file(path):
    with open(path, "rb", buffering=0) as file:
        return file.readall()


def _error_text(error):
    return f"{type(error).__name__}: {error.strerror or error}" if isinstance(error, OSError) else str(error)


_SPAN_AT = {name: getattr(_abi.zarn_result, name).offset for name in _abi.SPAN_FIELDS}


def _decode(text, offset, length):
    return text[offset : offset + length].decode("utf-8", "replace")


class _Parser:
    """The engine with this thread's arenas as caller arrays."""

    def __init__(self, job):
        self.job = job
        self.record = _abi.zarn_result()
        self.arenas = _thread_arenas([name for name, _, _, _ in job.wanted])
        for arena in self.arenas.values():
            arena.used = 0

    def parse(self, text, keep):
        """Parses `text` behind the records kept so far (all of them are
        dropped first unless `keep`); returns (counts word tuple, text address)."""
        job, record, length = self.job, self.record, len(text)
        ctypes.memmove(ctypes.addressof(record), job.template, _RECORD_SIZE)
        words = [0] * (2 * len(_ARRAY_NAMES))
        for name, bound, size, slot in job.wanted:
            arena = self.arenas[name]
            if not keep:
                arena.used = 0
            capacity = bound(length)
            words[slot] = arena.room(capacity * size)
            words[slot + 1] = capacity
        _ARRAY_WORDS.pack_into(record, _ARRAY_WORDS_AT, *words)
        _engine_parse(text, length, record, job.options)
        counts = _ARRAY_WORDS.unpack_from(record, _ARRAY_WORDS_AT)
        for name, _, size, slot in job.wanted:
            self.arenas[name].used += counts[slot + 1] * size
        return counts, ctypes.cast(text, ctypes.c_void_p).value or 0


class _Job:
    """What both passes share: the sections, the starting record, the text
    columns asked for, how files are read."""

    def __init__(self, flags, template, strings, read):
        self.flags = flags
        self.options = _options(flags)
        self.template = template
        self.read = read
        self.wanted = [
            (name, bound, _ELEMENT_SIZES[name], 2 * _ARRAY_NAMES.index(name)) for name, bound in _arrays_for(flags)
        ]
        self.map_strings = [name for name in MAP_TEXT_COLUMNS if name in strings]
        arrays = {name for name, _, _, _ in self.wanted}
        self.strings = frozenset(strings)
        self.record_strings = [
            (frame, span) for frame, spans in RECORD_TEXT_COLUMNS.items() for span in spans
            if span in strings and frame in arrays
        ]


# ------------------------------------------------------------------ pass 1
class _Counted:
    """The result records of a batch of files, with their errors and texts."""

    def __init__(self, job, paths):
        parser = _Parser(job)
        self.results = bytearray()
        self.errors = []
        self.bases = []
        self.map_text = {name: [] for name in job.map_strings}
        for path in paths:
            try:
                text = job.read(path)
            except Exception as error:  # noqa: BLE001 - every failure is the file's own
                self._skip(job, _error_text(error))
                continue
            _, base = parser.parse(text, keep=False)
            record = parser.record
            self.results += record
            self.bases.append(base)
            self.errors.append("empty file" if not text else "no beatmap header" if record.format_version == 0 else None)
            for name in job.map_strings:
                length, address = _SPAN_WORDS.unpack_from(record, _SPAN_AT[name])
                self.map_text[name].append(_decode(text, address - base, length) if address else None)

    def _skip(self, job, error):
        self.results += job.template
        self.errors.append(error)
        self.bases.append(0)
        for name in job.map_strings:
            self.map_text[name].append(None)


# ------------------------------------------------------------------ pass 2
def _fill(job, paths, first_file, frames, counts, row_starts, target_starts, first_map):
    """Parses the files again and writes their records into their rows.
    Returns the files whose records changed since pass 1."""
    parser = _Parser(job)
    bases, texts, changed = [], {span: [] for _, span in job.record_strings}, []
    for index, path in enumerate(paths, first_file):
        try:
            text = job.read(path)
        except Exception:  # noqa: BLE001 - gone since the count: checked below
            text = None
        if text is None:
            words = [0] * (2 * len(_ARRAY_NAMES))
            base = 0
        else:
            words, base = parser.parse(text, keep=True)
        bases.append(base)
        for name, _, _, slot in job.wanted:
            if words[slot + 1] != counts[name][index]:
                changed.append(index)
        for frame, span in job.record_strings:
            texts[span].append((text, base, words[2 * _ARRAY_NAMES.index(frame) + 1]))
    if changed:
        for arena in parser.arenas.values():
            arena.reset(0)
        return sorted(set(changed))
    files = slice(first_file, first_file + len(paths))
    bases = np.array(bases, dtype=np.int64)
    for frame, array in RECORD_FRAMES.items():
        arena = parser.arenas.get(array)
        if arena is None or not arena.used:
            continue
        records = arena.records(_dtypes.ELEMENTS[array])
        per_file = counts[array][files]
        start = row_starts[array][first_file]
        _write_rows(frames[frame], records, start, per_file, first_map + first_file, bases, target_starts, files,
                    texts)
    needed = {name: arena.used for name, arena in parser.arenas.items()}
    for name, arena in parser.arenas.items():
        arena.reset(needed[name])
    return []


def _write_rows(columns, records, start, per_file, first_map, bases, target_starts, files, texts):
    end = start + len(records)
    for column, (kind, field, values) in columns.items():
        out = values[start:end]
        if kind == "map":
            out[:] = np.repeat(np.arange(first_map, first_map + len(per_file)), per_file)
        elif kind == "word":
            out[:] = records
        elif kind == "flag":
            np.not_equal(records[field], 0, out=out)
        elif kind == "letter":
            out[:] = records[field].view("S1")
        elif kind == "offset":
            address = records[field + "_offset"]
            np.subtract(address, np.repeat(bases, per_file), out=out)
            out[address == 0] = -1
        elif kind == "text":
            out[:] = _texts_of(records, field, texts[field])
        else:
            out[:] = records[field]
        if kind == "row":
            out += np.repeat(target_starts[column][files], per_file).astype(out.dtype)
        elif kind == "slider_row":
            shift = np.repeat(target_starts[column][files], per_file).astype(out.dtype)
            out += np.where(out >= 0, shift, 0).astype(out.dtype)


def _texts_of(records, span, files):
    """The text of `span` in every record, file by file."""
    lengths = records[span + "_length"].tolist()
    addresses = records[span + "_offset"].tolist()
    out, at = [], 0
    for text, base, count in files:
        for length, address in zip(lengths[at : at + count], addresses[at : at + count]):
            out.append(_decode(text, address - base, length) if address else None)
        at += count
    return out


# ------------------------------------------------------------------ frames
def _span_words(spans):
    return {span + suffix for span in spans for suffix in ("_length", "_offset")}


def _layout(frame, dtype, strings):
    """{column: (kind, source field, dtype)} of a record frame."""
    out = {"map": ("map", None, np.dtype(np.int64))}
    if dtype.names is None:  # colours: one word per record
        out["colour"] = ("word", None, dtype)
        return out
    rows = dict(_ROW_COLUMNS.get(frame, ()))
    span_words = _span_words(RECORD_TEXT_COLUMNS.get(frame, ()))
    for name in dtype.names:
        if name in span_words:
            continue
        if name in _FLAG_COLUMNS:
            out[name] = ("flag", name, np.dtype(bool))
        elif name in _LETTER_COLUMNS:
            out[name] = ("letter", name, np.dtype("U1"))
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


def _empty_columns(layout, rows):
    """Columns for `rows` rows; the numeric ones share one populated map."""
    sizes = {column: 0 if dtype == object else -(-rows * dtype.itemsize // 64) * 64
             for column, (_, _, dtype) in layout.items()}
    store = populated(sum(sizes.values())) if rows else None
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
    return columns


def _maps_frame(paths, counted, results, strings):
    columns = {"path": [os.fspath(path) for path in paths], "error": [e for c in counted for e in c.errors]}
    span_words = _span_words(_abi.SPAN_FIELDS)
    for name in results.dtype.names:
        if name not in span_words:
            columns[name] = results[name].astype(bool) if name in _FLAG_COLUMNS else results[name].copy()
    for name in MAP_TEXT_COLUMNS:
        if name in strings:
            columns[name] = [value for c in counted for value in c.map_text[name]]
        else:
            address = results[name + "_offset"]
            bases = np.array([base for c in counted for base in c.bases], dtype=np.int64)
            columns[name + "_offset"] = np.where(address != 0, address - bases, -1)
            columns[name + "_length"] = results[name + "_length"].astype(np.int64)
    return pd.DataFrame(columns)


def collect(paths, flags, template, strings, read=read_file, workers=1, files_per_batch=64, first_map=0):
    """The Frames of `paths`, whose first file is row `first_map` of the
    whole collection."""
    job = _Job(flags, template, strings, read)
    chunks = [(i, paths[i : i + files_per_batch]) for i in range(0, len(paths), files_per_batch)]
    run = _runner(workers, len(chunks))
    counted = run(lambda chunk: _Counted(job, chunk[1]), chunks)
    results = np.frombuffer(b"".join(bytes(c.results) for c in counted), _dtypes.RESULT)
    counts = {array: results[array + "_count"].astype(np.int64) for array in _ARRAY_NAMES}
    row_starts = {array: np.cumsum(count) - count for array, count in counts.items()}
    frames = {}
    for frame, array in RECORD_FRAMES.items():
        rows = int(counts[array].sum())
        frames[frame] = _empty_columns(_layout(frame, _dtypes.ELEMENTS[array], job.strings), rows)
    target_starts = {column: row_starts[RECORD_FRAMES[target]]
                     for columns in _ROW_COLUMNS.values() for column, target in columns}
    changed = run(lambda chunk: _fill(job, chunk[1], chunk[0], frames, counts, row_starts, target_starts,
                                      first_map), chunks)
    changed = [index for files in changed for index in files]
    if changed:
        names = ", ".join(paths[index] for index in changed[:3])
        raise RuntimeError(f"files changed while they were read: {names}")
    out = {"maps": _maps_frame(paths, counted, results, job.strings)}
    for frame, columns in frames.items():
        out[frame] = pd.DataFrame({column: values for column, (_, _, values) in columns.items()}, copy=False)
    return Frames(out)


def _runner(workers, tasks):
    if workers <= 1 or tasks <= 1:
        return lambda work, items: [work(item) for item in items]

    def run(work, items):
        with concurrent.futures.ThreadPoolExecutor(min(workers, tasks)) as pool:
            return list(pool.map(work, items))

    return run


def read_frames(paths, sections="all", workers=None, strings=MAP_TEXT_COLUMNS, defaults=None, files_per_batch=None):
    """Parses every file of `paths` and returns their records as a Frames of
    pandas DataFrames; see the package documentation."""
    paths = [os.fspath(path) for path in paths]
    flags = section_flags(sections)
    template = _template_for(defaults)
    strings = _check_strings(strings)
    workers = workers or os.cpu_count() or 1
    size = files_per_batch or max(1, min(64, -(-len(paths) // (4 * workers))))
    return collect(paths, flags, template, strings, workers=workers, files_per_batch=size)


def _check_strings(strings):
    strings = {strings} if isinstance(strings, str) else set(strings or ())
    known = set(MAP_TEXT_COLUMNS) | {span for spans in RECORD_TEXT_COLUMNS.values() for span in spans}
    unknown = strings - known
    if unknown:
        raise ValueError(f"no text column {', '.join(sorted(unknown))}; known: {', '.join(sorted(known))}")
    return frozenset(strings)
