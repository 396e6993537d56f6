"""The frames of `zarn.read_frames` as Dask DataFrames, parsed on the workers
of a `distributed` cluster (or any Dask scheduler).

    from dask.distributed import Client, LocalCluster
    import zarn.dask

    if __name__ == "__main__":    # worker processes import the main module
        client = Client(LocalCluster(n_workers=2))      # or Client("tcp://scheduler:8786")
        frames = zarn.dask.read_frames("/data/maps/*.beatmap")
        frames.hit_objects.groupby("map_id").time.max().compute()

One partition holds the files of one batch. The workers import zarn and load
the engine themselves (ZARN_LIBRARY or the library bundled with the
package), and read the files through fsspec, so a path may name any store
the workers can reach ("s3://...", "file://...").
"""
from __future__ import annotations

import dask
import dask.dataframe as dd
import fsspec
from fsspec.implementations.local import LocalFileSystem
import numpy as np
import pandas as pd

from ._frames import FRAME_NAMES, MAP_TEXT_COLUMNS, RECORD_FRAMES, ROW_COLUMNS, Frames
from ._paths import expand as expand_local
from ._progress import progress_bar
from ._types import Defaults, Paths, Sections, Strings


class DaskFrames(Frames):
    """Frames whose members are Dask DataFrames; `compute()` gives the
    pandas ones. Nothing is read before a computation, not even by repr."""

    def __init__(self, frames, parts=(), files=(), progress=False):
        super().__init__(frames)
        self._parts = list(parts)  # the parse of each partition, delayed
        self._files = list(files)  # files per partition
        self.progress = progress

    def __repr__(self):
        partitions = getattr(self, FRAME_NAMES[0]).npartitions
        return f"DaskFrames({sum(self._files)} files in {partitions} partitions, frames: {', '.join(self.names)})"

    def compute(self, progress: bool | None = None, **options) -> Frames:
        """All frames at once, as a `zarn.Frames` of pandas DataFrames.
        With `progress` (by default as given to `read_frames`), the files
        parsed are counted on standard error as their partitions finish."""
        progress = self.progress if progress is None else progress
        frames = [getattr(self, name) for name in self.names]
        if not (progress and self._parts):
            return Frames(dict(zip(self.names, dask.compute(*frames, **options))))
        bar = progress_bar(sum(self._files), description="parsed")
        try:
            client = _distributed_client()
            if client is not None and "scheduler" not in options:
                # The parses first, as futures that the computation of the
                # frames then finds done in the cluster.
                from distributed import as_completed

                futures = client.compute(self._parts)
                files = {future.key: count for future, count in zip(futures, self._files)}
                for future in as_completed(futures):
                    bar.update(files[future.key])
                computed = dask.compute(*frames, **options)
                del futures
            else:
                with _counting(bar, {part.key: count for part, count in zip(self._parts, self._files)}):
                    computed = dask.compute(*frames, **options)
        finally:
            bar.close()
        return Frames(dict(zip(self.names, computed)))


def _counting(bar, files):
    """A callback of Dask's local schedulers that counts the files of
    every partition parsed."""
    from dask.callbacks import Callback

    class Counting(Callback):
        def _posttask(self, key, result, dsk, state, worker_id):
            if key in files:
                bar.update(files[key])

    return Counting()


def _distributed_client():
    try:
        from distributed import default_client
    except ImportError:
        return None
    try:
        return default_client()
    except ValueError:  # no client
        return None


def expand(paths_or_glob: Paths, storage_options: dict | None = None) -> list[str]:
    """The files of a path, a glob, a folder or a list: local paths as
    zarn.read_frames takes them (a folder stands for the beatmaps below
    it), other stores ("s3://...") through fsspec."""
    if not isinstance(paths_or_glob, str) or "://" not in paths_or_glob or paths_or_glob.startswith("file://"):
        if isinstance(paths_or_glob, str) and paths_or_glob.startswith("file://"):
            paths_or_glob = paths_or_glob[len("file://") :]
        return [str(path) for path in expand_local(paths_or_glob)]
    fs, _, paths = fsspec.core.get_fs_token_paths(paths_or_glob, storage_options=storage_options or {})
    if isinstance(fs, LocalFileSystem):
        return sorted(paths)
    return sorted(fs.unstrip_protocol(path) for path in paths)


def read_frames(paths_or_glob: Paths, sections: Sections = "all", strings: Strings = MAP_TEXT_COLUMNS,
                defaults: Defaults | None = None, files_per_partition: int = 64,
                storage_options: dict | None = None, progress: bool = False, derived: bool = True) -> DaskFrames:
    """Dask DataFrames equal to `zarn.read_frames` on the same files: the
    same columns and values, the index the row number in the whole frame.
    `progress` counts the files parsed when the DaskFrames are computed."""
    paths = expand(paths_or_glob, storage_options)
    chunks = [paths[i : i + files_per_partition] for i in range(0, len(paths), files_per_partition)] or [[]]
    first_maps = np.cumsum([0] + [len(chunk) for chunk in chunks[:-1]]).tolist()
    options = (sections, tuple(sorted(strings)) if not isinstance(strings, str) else strings, defaults,
               storage_options, derived)
    parts = [dask.delayed(_parse_partition, pure=True)(chunk, first, options) for chunk, first in zip(chunks, first_maps)]
    counts = [dask.delayed(_counts, pure=True)(part) for part in parts]
    starts = dask.delayed(_starts, pure=True)(counts)
    meta = _parse_partition([], 0, options)
    frames = {}
    for name in meta.names:
        pieces = [dask.delayed(_placed, pure=True)(part, starts, index, name) for index, part in enumerate(parts)]
        frames[name] = dd.from_delayed(pieces, meta=meta[name], verify_meta=False)
    return DaskFrames(frames, parts, [len(chunk) for chunk in chunks], progress)


# ------------------------------------------------------------ on the workers
def _parse_partition(paths, first_map, options):
    from ._frames import collect
    from ._parse import template_for, section_flags

    sections, strings, defaults, storage_options, derived = options
    storage_options = storage_options or {}

    def read(path):
        with fsspec.open(path, "rb", **storage_options) as file:
            return file.read()

    def size(path):
        try:
            fs, stripped = fsspec.core.url_to_fs(path, **storage_options)
            return fs.size(stripped)
        except Exception:  # noqa: BLE001 - reported when the file is read
            return 0

    flags = section_flags(sections)
    strings = {strings} if isinstance(strings, str) else set(strings)
    return collect(paths, flags, template_for(defaults), frozenset(strings), read, first_map=first_map, size=size,
                   derived=derived)


def _counts(frames):
    return {name: len(frames[name]) for name in frames.names}


def _starts(counts):
    """Row of the first record of each partition, per frame."""
    starts, running = [], dict.fromkeys(counts[0] if counts else (), 0)
    for partition in counts:
        starts.append(dict(running))
        for name in partition:
            running[name] += partition[name]
    return starts


def _placed(frames, starts, index, name):
    """One partition's frame with its row columns and index made global."""
    frame = frames[name].copy()
    for column, target in ROW_COLUMNS.get(name, ()):
        shift = starts[index][target]
        if column in ("slider_index", "slider"):  # -1: no slider
            frame[column] = np.where(frame[column] >= 0, frame[column] + shift, frame[column]).astype(frame[column].dtype)
        else:
            frame[column] = frame[column] + shift
    first = starts[index][name]
    frame.index = pd.RangeIndex(first, first + len(frame))
    return frame


__all__ = ["DaskFrames", "RECORD_FRAMES", "expand", "read_frames"]
