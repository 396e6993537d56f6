"""Frames of a whole collection: many files parsed on a few threads, their
records gathered into pandas DataFrames without a Python object per record.

The columns of all frames are made first, with room for as many rows as
the file lengths allow. Then, on the worker threads, a batch of consecutive
files at a time, in calls of libzarn_frames.so that run without the
interpreter's lock:

1. reading: the files of a batch are read back to back into a buffer that
   the thread reuses;
2. parsing: the texts are parsed in one call into caller arrays that the
   thread reuses (their pages stay warm), their records back to back; the
   result records give the maps frame and how many records each file holds;
3. placing: once the batches before it have claimed their rows, the batch
   copies its records into its own rows, with the per-file corrections (the
   map column, row numbers across files, text offsets), a few hundred rows
   at a time so that the records read by one column are still in the cache
   for the next.

The arenas, reused from batch to batch, ask for huge pages; the columns do
not, since each ends somewhere in its last page. pandas takes the columns
as they are, without consolidating them into blocks.
"""
import concurrent.futures
import ctypes
import mmap
import os
import sys
import threading

import numpy as np
import pandas as pd

from . import _abi, _checks, _dtypes
from ._kind import not_beatmap_reason
from ._paths import expand
from ._progress import NoProgress, progress_bar
from ._loader import load_frames
from ._files import _limit, problem_text, read_text
from ._parse import _api, _arrays_for, _options, _template_for, library_path, section_flags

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
FRAME_NAMES = ("maps",) + tuple(RECORD_FRAMES)
# Other spellings of a frame's name, as the section names spell it.
FRAME_ALIASES = {"colours": "combo_colours", "colors": "combo_colours", "combo_colors": "combo_colours"}

# The column of every record frame that holds the row of its file in `maps`
# (not "map", which is a method of every pandas frame and series).
MAP_COLUMN = "map_id"

# Text columns: settings of the maps frame, record spans of the others.
MAP_TEXT_COLUMNS = _abi.SPAN_FIELDS
RECORD_TEXT_COLUMNS = _abi.ELEMENT_SPAN_FIELDS

# Columns that hold a row number of another frame, and the frame.
_ROW_COLUMNS = {
    "hit_objects": (("slider_index", "sliders"),),
    "sliders": (("first_point", "curve_points"), ("first_segment", "curve_segments")),
}
_FLAG_COLUMNS = set(_abi.ELEMENT_BOOL_FIELDS) | set(_abi.BOOL_FIELDS)
_LETTER_COLUMNS = set(_abi.ELEMENT_LETTER_FIELDS)

# The pointer and count words of the caller arrays lie side by side in the
# result record, in the order of CALLER_ARRAYS; an array's place in it is its
# slot.
_ARRAY_NAMES = tuple(name for name, _ in _abi.CALLER_ARRAYS)
_ELEMENT_SIZES = {name: ctypes.sizeof(element) for name, element in _abi.CALLER_ARRAYS}


class Frames:
    """The frames of a collection: `maps` (one row per file) and one frame
    per record kind with a `map_id` column, the row of its file in `maps`."""

    names = FRAME_NAMES

    def __init__(self, frames):
        for name in FRAME_NAMES:
            setattr(self, name, frames[name])

    def items(self):
        return [(name, getattr(self, name)) for name in FRAME_NAMES]

    def __iter__(self):
        return iter(FRAME_NAMES)

    def __getitem__(self, name):
        name = FRAME_ALIASES.get(name, name)
        if name not in FRAME_NAMES:
            raise KeyError(name)
        return getattr(self, name)

    def __repr__(self):
        sizes = ", ".join(f"{name}={len(frame)}" for name, frame in self.items())
        return f"Frames({sizes})"


# ------------------------------------------------------------------ storage
_HUGE_PAGE_ADVICE = getattr(mmap, "MADV_HUGEPAGE", None)
# Python's mmap module does not name MAP_NORESERVE; this is Linux's value.
_NO_RESERVE = getattr(mmap, "MAP_NORESERVE", 0x4000 if sys.platform.startswith("linux") else 0)


def fresh_memory(size, reserve=True, huge=True):
    """Anonymous memory of `size` bytes, in huge pages (with `huge`) where
    the kernel has them: one fault per 2 MB instead of one per 4 KB. Without
    `reserve`, memory is not set aside for pages that may never be
    written."""
    flags = mmap.MAP_PRIVATE | mmap.MAP_ANONYMOUS | (0 if reserve else _NO_RESERVE)
    region = mmap.mmap(-1, max(size, 1), flags=flags)
    if huge and _HUGE_PAGE_ADVICE is not None and size >= 2 << 20:
        try:
            region.madvise(_HUGE_PAGE_ADVICE)
        except OSError:  # a kernel without transparent huge pages
            pass
    return region


class _Arena:
    """Caller array storage of one thread: records of consecutive files back
    to back, reused from file to file and batch to batch so its pages stay
    warm; doubles when full, and starts small again when it had grown far
    beyond what a batch needed."""

    __slots__ = ("region", "address", "_anchor", "size", "used")
    first_size = 1 << 20

    def __init__(self):
        self.used = 0
        self._map(self.first_size)

    def _map(self, size):
        self.region = fresh_memory(size)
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
            self._map(self.first_size)  # given back
        self.used = 0


class _TextBuffer:
    """The texts of a batch back to back, in memory kept from batch to
    batch so that its pages stay warm; grows as a batch needs. A memory map
    of its own, so that memory given back goes back to the system (a large
    heap block may stay with the process after it is freed)."""

    __slots__ = ("region", "array", "view", "address")
    first_size = 4 << 20

    def __init__(self):
        self._make(self.first_size)

    def _make(self, size):
        self.region = fresh_memory(size, huge=False)
        self.array = np.frombuffer(self.region, np.uint8)
        self.view = memoryview(self.array)
        self.address = self.array.ctypes.data

    def room(self, end, kept):
        """Makes the buffer at least `end` bytes long, keeping its first
        `kept` bytes."""
        if end > len(self.array):
            old = self.array
            self._make(max(end, 2 * len(old)))
            self.array[:kept] = old[:kept]

    def reset(self, largest):
        if len(self.array) > largest:
            self._make(self.first_size)  # given back


class _Workspace:
    """What a batch works in: a text buffer and the arenas of the caller
    arrays."""

    __slots__ = ("texts", "arenas")

    def __init__(self):
        self.texts = _TextBuffer()
        self.arenas = {}


# Idle workspaces, kept from batch to batch and from call to call whatever
# thread runs the batch (the pool's threads are new in every call), so their
# pages stay warm. list.pop and list.append are atomic: concurrent batches
# each take their own.
_idle_workspaces = []


def _take_workspace(names):
    try:
        space = _idle_workspaces.pop()
    except IndexError:
        space = _Workspace()
    for name in names:
        if name not in space.arenas:
            space.arenas[name] = _Arena()
    return space  # its arenas were emptied when it was given back


def _give_back(space):
    for arena in space.arenas.values():
        arena.reset(arena.used)
    space.texts.reset(64 << 20)
    _idle_workspaces.append(space)


# What the workspaces keep between calls: after a call the idle workspaces
# keep their memory, warm for the next call, up to this many bytes together;
# the others are dropped, so that the memory a large input (or many
# threads) took goes back to the system.
WORKSPACE_KEPT_BYTES = 64 << 20


def _workspace_bytes(space):
    return len(space.texts.array) + sum(arena.size for arena in space.arenas.values())


def _trim_idle_workspaces():
    # Taken out of the list while they are weighed: a batch of another call
    # may take an idle workspace at any moment.
    idle = []
    while True:
        try:
            idle.append(_idle_workspaces.pop())
        except IndexError:
            break
    kept, total = [], 0
    for space in sorted(idle, key=_workspace_bytes):
        size = _workspace_bytes(space)
        if total + size <= WORKSPACE_KEPT_BYTES:
            kept.append(space)
            total += size
    _idle_workspaces.extend(kept)


def _error_text(error):
    """The words of zarn check for a file that cannot be read."""
    return f"cannot read: {error.strerror or error}" if isinstance(error, OSError) else f"cannot read: {error}"


def _decode(text, offset, length):
    return str(text[offset : offset + length], "utf-8", "replace")


class _ArrayTable(ctypes.Structure):
    """One caller array as the batch parser of libzarn_frames.so takes it."""

    _fields_ = [("base", ctypes.c_void_p), ("size", ctypes.c_uint64), ("used", ctypes.c_uint64),
                ("element_size", ctypes.c_uint64), ("capacities", ctypes.c_void_p), ("slot", ctypes.c_uint64)]


_frames_library = load_frames(library_path)


def _native(name, restype, *argtypes):
    function = getattr(_frames_library, name)
    function.restype, function.argtypes = restype, list(argtypes)
    return function


_NAMES = ctypes.POINTER(ctypes.c_char_p)
_u64, _address = ctypes.c_uint64, ctypes.c_void_p
_file_sizes = _native("zarn_frames_sizes", None, _NAMES, _u64, _u64, _address)
_read_files = _native("zarn_frames_read", _u64, _NAMES, _address, _u64, _u64, _u64, _address, _u64,
                      ctypes.POINTER(_u64), _address, _address, _address)
_parse_texts = _native("zarn_frames_parse", _u64, _address, _abi.zarn_options, _address, _address, _address,
                       _address, _u64, _u64, _address, ctypes.POINTER(_ArrayTable), _u64)
_API_ADDRESS = ctypes.addressof(_api)


class _Placement(ctypes.Structure):
    """One column as the placement of libzarn_frames.so takes it."""

    _fields_ = [("out", ctypes.c_void_p), ("kind", ctypes.c_uint32), ("field", ctypes.c_uint32),
                ("per_file", ctypes.c_void_p)]


_place_records = _native("zarn_frames_place", None, _address, ctypes.c_size_t, _address, ctypes.c_size_t,
                         ctypes.POINTER(_Placement), ctypes.c_size_t)

# How each kind of column is placed; a copied value keeps its width.
_COPY_KINDS = {1: 0, 4: 1, 8: 2}
_PLACEMENT_KINDS = {"flag": 3, "letter": 0, "offset": 5, "row": 6, "slider_row": 7, "map": 8}


class _LocalFiles:
    """The paths of a collection of local files as libzarn_frames.so takes
    them, their lengths, and where each batch's reading puts its texts."""

    def __init__(self, paths, workers, max_size):
        self.max_size = max_size
        encoded = [os.fsencode(path) for path in paths]
        # A NUL would end the name early in C: such a path names no file.
        self.refused = {i: "embedded null byte" for i, name in enumerate(encoded) if b"\0" in name}
        self.names = (ctypes.c_char_p * len(paths))(*[b"" if b"\0" in name else name for name in encoded])
        files = len(paths)
        self.sizes = np.zeros(files, np.uint64)
        self.starts, self.lengths = np.zeros(files, np.uint64), np.zeros(files, np.uint64)
        self.codes = np.zeros(files, np.int32)
        # Looked up on the worker threads, a part each.
        edges = np.linspace(0, files, max(1, min(workers, files)) + 1).astype(int).tolist()
        _runner(workers, len(edges) - 1)(
            lambda part: _file_sizes(self.names, part[0], part[1], self.sizes.ctypes.data), list(zip(edges, edges[1:])))


class _Job:
    """What every batch shares: the sections, the starting record, the text
    columns asked for, how files are read (None: from the local file
    system, straight into the batch's buffer)."""

    def __init__(self, flags, template, strings, read, files, local=None, progress=None):
        self.local = local
        self.progress = progress or NoProgress()
        self.results = np.empty(files, _dtypes.RESULT)  # every batch fills its rows
        self.flags = flags
        self.options = _options(flags)
        self.template = template
        self.template_row = np.frombuffer(template, _dtypes.RESULT)[0]
        self.read = read
        self.wanted = [
            (name, bound, _ELEMENT_SIZES[name], _ARRAY_NAMES.index(name)) for name, bound in _arrays_for(flags)
        ]
        self.map_strings = [name for name in MAP_TEXT_COLUMNS if name in strings]
        arrays = {name for name, _, _, _ in self.wanted}
        self.strings = frozenset(strings)
        self.record_strings = [
            (frame, span) for frame, spans in RECORD_TEXT_COLUMNS.items() for span in spans
            if span in strings and frame in arrays
        ]


# ------------------------------------------------------------------ a batch
class _Batch:
    """A batch of files read into a workspace's text buffer and parsed in
    one call into its arenas: their result records, errors, text addresses
    and, when text columns are asked for, their texts. The records stay in
    the arenas until they are placed."""

    def __init__(self, job, first, paths, space):
        self.paths = paths
        self.errors = [None] * len(paths)
        starts, lengths = self._read(job, first, paths, space.texts)
        self.results = job.results[first : first + len(paths)]
        _parse_all(job, space, starts, lengths, self.results)
        texts = space.texts
        self.bases = np.where(lengths > 0, texts.address + starts, 0).astype(np.int64)
        for i, error in enumerate(self.errors):
            if error is not None:
                self.results[i] = job.template_row
                self.bases[i] = 0
        views = [texts.view[start : start + length] for start, length in zip(starts.tolist(), lengths.tolist())]
        for i, view in enumerate(views):
            if self.errors[i] is None:
                reason = not_beatmap_reason(view)
                if reason is not None:
                    self.errors[i] = "not a beatmap: " + reason
        self.texts = views if job.record_strings else []
        self.map_text = {name: self._settings(name, views) for name in job.map_strings}
        self._check_maps(job, space, texts.address, starts, lengths)

    def _check_maps(self, job, space, texts_address, starts, lengths):
        """The map-level checks of zarn check, while the records are in the
        arenas: how many suspicious findings each map has, and the first."""
        self.suspicious = np.zeros(len(self.paths), np.int64)
        self.first_suspicious = [None] * len(self.paths)
        results = self._results_in_arenas(job, space)
        record_size = results.dtype.itemsize
        for i, error in enumerate(self.errors):
            if error is None:
                self.suspicious[i], self.first_suspicious[i] = _checks.summary(
                    texts_address + int(starts[i]), int(lengths[i]), results.ctypes.data + i * record_size,
                    job.flags)

    def _results_in_arenas(self, job, space):
        """A copy of the batch's result records whose array pointers lead to
        the records where they are now: an arena that grew during the parse
        moved the records of the files parsed before."""
        results = self.results.copy()
        raw = results.view(np.uint8).reshape(len(results), results.dtype.itemsize)
        for name, _, size, _ in job.wanted:
            counts = results[name + "_count"].astype(np.int64)
            addresses = (space.arenas[name].address + (np.cumsum(counts) - counts) * size).astype("<u8")
            at = getattr(_abi.zarn_result, name).offset
            raw[:, at : at + 8] = addresses.view(np.uint8).reshape(len(results), 8)
        return results

    def _read(self, job, first, paths, buffer):
        if job.read is None:
            return self._read_local(job.local, first, first + len(paths), buffer)
        starts = np.zeros(len(paths), np.uint64)
        lengths = np.zeros(len(paths), np.uint64)
        at = 0
        for i, path in enumerate(paths):
            try:
                data = job.read(path)
            except Exception as error:  # noqa: BLE001 - every failure is the file's own
                self.errors[i] = _error_text(error)
                continue
            length = len(data)
            buffer.room(at + length, at)
            buffer.array[at : at + length] = np.frombuffer(data, np.uint8)
            starts[i], lengths[i] = at, length
            at += length
        return starts, lengths

    def _read_local(self, local, first, end, buffer):
        """Reads files first..end of the collection in calls of
        libzarn_frames.so, which grow the buffer when a file does not fit."""
        used, file = ctypes.c_uint64(0), first
        while True:
            file = _read_files(local.names, local.sizes.ctypes.data, local.max_size, file, end, buffer.address,
                               len(buffer.array),
                               ctypes.byref(used), local.starts.ctypes.data, local.lengths.ctypes.data,
                               local.codes.ctypes.data)
            if file >= end:
                break
            buffer.room(used.value + int(local.sizes[file]) + 1, used.value)
        codes = local.codes[first:end]
        for i in np.flatnonzero(codes).tolist():
            code = int(codes[i])
            self.errors[i] = local.refused.get(first + i) or (
                _error_text(OSError(code, os.strerror(code))) if code < 4096
                else "cannot read: " + problem_text(code, local.max_size))
        return local.starts[first:end], local.lengths[first:end]

    def _settings(self, name, views):
        lengths = self.results[name + "_length"].tolist()
        addresses = self.results[name + "_offset"].tolist()
        return [_decode(text, address - base, length) if address else None
                for text, base, length, address in zip(views, self.bases.tolist(), lengths, addresses)]

    def counts(self):
        """{caller array: records per file}."""
        return {array: self.results[array + "_count"].astype(np.int64) for array in _ARRAY_NAMES}


def _parse_all(job, space, starts, lengths, results):
    """Parses the texts of a batch into `results` and the arenas, making an
    arena larger whenever the next text might not fit."""
    arenas = [space.arenas[name] for name, _, _, _ in job.wanted]
    capacities = [np.asarray(bound(lengths), dtype=np.uint64) for _, bound, _, _ in job.wanted]
    table = (_ArrayTable * len(arenas))()
    first, files = 0, len(lengths)
    while True:
        for entry, arena, capacity, (_, _, size, slot) in zip(table, arenas, capacities, job.wanted):
            entry.base, entry.size, entry.used = arena.address, arena.size, arena.used
            entry.element_size, entry.capacities, entry.slot = size, capacity.ctypes.data, slot
        first = _parse_texts(_API_ADDRESS, job.options, job.template, space.texts.address, starts.ctypes.data,
                             lengths.ctypes.data, first, files, results.ctypes.data, table, len(arenas))
        for entry, arena, capacity, (_, _, size, _) in zip(table, arenas, capacities, job.wanted):
            arena.used = entry.used
            if first < files:
                arena.room(int(capacity[first]) * size)
        if first >= files:
            return


class _RowCursor:
    """Hands out the rows of the batches in their order: a batch learns
    where its records go once the batches before it have been parsed, so
    the batches parse side by side and write their rows side by side."""

    def __init__(self, arrays):
        self._turn = threading.Condition()
        self._next = 0
        self._failed = False
        self._ends = dict.fromkeys(arrays, 0)

    def claim(self, index, rows):
        """First row per caller array of batch `index`, which holds `rows`."""
        with self._turn:
            self._turn.wait_for(lambda: self._next == index or self._failed)
            if self._failed:
                raise RuntimeError("an earlier batch of files failed")
            starts = dict(self._ends)
            for array, count in rows.items():
                self._ends[array] += count
            self._next += 1
            self._turn.notify_all()
            return starts

    def fail(self):
        with self._turn:
            self._failed = True
            self._turn.notify_all()

    @property
    def ends(self):
        return self._ends


def _read_batch(job, index, first_file, paths, frames, cursor, first_map):
    """Parses a batch, claims its rows and writes its records into them."""
    space = _take_workspace([name for name, _, _, _ in job.wanted])
    try:
        batch = _Batch(job, first_file, paths, space)
        counts = batch.counts()
        starts = cursor.claim(index, {array: int(count.sum()) for array, count in counts.items()})
        _place(job, batch, space.arenas, counts, starts, frames, first_map + first_file)
        job.progress.update(len(paths))
    except BaseException:
        cursor.fail()
        raise
    finally:
        _give_back(space)
    batch.texts = []  # views of the buffer, which the next batch reuses
    return batch


def _place(job, batch, arenas, counts, starts, frames, first_map):
    """Copies the records of a parsed batch into their rows."""
    file_starts = {array: starts[array] + np.cumsum(count) - count for array, count in counts.items()}
    map_numbers = np.arange(first_map, first_map + len(batch.paths), dtype=np.int64)
    for frame, array in RECORD_FRAMES.items():
        arena = arenas.get(array)
        if arena is None or not arena.used:
            continue
        plan = frames[frame]
        rows = arena.used // _ELEMENT_SIZES[array]
        if starts[array] + rows > plan.capacity:
            raise _Overgrown(batch.paths)
        records = arena.records(_dtypes.ELEMENTS[array])
        per_file = {"map": map_numbers, "offset": batch.bases}
        for column, target in _ROW_COLUMNS.get(frame, ()):
            per_file[column] = file_starts[RECORD_FRAMES[target]]
        texts = {span: list(zip(batch.texts, batch.bases, counts[array].tolist())) for f, span in job.record_strings
                 if f == frame}
        _write_rows(plan, records, arena.address, starts[array], counts[array], per_file, texts)


class _Overgrown(RuntimeError):
    """A batch holds more records than the file lengths told beforehand allow."""


class _FramePlan:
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
                code, at = _COPY_KINDS[source.itemsize], 0 if kind == "word" else dtype.fields[field][1]
            else:
                code = _PLACEMENT_KINDS[kind]
                at = dtype.fields[field + "_offset" if kind == "offset" else field][1] if field else 0
            per_file = column if kind in ("row", "slider_row") else kind if kind in ("map", "offset") else None
            address = values.ctypes.data if len(values) else 0
            self.placed.append((address, values.dtype.itemsize, code, at, per_file))


def _write_rows(plan, records, records_address, start, counts, per_file, texts):
    """Writes the records of consecutive files, `counts` records each, into
    rows start.. of the columns of `plan`; the placement library copies
    every field into its column and applies the per-file corrections (the
    map column, row numbers across files, text offsets) without the
    interpreter. `per_file` holds the values of those corrections."""
    rows = len(records)
    for field, values in plan.texts:
        values[start : start + rows] = _texts_of(records, field, texts[field])
    if not rows or not plan.placed:
        return
    values = {name: np.ascontiguousarray(array, dtype=np.int64) for name, array in per_file.items()}
    addresses = {name: array.ctypes.data for name, array in values.items()}
    table = (_Placement * len(plan.placed))(*[
        (address + start * width, code, at, addresses[each] if each is not None else None)
        for address, width, code, at, each in plan.placed
    ])
    counts = np.ascontiguousarray(counts, dtype=np.int64)
    _place_records(records_address, records.dtype.itemsize, counts.ctypes.data, len(counts), table, len(plan.placed))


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
    out = {MAP_COLUMN: ("map", None, np.dtype(np.int64))}
    if dtype.names is None:  # combo colours: one word per record
        out["combo_colour"] = ("word", None, dtype)
        return out
    rows = dict(_ROW_COLUMNS.get(frame, ()))
    span_words = _span_words(RECORD_TEXT_COLUMNS.get(frame, ()))
    for name in dtype.names:
        if name in span_words:
            continue
        if name in _FLAG_COLUMNS:
            out[name] = ("flag", name, np.dtype(bool))
        elif name in _LETTER_COLUMNS:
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


class _Stores:
    """The column memory of the last call, kept for the next one: a map of
    the size the frames' bounds need is mostly untouched, but the pages that
    the last frames used are there already, and writing into them costs
    nothing like faulting in new ones. A store is taken again only once
    nothing refers to it any more (its frames are gone) and when it is not
    far larger than what is asked. Up to KEPT_BYTES of rows are kept, so
    that the frames of a large collection give their memory back once they
    are gone."""

    KEPT_BYTES = 256 << 20

    def __init__(self):
        self._lock = threading.Lock()
        self._kept = []

    def take(self, size):
        with self._lock:
            for index in range(len(self._kept)):
                store = self._kept[index]
                # References: the list, `store` and the argument of getrefcount.
                if size <= len(store) <= 4 * size and sys.getrefcount(store) == 3:
                    del self._kept[index]
                    break
            else:
                # Small pages: a column ends somewhere in its last page, and
                # a huge one would hold up to 2 MB that no row fills (about
                # 100 MB over the columns of a 40 MB collection).
                store = fresh_memory(size, reserve=False, huge=False)
            return store

    def keep(self, stores):
        """Keeps the stores of a call, given with the bytes of rows written
        into each, for the next call, and lets the others go."""
        kept, total = [], 0
        for store, written in stores:
            if store is not None and total + written <= self.KEPT_BYTES:
                kept.append(store)
                total += written
        with self._lock:
            self._kept = kept


_stores = _Stores()


def _empty_columns(layout, rows):
    """Columns with room for `rows` rows, and the memory map that the
    numeric ones share, whose pages are given only where rows are
    written."""
    sizes = {column: 0 if dtype == object else -(-rows * dtype.itemsize // 64) * 64
             for column, (_, _, dtype) in layout.items()}
    store = _stores.take(sum(sizes.values())) if rows else None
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


def _maps_frame(paths, batches, results, strings):
    columns = {"path": [os.fspath(path) for path in paths], "error": [e for c in batches for e in c.errors]}
    span_words = _span_words(_abi.SPAN_FIELDS)
    for name in results.dtype.names:
        if name not in span_words:
            # Unsigned counters as int64 too, so that they mix with the rest.
            column = results[name]
            columns[name] = (column.astype(bool) if name in _FLAG_COLUMNS
                             else column.astype(np.int64) if column.dtype.kind == "u" else column.copy())
    columns["suspicious"] = (np.concatenate([c.suspicious for c in batches]) if batches
                             else np.zeros(0, np.int64))
    columns["first_suspicious"] = [words for c in batches for words in c.first_suspicious]
    for name in MAP_TEXT_COLUMNS:
        if name in strings:
            columns[name] = [value for c in batches for value in c.map_text[name]]
        else:
            address = results[name + "_offset"]
            bases = np.concatenate([c.bases for c in batches]) if batches else np.zeros(0, np.int64)
            columns[name + "_offset"] = np.where(address != 0, address - bases, -1)
            columns[name + "_length"] = results[name + "_length"].astype(np.int64)
    return pd.DataFrame(columns)


def collect(paths, flags, template, strings, read=None, workers=1, files_per_batch=64, first_map=0,
            size=None, progress=None, max_size=None):
    """The Frames of `paths`, whose first file is row `first_map` of the
    whole collection; `size(path)` tells a file's length beforehand (0 when
    unknown), `read(path)` reads it (None: a local file, read straight into
    the batch's buffer); `progress.update(files)` is told of every batch
    done."""
    try:
        try:
            return _collect(paths, flags, template, strings, read, workers, files_per_batch, first_map, size,
                            progress, max_size)
        except _Overgrown:
            # A length was unknown, or a file grew after it was taken: the
            # lengths of the texts themselves are certain.
            if progress is not None and hasattr(progress, "reset"):
                progress.reset()
            return _collect(paths, flags, template, strings, read, workers, files_per_batch, first_map,
                            lambda path: _text_length(read or (lambda name: read_text(name, max_size)), path),
                            progress, max_size)
    finally:
        _trim_idle_workspaces()


def _text_length(read, path):
    try:
        return len(read(path))
    except Exception:  # noqa: BLE001 - reported when the file is parsed
        return 0


def _collect(paths, flags, template, strings, read, workers, files_per_batch, first_map, size, progress, max_size):
    local = _LocalFiles(paths, workers, _limit(max_size)) if read is None else None
    if local is not None and size is None:
        sizes = local.sizes.astype(np.int64)
    else:
        sizes = np.array([(size or file_size)(path) for path in paths], dtype=np.int64)
        if local is not None:
            local.sizes[:] = sizes
    job = _Job(flags, template, strings, read, len(paths), local, progress)
    bounds = dict(_arrays_for(flags))
    frames = {frame: _FramePlan(_empty_columns(_layout(frame, _dtypes.ELEMENTS[array], job.strings),
                                               int(sum(bounds[array](sizes))) if array in bounds else 0),
                                _dtypes.ELEMENTS[array])
              for frame, array in RECORD_FRAMES.items()}
    cursor = _RowCursor(_ARRAY_NAMES)
    chunks = [(index, first, paths[first : first + files_per_batch])
              for index, first in enumerate(range(0, len(paths), files_per_batch))]
    batches = _runner(workers, len(chunks))(
        lambda chunk: _read_batch(job, chunk[0], chunk[1], chunk[2], frames, cursor, first_map), chunks)
    results = job.results
    out = {"maps": _maps_frame(paths, batches, results, job.strings)}
    _stores.keep([(plan.store, cursor.ends[RECORD_FRAMES[frame]] * plan.row_bytes) for frame, plan in frames.items()])
    for frame, plan in frames.items():
        rows = cursor.ends[RECORD_FRAMES[frame]]
        out[frame] = pd.DataFrame({column: _letters(values[:rows]) if kind == "letter" else _first_rows(values, rows)
                                   for column, (kind, _, values) in plan.columns.items()}, copy=False)
    return Frames(out)


# The curve types, the categories of every letter column, so that the frames
# of any files (a Dask partition's, say) have the same categories.
_LETTERS = b"BCLP"


def _letters(codes):
    """Letter codes as a categorical column of one-letter strings, without
    a Python string per row; a code that is no curve type (none that the
    engine writes) is a category of its own, code 0 the empty string."""
    others = sorted(set(np.flatnonzero(np.bincount(codes, minlength=256)).tolist()) - set(_LETTERS))
    categories = list(_LETTERS) + others
    lookup = np.zeros(256, np.int16)
    lookup[categories] = np.arange(len(categories))
    return pd.Categorical.from_codes(lookup[codes], [chr(code) if code else "" for code in categories])


def _first_rows(values, rows):
    """The column of the rows written; text columns are copied, so that the
    Python objects of the spare rows go."""
    return values[:rows].copy() if values.dtype == object else values[:rows]


def file_size(path):
    try:
        return os.stat(path).st_size
    except (OSError, ValueError):
        return 0


def _runner(workers, tasks):
    if workers <= 1 or tasks <= 1:
        return lambda work, items: [work(item) for item in items]

    def run(work, items):
        with concurrent.futures.ThreadPoolExecutor(min(workers, tasks)) as pool:
            return list(pool.map(work, items))

    return run


def read_frames(paths, sections="all", workers=None, strings=MAP_TEXT_COLUMNS, defaults=None, files_per_batch=None,
                progress=False, max_size=None):
    """Parses every file of `paths` (a path, a glob, a folder or a list of
    paths) and returns their records as a Frames of pandas DataFrames; see
    the package documentation."""
    paths = expand(paths)
    flags = section_flags(sections)
    template = _template_for(defaults)
    strings = _check_strings(strings)
    workers = workers or os.cpu_count() or 1
    # Batches of up to 128 files (fewer calls cost less; their texts and
    # records, some megabytes, stay in the workspace), as many on every
    # worker, so that none waits long for another at the end.
    batches = workers * -(-len(paths) // (128 * workers))
    size = files_per_batch or max(1, -(-len(paths) // max(batches, 1)))
    bar = progress_bar(len(paths)) if progress else None
    try:
        return collect(paths, flags, template, strings, workers=workers, files_per_batch=size, progress=bar,
                       max_size=max_size)
    finally:
        if bar is not None:
            bar.close()


def _check_strings(strings):
    strings = {strings} if isinstance(strings, str) else set(strings or ())
    known = set(MAP_TEXT_COLUMNS) | {span for spans in RECORD_TEXT_COLUMNS.values() for span in spans}
    unknown = strings - known
    if unknown:
        raise ValueError(f"no text column {', '.join(sorted(unknown))}; known: {', '.join(sorted(known))}")
    return frozenset(strings)
