"""The files a collection names: a path, a glob, a folder or a list of
them, expanded the way `zarn check` takes its arguments."""
import glob
import os
import stat

from ._kind import PREFIX_BYTES, is_beatmap

BEATMAP_EXTENSION = ".beatmap"
_GLOB_MAGIC = frozenset("*?[")


def expand(paths):
    """The files of `paths`, in order: a single path (str, bytes or
    os.PathLike) or an iterable of them. A folder stands for the beatmaps
    below it, in name order; a path that names nothing but holds a glob
    pattern ("maps/**/*.beatmap") for the sorted paths it matches; any other
    path is taken as it is (a missing file is reported when it is read)."""
    if isinstance(paths, (str, bytes, os.PathLike)):
        return _expand_one(os.fspath(paths), pattern=True)
    try:
        items = iter(paths)
    except TypeError:
        raise TypeError(f"paths must be a path, a glob or a list of paths, not {type(paths).__name__}") from None
    out = []
    for path in items:
        if not isinstance(path, (str, bytes, os.PathLike)):
            raise TypeError(f"a path must be str, bytes or os.PathLike, not {type(path).__name__}")
        out += _expand_one(os.fspath(path), pattern=False)
    return out


def _expand_one(path, pattern):
    if os.path.isdir(path):
        return _Walk().folder(path)
    if pattern and not os.path.lexists(path) and _has_magic(path):
        out = []
        for match in sorted(glob.glob(path, recursive=True)):
            out += _Walk().folder(match) if os.path.isdir(match) else [match]
        return out
    return [path]


def _has_magic(path):
    return bool(_GLOB_MAGIC.intersection(os.fsdecode(path)))


class _Walk:
    """One folder walked as `zarn check` walks it: links followed, each folder and file taken once, a link back into a
    folder being walked not followed; only regular files, those named
    *.beatmap whatever they hold and the others whose first line holds the
    format header. A folder that cannot be listed is passed over."""

    def __init__(self):
        self.seen = set()
        self.walking = []

    def folder(self, path):
        found = []
        identity = _identity(path)
        if identity is None or identity in self.seen:
            return found
        self.seen.add(identity)
        self.walking.append(identity)
        self._walk(path, found)
        self.walking.pop()
        return sorted(found)  # by whole path, as `zarn check` lists them

    def _walk(self, folder, found):
        try:
            names = sorted(os.listdir(folder))
        except OSError:
            return
        for name in names:
            path = os.path.join(folder, name)
            try:
                status = os.stat(path)
            except OSError:
                found.append(path)  # a dangling link: its read error is reported
                continue
            identity = (status.st_dev, status.st_ino)
            if stat.S_ISDIR(status.st_mode):
                if identity not in self.walking and identity not in self.seen:
                    self.seen.add(identity)
                    self.walking.append(identity)
                    self._walk(path, found)
                    self.walking.pop()
            elif stat.S_ISREG(status.st_mode):
                if identity not in self.seen and _selected(path):
                    self.seen.add(identity)
                    found.append(path)
            elif os.fsdecode(path).endswith(BEATMAP_EXTENSION):
                found.append(path)  # a pipe or a device under a beatmap's name: refused unopened when read


def _identity(path):
    try:
        status = os.stat(path)
    except OSError:
        return None
    return status.st_dev, status.st_ino


def _selected(path):
    name = os.fsdecode(path)
    if name.endswith(BEATMAP_EXTENSION):
        return True
    try:
        with open(path, "rb") as file:
            return is_beatmap(file.read(PREFIX_BYTES))
    except OSError:
        return True  # its read error is reported
