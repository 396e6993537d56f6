"""A batch of files: read into a workspace, parsed, derived and checked in
one native call, its rows claimed in batch order and its records placed
into them."""
import concurrent.futures
import ctypes
import os
import threading

import numpy as np

from .. import _checks, _dtypes, _play
from .._files import problem_text
from .._kind import not_beatmap_reason
from .._parse import arrays_for, options_for
from .._progress import NoProgress
from .layout import (ARRAY_NAMES, DERIVED_ARENAS, DERIVED_ROWS, ELEMENT_SIZES, MAP_TEXT_COLUMNS, RECORD_FRAMES,
                     RECORD_TEXT_COLUMNS, ROW_COLUMNS, decode, write_rows)
from .native import API_ADDRESS, After, ArrayTable, CheckFunction, file_sizes, parse_texts, pointer_at, read_files
from .native import capacities as array_capacities, slider_runs
from .workspace import give_back, take_workspace


def error_text(error):
    """The words of zarn check for a file that cannot be read."""
    return f"cannot read: {error.strerror or error}" if isinstance(error, OSError) else f"cannot read: {error}"

class LocalFiles:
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
        runner(workers, len(edges) - 1)(
            lambda part: file_sizes(self.names, part[0], part[1], self.sizes.ctypes.data), list(zip(edges, edges[1:])))

def runner(workers, tasks):
    if workers <= 1 or tasks <= 1:
        return lambda work, items: [work(item) for item in items]

    def run(work, items):
        with concurrent.futures.ThreadPoolExecutor(min(workers, tasks)) as pool:
            return list(pool.map(work, items))

    return run

class Job:
    """What every batch shares: the sections, the starting record, the text
    columns asked for, how files are read (None: from the local file
    system, straight into the batch's buffer)."""

    def __init__(self, flags, template, strings, read, files, local=None, progress=None, derived=True):
        self.local = local
        self.derived = derived
        self.summaries = np.zeros(files if derived else 0, _play.SUMMARY)  # every batch fills its rows
        self.play = _play.api_address() if derived else None
        self.check = _checks.summary_address()
        self.progress = progress or NoProgress()
        self.results = np.empty(files, _dtypes.RESULT)  # every batch fills its rows
        self.flags = flags
        self.options = options_for(flags)
        self.template = template
        self.template_row = np.frombuffer(template, _dtypes.RESULT)[0]
        self.read = read
        self.wanted = [
            (name, bound, ELEMENT_SIZES[name], ARRAY_NAMES.index(name)) for name, bound in arrays_for(flags)
        ]
        self.map_strings = [name for name in MAP_TEXT_COLUMNS if name in strings]
        arrays = {name for name, _, _, _ in self.wanted}
        self.strings = frozenset(strings)
        self.record_strings = [
            (frame, span) for frame, spans in RECORD_TEXT_COLUMNS.items() for span in spans
            if span in strings and frame in arrays
        ]


# ------------------------------------------------------------------ a batch
class Batch:
    """A batch of files read into a workspace's text buffer and parsed in
    one call into its arenas: their result records, errors, text addresses
    and, when text columns are asked for, their texts. The records stay in
    the arenas until they are placed."""

    def __init__(self, job, first, paths, space):
        self.paths = paths
        self.errors = [None] * len(paths)
        starts, lengths = self._read(job, first, paths, space.texts)
        self.results = job.results[first : first + len(paths)]
        self.summaries = job.summaries[first : first + len(paths)]
        self.suspicious = np.zeros(len(paths), np.uint64)
        words = np.zeros((len(paths), _checks.WORDS), np.uint8)
        parse_all(job, space, starts, lengths, self.results, self.summaries, self.suspicious, words)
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
        self._checked(words)

    def _checked(self, words):
        """The map-level checks of zarn check, which the batch parser ran
        on every text: how many suspicious findings each map has, and the
        first in words; nothing for a file that could not be read or is no
        beatmap."""
        self.suspicious = self.suspicious.astype(np.int64)
        self.first_suspicious = [None] * len(self.paths)
        for i in np.flatnonzero(self.suspicious).tolist():
            if self.errors[i] is None:
                self.first_suspicious[i] = _checks.words(words[i])
            else:
                self.suspicious[i] = 0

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
                self.errors[i] = error_text(error)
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
            file = read_files(local.names, local.sizes.ctypes.data, local.max_size, file, end, buffer.address,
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
                error_text(OSError(code, os.strerror(code))) if code < 4096
                else "cannot read: " + problem_text(code, local.max_size))
        return local.starts[first:end], local.lengths[first:end]

    def _settings(self, name, views):
        lengths = self.results[name + "_length"].tolist()
        addresses = self.results[name + "_offset"].tolist()
        return [decode(text, address - base, length) if address else None
                for text, base, length, address in zip(views, self.bases.tolist(), lengths, addresses)]

    def counts(self):
        """{caller array: records per file}."""
        return {array: self.results[array + "_count"].astype(np.int64) for array in ARRAY_NAMES}


_BYTE_POINTER, _U64_POINTER = ctypes.POINTER(ctypes.c_uint8), ctypes.POINTER(ctypes.c_uint64)


def parse_all(job, space, starts, lengths, results, summaries, suspicious, words):
    """Parses the texts of a batch into `results` and the arenas, derives
    and checks each, making an arena larger whenever the next text might
    not fit."""
    arenas = [space.arenas[name] for name, _, _, _ in job.wanted]
    capacities = [array_capacities(slot, lengths)[0] for _, _, _, slot in job.wanted]
    table = (ArrayTable * len(arenas))()
    after = After(play=job.play, summaries=summaries.ctypes.data if job.derived else None,
                  suspicious=pointer_at(_U64_POINTER, suspicious.ctypes.data), first_words=words.ctypes.data,
                  words_capacity=words.shape[1])
    if job.check:
        after.check = CheckFunction(job.check)
    derived = [(getattr(after, name.split(":")[1]), space.arenas[name], dtype.itemsize)
               for name, dtype in DERIVED_ARENAS] if job.derived else []
    first, files = 0, len(lengths)
    while True:
        for entry, arena, capacity, (_, _, size, slot) in zip(table, arenas, capacities, job.wanted):
            entry.base, entry.size, entry.used = pointer_at(_BYTE_POINTER, arena.address), arena.size, arena.used
            entry.element_size, entry.capacities = size, pointer_at(_U64_POINTER, capacity.ctypes.data)
            entry.slot = slot
        for entry, arena, size in derived:
            entry.base, entry.size = pointer_at(_BYTE_POINTER, arena.address), arena.size
            entry.used, entry.element_size = arena.used, size
        after.needed[:] = (0, 0, 0, 0)
        first = parse_texts(API_ADDRESS, job.options, job.template, space.texts.address, starts.ctypes.data,
                             lengths.ctypes.data, first, files, results.ctypes.data, table, len(arenas),
                             ctypes.byref(after))
        for entry, arena, capacity, (_, _, size, _) in zip(table, arenas, capacities, job.wanted):
            arena.used = entry.used
            if first < files:
                arena.room(int(capacity[first]) * size)
        for (entry, arena, size), needed in zip(derived, after.needed):
            arena.used = entry.used
            if first < files:
                arena.room(int(needed) * size)
        if first >= files:
            return


class RowCursor:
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


def read_batch(job, index, first_file, paths, frames, cursor, first_map):
    """Parses a batch, claims its rows and writes its records into them."""
    space = take_workspace([name for name, _, _, _ in job.wanted] +
                            ([name for name, _ in DERIVED_ARENAS] if job.derived else []))
    try:
        batch = Batch(job, first_file, paths, space)
        counts = batch.counts()
        rows = {array: int(count.sum()) for array, count in counts.items()}
        if job.derived:
            rows.update((name, space.arenas[name].used // dtype.itemsize) for name, dtype in DERIVED_ARENAS
                        if name in DERIVED_ROWS)
        starts = cursor.claim(index, rows)
        place(job, batch, space.arenas, counts, starts, frames, first_map + first_file)
        job.progress.update(len(paths))
    except BaseException:
        cursor.fail()
        raise
    finally:
        give_back(space)
    batch.texts = []  # views of the buffer, which the next batch reuses
    return batch


def place(job, batch, arenas, counts, starts, frames, first_map):
    """Copies the records of a parsed batch into their rows."""
    file_starts = {array: starts[array] + np.cumsum(count) - count for array, count in counts.items()}
    map_numbers = np.arange(first_map, first_map + len(batch.paths), dtype=np.int64)
    for frame, array in RECORD_FRAMES.items():
        arena = arenas.get(array)
        if arena is None or not arena.used:
            continue
        plan = frames[frame]
        rows = arena.used // ELEMENT_SIZES[array]
        if starts[array] + rows > plan.capacity:
            raise Overgrown(batch.paths)
        records = arena.records(_dtypes.ELEMENTS[array])
        per_file = {"map": map_numbers, "offset": batch.bases}
        for column, target in ROW_COLUMNS.get(frame, ()):
            per_file[column] = file_starts[RECORD_FRAMES[target]]
        texts = {span: list(zip(batch.texts, batch.bases, counts[array].tolist())) for f, span in job.record_strings
                 if f == frame}
        write_rows(plan, records, arena.address, starts[array], counts[array], per_file, texts)
    if job.derived:
        place_derived(batch, arenas, counts, starts, file_starts, map_numbers, frames)


def place_derived(batch, arenas, counts, starts, file_starts, map_numbers, frames):
    """The derived values of a parsed batch: the object columns into the
    rows of its hit objects, and its path points and slider events into
    theirs, with the map and the slider's row in `sliders` of each (one
    placement "file" per slider)."""
    objects = arenas["derived:objects"]
    hit_counts = counts["hit_objects"]
    plan = frames["derived:objects"]
    rows = objects.used // _play.OBJECT.itemsize
    if starts["hit_objects"] + rows > plan.capacity:
        raise Overgrown(batch.paths)
    if not rows:
        return
    records = objects.records(_play.OBJECT)
    write_rows(plan, records, objects.address, starts["hit_objects"], hit_counts, {}, {})
    # The sliders, with their map and their row in `sliders`: a run of
    # points and of events per object that has any.
    hit_counts = np.ascontiguousarray(hit_counts, dtype=np.int64)
    slider_starts = np.ascontiguousarray(file_starts["sliders"], dtype=np.int64)
    runs = np.empty((4, rows), np.int64)
    element = _dtypes.ELEMENTS["hit_objects"]
    count = slider_runs(objects.address, rows, arenas["hit_objects"].address, element.itemsize,
                        element.fields["slider_index"][1], hit_counts.ctypes.data, len(hit_counts),
                        map_numbers.ctypes.data, slider_starts.ctypes.data, *(row.ctypes.data for row in runs))
    if not count:
        return
    points, events, maps, sliders = runs[:, :count]
    per_slider = {"map": maps, "slider": sliders}
    for frame, arena, dtype, each in (("slider_paths", "derived:path_points", _play.PATH_POINT, points),
                                      ("slider_events", "derived:events", _play.EVENT, events)):
        frames[frame].write(arenas[arena].records(dtype), arenas[arena].address, starts[arena], each, per_slider)


class Overgrown(RuntimeError):
    """A batch holds more records than the file lengths told beforehand allow."""
