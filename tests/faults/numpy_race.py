#!/usr/bin/python3
"""Threads that call Beatmap.numpy() on one Beatmap at the same moment must
all see the records a single thread sees, and so must its copies and
pickles made afterwards. Exits 1 at the first difference.

The package is imported from python/ of this checkout; the engine is found
as by the unit tests (ZARN_LIBRARY, else the developer build)."""
import pickle
import sys
import threading
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "python"))

import zarn  # noqa: E402

THREADS = 8
TRIALS = 200
SPANS = {"hit_objects": ("hit_sample",), "sliders": ("edge_sounds", "edge_sets")}
TEXT = (b"osu file format v14\n\n[General]\nMode: 0\n\n[TimingPoints]\n0,500,4,2,1,60,1,0\n\n[HitObjects]\n"
        + b"".join(b"%d,192,%d,1,0,0:0:0:0:\n%d,100,%d,2,0,B|200:200|300:100,2,140,2|0|8,1:0|0:0|2:0,0:0:0:0:\n"
                   % (i % 512, 1000 + 10 * i, i % 500, 1005 + 10 * i) for i in range(300)))


def spans(beatmap):
    """Every span of the records as the bytes it names, and the numpy offsets."""
    out = {}
    for name, fields in SPANS.items():
        view = beatmap.numpy(name)
        for field in fields:
            out[name, field] = view[field + "_offset"].tolist(), view[field + "_length"].tolist()
    out["bytes"] = [o.hit_sample_bytes for o in beatmap.hit_objects] + [s.edge_sets_bytes for s in beatmap.sliders]
    return out


def main():
    expected = spans(zarn.parse(TEXT))
    for trial in range(TRIALS):
        beatmap = zarn.parse(TEXT)
        barrier = threading.Barrier(THREADS)
        seen = [None] * THREADS

        def view(index):
            barrier.wait()
            seen[index] = {name: beatmap.numpy(name) for name in SPANS}

        threads = [threading.Thread(target=view, args=(i,)) for i in range(THREADS)]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()
        for label, twin in (("the beatmap", beatmap), ("its copy", beatmap.copy()),
                            ("its pickle", pickle.loads(pickle.dumps(beatmap)))):
            got = spans(twin)
            if got != expected:
                wrong = next(key for key in expected if got[key] != expected[key])
                print(f"numpy race: trial {trial}: {label} differs in {wrong}", file=sys.stderr)
                return 1
    print(f"numpy race: {TRIALS} trials of {THREADS} threads, every view, copy and pickle the same")
    return 0


if __name__ == "__main__":
    sys.exit(main())
