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
    return tqdm(total=total, unit=" " + unit, desc=description, file=sys.stderr, smoothing=0.1)


class TextProgress:
    """`read 120 of 4000 files` on standard error, at most ten times a
    second, and the last count when closed."""

    def __init__(self, total, unit, description, out=None):
        self.total, self.unit, self.description = total, unit, description
        self.out = out or sys.stderr
        self.done = 0
        self._lock = threading.Lock()
        self._shown = 0.0

    def update(self, count):
        with self._lock:
            self.done += count
            now = time.monotonic()
            if now - self._shown >= 0.1:
                self._shown = now
                self._show("\r")

    def reset(self):
        with self._lock:
            self.done = 0

    def close(self):
        with self._lock:
            self._show("\r")
            self.out.write("\n")
            self.out.flush()

    def _show(self, start):
        self.out.write(f"{start}{self.description} {self.done} of {self.total} {self.unit}")
        self.out.flush()

    def __enter__(self):
        return self

    def __exit__(self, *exception):
        self.close()


class NoProgress:
    def update(self, count):
        pass

    def close(self):
        pass
