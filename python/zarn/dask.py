"""The frames of `zarn.read_frames` as Dask DataFrames, parsed on the workers
of a `distributed` cluster (or any Dask scheduler).

    from dask.distributed import Client, LocalCluster
    import zarn.dask

    client = Client(LocalCluster(n_workers=2))      # or Client("tcp://scheduler:8786")
    frames = zarn.dask.read_frames("/data/maps/*.beatmap")
    frames.hit_objects.groupby("map").time.max().compute()

One partition holds the files of one batch. The workers import zarn and load
the engine themselves (ZARN_LIBRARY or the library bundled with the
package), and read the files through fsspec, so a path may name any store
the workers can reach ("s3://...", "file://...").
"""
import dask
import dask.dataframe as dd
import fsspec
from fsspec.implementations.local import LocalFileSystem
import numpy as np
import pandas as pd

from ._frames import FRAME_NAMES, MAP_TEXT_COLUMNS, _ROW_COLUMNS, RECORD_FRAMES, Frames


class DaskFrames(Frames):
    """Frames whose members are Dask DataFrames."""

    def compute(self, **options):
        """All frames at once, as a `zarn.Frames` of pandas DataFrames."""
        computed = dask.compute(*(getattr(self, name) for name in FRAME_NAMES), **options)
        return Frames(dict(zip(FRAME_NAMES, computed)))


def expand(paths_or_glob, storage_options=None):
    """A list of paths as given, or the sorted files a glob matches."""
    if not isinstance(paths_or_glob, str):
        return [str(path) for path in paths_or_glob]
    fs, _, paths = fsspec.core.get_fs_token_paths(paths_or_glob, storage_options=storage_options or {})
    if isinstance(fs, LocalFileSystem):
        return sorted(paths)
    return sorted(fs.unstrip_protocol(path) for path in paths)


def read_frames(paths_or_glob, sections="all", strings=MAP_TEXT_COLUMNS, defaults=None, files_per_partition=64,
                storage_options=None):
    """Dask DataFrames equal to `zarn.read_frames` on the same files: the
    same columns and values, the index the row number in the whole frame."""
    paths = expand(paths_or_glob, storage_options)
    chunks = [paths[i : i + files_per_partition] for i in range(0, len(paths), files_per_partition)] or [[]]
    first_maps = np.cumsum([0] + [len(chunk) for chunk in chunks[:-1]]).tolist()
    options = (sections, tuple(sorted(strings)) if not isinstance(strings, str) else strings, defaults,
               storage_options)
    parts = [dask.delayed(_parse_partition, pure=True)(chunk, first, options) for chunk, first in zip(chunks, first_maps)]
    counts = [dask.delayed(_counts, pure=True)(part) for part in parts]
    starts = dask.delayed(_starts, pure=True)(counts)
    meta = _parse_partition([], 0, options)
    frames = {}
    for name in FRAME_NAMES:
        pieces = [dask.delayed(_placed, pure=True)(part, starts, index, name) for index, part in enumerate(parts)]
        frames[name] = dd.from_delayed(pieces, meta=meta[name], verify_meta=False)
    return DaskFrames(frames)


# ------------------------------------------------------------ on the workers
def _parse_partition(paths, first_map, options):
    from ._frames import collect
    from ._parse import _template_for, section_flags

    sections, strings, defaults, storage_options = options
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
    return collect(paths, flags, _template_for(defaults), frozenset(strings), read, first_map=first_map, size=size)


def _counts(frames):
    return {name: len(frames[name]) for name in FRAME_NAMES}


def _starts(counts):
    """Row of the first record of each partition, per frame."""
    starts, running = [], {name: 0 for name in FRAME_NAMES}
    for partition in counts:
        starts.append(dict(running))
        for name in FRAME_NAMES:
            running[name] += partition[name]
    return starts


def _placed(frames, starts, index, name):
    """One partition's frame with its row columns and index made global."""
    frame = frames[name].copy()
    for column, target in _ROW_COLUMNS.get(name, ()):
        shift = starts[index][target]
        if column == "slider_index":
            frame[column] = np.where(frame[column] >= 0, frame[column] + shift, frame[column]).astype(frame[column].dtype)
        else:
            frame[column] = frame[column] + shift
    first = starts[index][name]
    frame.index = pd.RangeIndex(first, first + len(frame))
    return frame


__all__ = ["DaskFrames", "RECORD_FRAMES", "expand", "read_frames"]
