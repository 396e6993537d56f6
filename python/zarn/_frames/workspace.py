"""Memory of the frames: fresh anonymous memory, the workspaces a batch
works in (its text buffer and the arenas of its caller arrays, reused from
batch to batch and call to call) and the column stores kept between
calls."""
import ctypes
import mmap
import sys
import threading

import numpy as np


# ------------------------------------------------------------------ storage
HUGE_PAGE_ADVICE = getattr(mmap, "MADV_HUGEPAGE", None)
# Python's mmap module does not name MAP_NORESERVE; this is Linux's value.
NO_RESERVE = getattr(mmap, "MAP_NORESERVE", 0x4000 if sys.platform.startswith("linux") else 0)


def fresh_memory(size, reserve=True, huge=True):
    """Anonymous memory of `size` bytes, in huge pages (with `huge`) where
    the kernel has them: one fault per 2 MB instead of one per 4 KB. Without
    `reserve`, memory is not set aside for pages that may never be
    written."""
    flags = mmap.MAP_PRIVATE | mmap.MAP_ANONYMOUS | (0 if reserve else NO_RESERVE)
    region = mmap.mmap(-1, max(size, 1), flags=flags)
    if huge and HUGE_PAGE_ADVICE is not None and size >= 2 << 20:
        try:
            region.madvise(HUGE_PAGE_ADVICE)
        except OSError:  # a kernel without transparent huge pages
            pass
    return region


class Arena:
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


class TextBuffer:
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


class Workspace:
    """What a batch works in: a text buffer and the arenas of the caller
    arrays."""

    __slots__ = ("texts", "arenas")

    def __init__(self):
        self.texts = TextBuffer()
        self.arenas = {}


# Idle workspaces, kept from batch to batch and from call to call whatever
# thread runs the batch (the pool's threads are new in every call), so their
# pages stay warm. list.pop and list.append are atomic: concurrent batches
# each take their own.
idle_workspaces = []


def take_workspace(names):
    try:
        space = idle_workspaces.pop()
    except IndexError:
        space = Workspace()
    for name in names:
        if name not in space.arenas:
            space.arenas[name] = Arena()
    return space  # its arenas were emptied when it was given back


def give_back(space):
    for arena in space.arenas.values():
        arena.reset(arena.used)
    space.texts.reset(64 << 20)
    idle_workspaces.append(space)


# What the workspaces keep between calls: after a call the idle workspaces
# keep their memory, warm for the next call, up to this many bytes together;
# the others are dropped, so that the memory a large input (or many
# threads) took goes back to the system.
WORKSPACE_KEPT_BYTES = 128 << 20


def workspace_bytes(space):
    return len(space.texts.array) + sum(arena.size for arena in space.arenas.values())


def trim_idle_workspaces():
    # Taken out of the list while they are weighed: a batch of another call
    # may take an idle workspace at any moment.
    idle = []
    while True:
        try:
            idle.append(idle_workspaces.pop())
        except IndexError:
            break
    kept, total = [], 0
    for space in sorted(idle, key=workspace_bytes):
        size = workspace_bytes(space)
        if total + size <= WORKSPACE_KEPT_BYTES:
            kept.append(space)
            total += size
    idle_workspaces.extend(kept)

class Stores:
    """The column memory of the last calls, kept for the next ones: a map of
    the size the frames' bounds need is mostly untouched, but the pages that
    the last frames used are there already, and writing into them costs
    nothing like faulting in new ones. A store is taken again only once
    nothing refers to it any more (its frames are gone) and when it is not
    far larger than what is asked. Up to KEPT_BYTES of rows are kept, the
    last call's first and then those of earlier calls still unused (calls
    with and without the derived frames take stores of other sizes), so
    that the frames of a large collection give their memory back once they
    are gone."""

    KEPT_BYTES = 256 << 20
    KEPT_STORES = 64  # also those with hardly a row written

    def __init__(self):
        self._lock = threading.Lock()
        self._kept = []  # (store, bytes of rows written into it)

    def take(self, size):
        with self._lock:
            for index in range(len(self._kept)):
                store = self._kept[index][0]
                # References: the kept pair, `store` and the argument of getrefcount.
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
        into each, for the next calls, then the ones kept before, and lets
        the others go."""
        with self._lock:
            kept, total = [], 0
            for store, written in [pair for pair in stores if pair[0] is not None] + self._kept:
                if total + written <= self.KEPT_BYTES and len(kept) < self.KEPT_STORES:
                    kept.append((store, written))
                    total += written
            self._kept = kept


stores = Stores()
