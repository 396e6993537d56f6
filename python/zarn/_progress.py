"""Progress of a long run on standard error: a tqdm bar when tqdm is
installed (Debian's python3-tqdm), else one line of plain text rewritten in
place."""
import sys
import threading
import time


def progress_bar(total, unit="files", description="read"):
    try:
        from tqdm import tqdm
    except ImportError:
        return TextProgress(total, unit, description)
    return _Locked(tqdm(total=total, unit=" " + unit, desc=description, file=sys.stderr, smoothing=0.1))


class _Locked:
    """A tqdm bar that the worker threads may all update: its count is not
    kept under a lock of its own."""

    def __init__(self, bar):
        self.bar = bar
        self._lock = threading.Lock()

    def update(self, count):
        with self._lock:
            self.bar.update(count)

    def reset(self):
        with self._lock:
            self.bar.reset()

    def close(self):
        with self._lock:
            self.bar.close()


class TextProgress:
    """`read 120 of 4000 files` on standard error: on a terminal one line
    rewritten in place at most ten times a second, elsewhere (a log) a line
    at most once every ten seconds; the last count when closed."""

    def __init__(self, total, unit, description, out=None):
        self.total, self.unit, self.description = total, unit, description
        self.out = out or sys.stderr
        self.done = 0
        self._lock = threading.Lock()
        self._terminal = hasattr(self.out, "isatty") and self.out.isatty()
        self._every = 0.1 if self._terminal else 10.0
        self._shown = time.monotonic()

    def update(self, count):
        with self._lock:
            self.done += count
            now = time.monotonic()
            if now - self._shown >= self._every and self.done < self.total:
                self._shown = now
                self._show()

    def reset(self):
        with self._lock:
            self.done = 0

    def close(self):
        with self._lock:
            self._show()
            if self._terminal:
                self.out.write("\n")
            self.out.flush()

    def _show(self):
        line = f"{self.description} {self.done} of {self.total} {self.unit}"
        self.out.write(f"\r\033[K{line}" if self._terminal else line + "\n")
        self.out.flush()


class NoProgress:
    def update(self, count):
        pass

    def close(self):
        pass
