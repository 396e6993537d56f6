"""zarn.read_frames and the Frames it returns: the columns made, the
batches run on the worker threads, the frames put together."""
from __future__ import annotations

import os

import numpy as np
import pandas as pd

from .. import _abi, _dtypes, _play
from .._files import read_text, size_limit
from .._parse import arrays_for, section_flags, template_for
from .._paths import expand
from .._progress import progress_bar
from .._types import Defaults, Paths, Sections, Strings
from .native import capacities
from .batch import Job, LocalFiles, Overgrown, RowCursor, read_batch, runner
from .layout import (ARRAY_NAMES, DERIVED_FRAME_ARRAYS, DERIVED_FRAME_LAYOUTS, DERIVED_FRAMES, DERIVED_ROWS,
                     FLAG_COLUMNS, FRAME_ALIASES, FRAME_NAMES, MAP_COLUMN, MAP_TEXT_COLUMNS, RECORD_FRAMES,
                     RECORD_TEXT_COLUMNS, ROWS_PER_SLIDER, WRITTEN_END_TIME, FramePlan, GrowingPlan, empty_columns,
                     first_rows, layout_of, letters, span_columns)
from .workspace import stores, trim_idle_workspaces


class Frames:
    """The frames of a collection: `maps` (one row per file), one frame per
    record kind with a `map_id` column, the row of its file in `maps`, and
    (unless derived=False) the slider paths and events of the map as played.
    `names` lists the frames held."""

    names = FRAME_NAMES

    def __init__(self, frames):
        self.names = tuple(name for name in FRAME_NAMES if name in frames)
        for name in self.names:
            setattr(self, name, frames[name])

    def items(self) -> list[tuple[str, pd.DataFrame]]:
        return [(name, getattr(self, name)) for name in self.names]

    def __iter__(self):
        return iter(self.names)

    def __getitem__(self, name: str) -> pd.DataFrame:
        name = FRAME_ALIASES.get(name, name)
        if name not in self.names:
            raise KeyError(name)
        return getattr(self, name)

    def __repr__(self):
        sizes = ", ".join(f"{name}={len(frame)}" for name, frame in self.items())
        return f"Frames({sizes})"

def maps_frame(paths, batches, results, strings, summaries):
    columns = {"path": [os.fspath(path) for path in paths], "error": [e for c in batches for e in c.errors]}
    span_words = span_columns(_abi.SPAN_FIELDS)
    for name in results.dtype.names:
        if name not in span_words:
            # Unsigned counters as int64 too, so that they mix with the rest.
            column = results[name]
            columns[name] = (column.astype(bool) if name in FLAG_COLUMNS
                             else column.astype(np.int64) if column.dtype.kind == "u" else column.copy())
    columns["suspicious"] = (np.concatenate([c.suspicious for c in batches]) if batches
                             else np.zeros(0, np.int64))
    columns["first_suspicious"] = [words for c in batches for words in c.first_suspicious]
    if summaries is not None:
        for name in _play.SUMMARY_COLUMNS:
            column = summaries[name]
            columns[name] = column.astype(np.int64) if column.dtype.kind in "iu" else column.copy()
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
            size=None, progress=None, max_size=None, derived=True):
    """The Frames of `paths`, whose first file is row `first_map` of the
    whole collection; `size(path)` tells a file's length beforehand (0 when
    unknown), `read(path)` reads it (None: a local file, read straight into
    the batch's buffer); `progress.update(files)` is told of every batch
    done."""
    try:
        try:
            return _collect(paths, flags, template, strings, read, workers, files_per_batch, first_map, size,
                            progress, max_size, derived)
        except Overgrown:
            # A length was unknown, or a file grew after it was taken: the
            # lengths of the texts themselves are certain.
            if progress is not None and hasattr(progress, "reset"):
                progress.reset()
            return _collect(paths, flags, template, strings, read, workers, files_per_batch, first_map,
                            lambda path: _text_length(read or (lambda name: read_text(name, max_size)), path),
                            progress, max_size, derived)
    finally:
        trim_idle_workspaces()


def _text_length(read, path):
    try:
        return len(read(path))
    except Exception:  # noqa: BLE001 - reported when the file is parsed
        return 0


def _collect(paths, flags, template, strings, read, workers, files_per_batch, first_map, size, progress, max_size,
             derived):
    local = LocalFiles(paths, workers, size_limit(max_size)) if read is None else None
    if local is not None and size is None:
        sizes = local.sizes.astype(np.int64)
    else:
        sizes = np.array([(size or file_size)(path) for path in paths], dtype=np.int64)
        if local is not None:
            local.sizes[:] = sizes
    job = Job(flags, template, strings, read, len(paths), local, progress, derived)
    bounds = dict(arrays_for(flags))
    rows = {array: int(capacities(ARRAY_NAMES.index(array), sizes, out=False)[1]) if array in bounds else 0
            for array in RECORD_FRAMES.values()}
    frames = {frame: FramePlan(empty_columns(layout_of(frame, _dtypes.ELEMENTS[array], job.strings), rows[array]),
                                _dtypes.ELEMENTS[array])
              for frame, array in RECORD_FRAMES.items()}
    if derived:
        # The derived values of the hit objects, a record per hit object.
        layout = {column: ("value", column, _play.OBJECT.fields[column][0]) for column in _play.OBJECT_COLUMNS}
        frames["derived:objects"] = FramePlan(empty_columns(layout, rows["hit_objects"]), _play.OBJECT)
        for frame, (dtype, fields) in DERIVED_FRAME_LAYOUTS.items():
            layout = {MAP_COLUMN: ("map", None, np.dtype(np.int64)), "slider": ("slider", None, np.dtype(np.int32))}
            layout.update((field, ("value", field, dtype.fields[field][0])) for field in fields)
            frames[frame] = GrowingPlan(layout, dtype, ROWS_PER_SLIDER[frame] * rows["sliders"])
    cursor = RowCursor(ARRAY_NAMES + DERIVED_ROWS)
    chunks = [(index, first, paths[first : first + files_per_batch])
              for index, first in enumerate(range(0, len(paths), files_per_batch))]
    batches = runner(workers, len(chunks))(
        lambda chunk: read_batch(job, chunk[0], chunk[1], chunk[2], frames, cursor, first_map), chunks)
    results = job.results
    out = {"maps": maps_frame(paths, batches, results, job.strings, job.summaries if derived else None)}
    arrays = dict(RECORD_FRAMES, **DERIVED_FRAME_ARRAYS)
    ends = {frame: cursor.ends[arrays.get(frame, "hit_objects")] for frame in frames}
    stores.keep([(plan.store, ends[frame] * plan.row_bytes) for frame, plan in frames.items()])
    for frame, array in RECORD_FRAMES.items():
        plan = frames[frame]
        columns = {column: letters(values[: ends[frame]]) if kind == "letter" else first_rows(values, ends[frame])
                   for column, (kind, _, values) in plan.columns.items()}
        if frame == "hit_objects" and derived:
            # `end_time` is the end as played; the record's own, as written
            # (spinners and holds), stays as `written_end_time`.
            columns = {WRITTEN_END_TIME if column == "end_time" else column: values
                       for column, values in columns.items()}
            placed = frames["derived:objects"].columns
            columns.update((column, _play.kinds(values[: ends[frame]], _play.kind_names()) if column == "kind"
                            else values[: ends[frame]]) for column, (_, _, values) in placed.items())
        out[frame] = pd.DataFrame(columns, copy=False)
    for frame in DERIVED_FRAMES if derived else ():
        out[frame] = pd.DataFrame({column: _play.kinds(values[: ends[frame]], _play.EVENT_KINDS) if column == "kind"
                                   else values[: ends[frame]] for column, (_, _, values) in frames[frame].columns.items()},
                                  copy=False)
    return Frames(out)

def file_size(path):
    try:
        return os.stat(path).st_size
    except (OSError, ValueError):
        return 0

def read_frames(paths: Paths, sections: Sections = "all", workers: int | None = None,
                strings: Strings = MAP_TEXT_COLUMNS, defaults: Defaults | None = None,
                files_per_batch: int | None = None, progress: bool = False, max_size: int | None = None,
                derived: bool = True) -> Frames:
    """Parses every file of `paths` (a path, a glob, a folder or a list of
    paths) and returns their records as a Frames of pandas DataFrames; see
    the package documentation."""
    paths = expand(paths)
    flags = section_flags(sections)
    template = template_for(defaults)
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
                       max_size=max_size, derived=derived)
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
