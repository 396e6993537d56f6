#!/usr/bin/env python3
"""Maps per second through the Python binding against the engine itself.

The "engine" figure calls libzarn_engine_neon.so directly through ctypes with
arrays allocated once for the largest map, which is as close to the engine's
own speed as Python gets; the binding figures go through zarn.parse. When the
zarn tool is built, the corpus is the one `zarn bench` generates, and
`zarn bench` is run on the same files for the native view.

    python3 bench.py                 # the zarn tool's corpus (or maps of our own)
    python3 bench.py --corpus DIR    # every *.beatmap file in DIR
    python3 bench.py --instructions  # instructions per map under callgrind
    python3 bench.py --big-map 0     # without the memory figures of a 50 MB map

Then the corpus-scale figures: zarn.read_frames on one worker and on all
cores against the engine's MB/s, `zarn check` on all cores against
`zarn bench` on one thread, the peak resident memory of read_frames against
the corpus and the frames, and the peak resident memory of `zarn dump`,
`zarn check` and zarn.parse_file on one large generated map.

Timings on a machine shared with other work move a lot from run to run;
--instructions counts executed instructions instead (valgrind's callgrind),
which does not depend on the load: the difference between one and two timed
passes, after a warm-up pass, divided by the number of maps.
"""
import argparse
import ctypes
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))

import zarn  # noqa: E402
from zarn import _abi  # noqa: E402
from zarn._parse import _engine_parse  # noqa: E402

HALF = 0.5


def find_tool():
    tool = os.environ.get("ZARN_TOOL") or str(HERE.parent / "build" / "native" / "tools" / "zarn")
    return tool if Path(tool).exists() else shutil.which("zarn")


def tool_corpus(tool, folder, megabytes, seed):
    """Writes the corpus of `zarn bench` into folder; False when it cannot."""
    command = [tool, "bench", "--write-corpus", folder, "--size", str(megabytes)]
    if seed is not None:
        command += ["--seed", str(seed)]
    return subprocess.run(command, capture_output=True, timeout=300).returncode == 0


def own_corpus(folder, maps, seed):
    from tests import mapgen

    # Typical maps hold a few hundred to a couple of thousand hit objects.
    for i in range(maps):
        Path(folder, f"map_{i:03}.beatmap").write_bytes(mapgen.generate((seed or 1) + i, 300 + (i * 397) % 1500))


def read_corpus(folder):
    files = sorted(Path(folder).glob("*.beatmap"))
    if not files:
        sys.exit(f"bench.py: no .beatmap files in {folder}")
    return [path.read_bytes() for path in files]


class RawEngine:
    """The engine through ctypes with preallocated caller arrays."""

    def __init__(self, texts):
        largest = max(len(text) for text in texts)
        lines = largest + 1  # more than enough for any array of any text here
        self.arrays = {name: (element * lines)() for name, element in _abi.CALLER_ARRAYS}
        self.template = bytes(_abi.zarn_result())
        self.result = _abi.zarn_result()
        for name, storage in self.arrays.items():
            setattr(self.result, name, storage)
        self.pointers = bytes(self.result)

    def parse(self, text, flags):
        result = self.result
        ctypes.memmove(ctypes.byref(result), self.pointers, ctypes.sizeof(result))
        for name, storage in self.arrays.items():
            setattr(result, name + "_count", len(storage))
        _engine_parse(text, len(text), result, _abi.zarn_options(flags))
        return result.hit_objects_count


class RawDerive:
    """The engine, then the play library's derive, through ctypes with
    arrays allocated once for the largest needs of the corpus: what
    read_frames with the derived columns cannot go below."""

    def __init__(self, texts):
        from zarn import _play, _play_abi

        self.engine = RawEngine(texts)
        self.play = _play.api()
        result = self.engine.result
        needs = [1, 1, 1, 1]
        for text in texts:
            self.engine.parse(text, _abi.PARSE_ALL_SECTIONS)
            states = (_play_abi.zarn_timing_state * max(result.timing_points_count, 1))()
            derived = _play_abi.zarn_derived(timing_states=states, timing_states_count=result.timing_points_count)
            sizes = _play_abi.zarn_play_sizes()
            self.play.sizes(ctypes.byref(result), ctypes.byref(derived), ctypes.byref(sizes))
            needs = [max(a, b) for a, b in zip(needs, (sizes.timing_states, sizes.objects, sizes.path_points,
                                                          sizes.events))]
        self.derived = _play_abi.zarn_derived()
        for (name, element), count in zip(_play_abi.DERIVED_ARRAYS, needs):
            storage = (element * count)()
            setattr(self, "_" + name, storage)
            setattr(self.derived, name, storage)
            setattr(self.derived, name + "_count", count)
        self.pointers = bytes(self.derived)

    def parse(self, text, flags):
        self.engine.parse(text, flags)
        derived = self.derived
        ctypes.memmove(ctypes.byref(derived), self.pointers, ctypes.sizeof(derived))
        self.play.derive(ctypes.byref(self.engine.result), ctypes.byref(derived))


clock = time.perf_counter


def best_rates(runs, texts, seconds):
    """Maps per second of the fastest pass over the corpus, per run.

    Every round times all runs in turn, so a busy spell of a shared machine
    hits them alike; the best round of each counts. Wall time by default,
    like `zarn bench`; --cpu-time counts only this process's CPU time."""
    best = [float("inf")] * len(runs)
    deadline = clock() + seconds * len(runs)
    rounds = 0
    while rounds < 5 or clock() < deadline:
        for index, run in enumerate(runs):
            start = clock()
            for text in texts:
                run(text)
            best[index] = min(best[index], clock() - start)
        rounds += 1
    return [len(texts) / seconds_per_pass for seconds_per_pass in best]


def binding_counts_and_arrays(sections):
    def run(text):
        beatmap = zarn.parse(text, sections)
        return beatmap.hit_objects_count, beatmap.arrays.hit_objects

    return run


def binding_records(sections):
    def run(text):
        beatmap = zarn.parse(text, sections)
        return beatmap.hit_objects, beatmap.timing_points

    return run


PATHS = {
    "engine": lambda flags, engine: (lambda text: engine.parse(text, flags)),
    "counts and arrays": lambda flags, engine: binding_counts_and_arrays(flags),
    "records built": lambda flags, engine: binding_records(flags),
}
SECTION_CHOICES = (("[HitObjects]", zarn.PARSE_HIT_OBJECTS), ("all sections", zarn.PARSE_ALL_SECTIONS))


def frame_paths():
    """The corpus-scale paths counted by --instructions, all sections, one
    worker: each makes a function that runs once over the files (and their
    texts)."""

    def read_frames(**options):
        return lambda files, texts: (lambda: zarn.read_frames(files, workers=1, **options))

    def native(make):
        def run(files, texts):
            engine = make(texts)
            return lambda: [engine.parse(text, _abi.PARSE_ALL_SECTIONS) for text in texts]

        return run

    return {"engine": native(RawEngine), "engine + derive": native(RawDerive),
            "read_frames, derived=False": read_frames(derived=False), "read_frames": read_frames()}


def probe(folder, path, flags, passes, maps):
    """Runs one path over the corpus: a warm-up pass, then `passes` passes."""
    texts = read_corpus(folder)[:maps]
    frames = frame_paths() if frames_available() else {}
    if path in frames:
        run = frames[path](sorted(str(file) for file in Path(folder).glob("*.beatmap"))[:maps], texts)
        for _ in range(1 + passes):
            run()
        return
    run = PATHS[path](flags, RawEngine(texts))
    for _ in range(1 + passes):
        for text in texts:
            run(text)


def instructions_per_map(folder, path, flags, maps):
    valgrind = shutil.which("valgrind")
    counts = []
    for passes in (1, 2):
        command = [valgrind, "--tool=callgrind", "--callgrind-out-file=/dev/null", sys.executable, __file__,
                   "--probe", path, str(flags), str(passes), str(maps), folder]
        run = subprocess.run(command, capture_output=True, text=True, timeout=3600)
        found = [line for line in run.stderr.splitlines() if "Collected :" in line]
        if run.returncode != 0 or not found:
            sys.exit(f"bench.py: callgrind failed: {run.stderr[-400:]}")
        counts.append(int(found[-1].split()[-1]))
    return (counts[1] - counts[0]) / min(maps, len(read_corpus(folder)))


def report_instructions(folder, maps):
    if not shutil.which("valgrind"):
        sys.exit("bench.py: --instructions needs valgrind")
    print(f"instructions per map under callgrind ({maps} maps at most)\n")
    print(f"{'sections':<14}{'path':<32}{'instructions':>14}{'of engine':>11}")
    for label, flags in SECTION_CHOICES:
        engine = instructions_per_map(folder, "engine", flags, maps)
        for path in PATHS:
            count = engine if path == "engine" else instructions_per_map(folder, path, flags, maps)
            print(f"{label:<14}{path:<32}{count:>14,.0f}{engine / count:>10.0%}")
    if not frames_available():
        return
    print(f"\nread_frames, one worker, all sections ({maps} files at most): instructions per file\n")
    print(f"{'path':<46}{'instructions':>14}{'of engine':>11}")
    counts = {path: instructions_per_map(folder, path, _abi.PARSE_ALL_SECTIONS, maps) for path in frame_paths()}
    for path, count in counts.items():
        print(f"{path:<46}{count:>14,.0f}{counts['engine'] / count:>10.0%}")
    print(f"{'read_frames beyond engine + derive':<46}{counts['read_frames'] - counts['engine + derive']:>14,.0f}")
    print(f"{'read_frames, derived=False, beyond the engine':<46}"
          f"{counts['read_frames, derived=False'] - counts['engine']:>14,.0f}")


NATIVE_ROWS = {"engine, [HitObjects] only": "[HitObjects]", "engine, all sections": "all sections"}


def native_bench(tool, folder):
    """MB/s of `zarn bench` on the same files, by section label, or a reason."""
    run = subprocess.run([tool, "bench", "--rounds", "3", folder], capture_output=True, text=True, timeout=600)
    rates = {}
    for line in run.stdout.splitlines():
        for row, label in NATIVE_ROWS.items():
            # The label, then its figures: "engine, all sections, then
            # derive" is another row.
            if line.startswith(row + " "):
                rates[label] = float(line[len(row):].split()[0])
    if not rates:
        return f"zarn bench gave no engine figures ({run.returncode}): {(run.stdout + run.stderr).strip()[:400]}"
    return rates


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--corpus", help="folder of .beatmap files (default: generated maps)")
    parser.add_argument("--size", type=int, default=4, help="MiB (2^20 bytes) of the zarn tool's corpus")
    parser.add_argument("--maps", type=int, default=40, help="maps of our own when the tool is missing")
    parser.add_argument("--seed", type=int, help="seed of the generated corpus")
    parser.add_argument("--seconds", type=float, default=1.0, help="time per measurement")
    parser.add_argument("--no-native", action="store_true", help="skip `zarn bench`")
    parser.add_argument("--cpu-time", action="store_true", help="time in CPU time of this process, not wall time")
    parser.add_argument("--instructions", action="store_true", help="count instructions per map under callgrind")
    parser.add_argument("--instruction-maps", type=int, default=20, help="maps counted by --instructions")
    parser.add_argument("--big-map", type=int, default=50, help="MB (10^6 bytes) of the map of the memory figures (0: none)")
    parser.add_argument("--probe", nargs=5, help=argparse.SUPPRESS)
    options = parser.parse_args()
    if options.probe:
        path, flags, passes, maps, folder = options.probe
        probe(folder, path, int(flags), int(passes), int(maps))
        return
    if options.cpu_time:
        global clock
        clock = time.process_time

    tool = find_tool()
    with tempfile.TemporaryDirectory() as scratch:
        folder = options.corpus
        if folder is None:
            folder = scratch
            if tool and tool_corpus(tool, folder, options.size, options.seed):
                print(f"corpus of `zarn bench` ({options.size} MiB); MB below is 10^6 bytes")
            else:
                own_corpus(folder, options.maps, options.seed)
                print("corpus of tests/mapgen.py")
        if options.instructions:
            report_instructions(folder, options.instruction_maps)
            return
        texts = read_corpus(folder)
        if options.no_native:
            native = "skipped (--no-native)"
        else:
            native = native_bench(tool, folder) if tool else "zarn tool not built: no native figure"
        report(texts, native, options.seconds)
        if frames_available():
            corpus_figures(folder, texts, native, tool, options.seconds)
        else:
            print("\nnumpy or pandas missing: no read_frames figures")
        if options.big_map and not shutil.which("/usr/bin/time"):
            print("\n/usr/bin/time missing (Debian package time): no memory figures")
        elif options.big_map:
            big_map_figures(tool, options.big_map, scratch)


def report(texts, native, seconds):
    size = sum(len(text) for text in texts)
    engine = RawEngine(texts)
    print(f"library {zarn.library_path}")
    print(f"corpus: {len(texts)} maps, {size / len(texts) / 1024:.1f} KiB on average, "
          f"{sum(engine.parse(t, zarn.PARSE_HIT_OBJECTS) for t in texts) / len(texts):.0f} hit objects per map")

    rows = []
    for label, flags in SECTION_CHOICES:
        raw, light, full = best_rates([make(flags, engine) for make in PATHS.values()], texts, seconds)
        rows.append((label, "engine (ctypes, preallocated)", raw, 1.0))
        rows.append((label, "zarn.parse, counts and arrays", light, light / raw))
        rows.append((label, "zarn.parse, records built", full, full / raw))

    mean = size / len(texts)
    print(f"\n{'sections':<14}{'path':<32}{'maps/s':>10}{'MB/s':>9}{'of engine':>11}")
    for label, path, rate, share in rows:
        print(f"{label:<14}{path:<32}{rate:>10.0f}{rate * mean / 1e6:>9.1f}{share:>10.0%}")
    share = rows[1][3]
    verdict = "keeps" if share >= HALF else "does NOT keep"
    print(f"\nthe binding {verdict} half of the engine's [HitObjects] throughput "
          f"with counts and arrays only ({share:.0%})")

    print("\n`zarn bench` on the same files (native, MB/s):")
    if isinstance(native, str):
        print(f"  {native}")
    else:
        for label, path, rate, _ in rows:
            if label in native and path.startswith("zarn.parse"):
                print(f"  {label:<14}{path:<32}{rate * mean / 1e6:8.1f} against native {native[label]:8.1f}"
                      f"  ({rate * mean / 1e6 / native[label]:.0%})")
    return {label: rate * mean / 1e6 for label, path, rate, _ in rows if path.startswith("engine")}


# ------------------------------------------------------------ corpus scale
def frames_available():
    try:
        import numpy  # noqa: F401
        import pandas  # noqa: F401
    except ImportError:
        return False
    return True


def verdict(value, floor):
    return "PASS" if value >= floor else "FAIL"


def best_interleaved(works, seconds):
    """The fastest of at least three runs of each of `works`, run in turn
    round by round (more rounds while time lasts), so that a busy spell of
    a shared machine hits them alike."""
    best, rounds, deadline = [float("inf")] * len(works), 0, clock() + 3 * seconds
    while rounds < 3 or clock() < deadline:
        for index, work in enumerate(works):
            start = clock()
            work()
            best[index] = min(best[index], clock() - start)
        rounds += 1
    return best


def file_reader(paths):
    """A function that reads every file of `paths` once the way zarn check
    does (open, one read into a buffer of a megabyte or so that stays in the
    cache, close), through libzarn_frames.so: a call per buffer full, no
    interpreter work per file."""
    from zarn import _frames

    local = _frames.batch.LocalFiles(paths, 1, zarn.MAX_SIZE)
    buffer = _frames.workspace.TextBuffer()
    buffer.room(max(1 << 20, int(local.sizes.max(initial=0)) + 1), 0)
    used = ctypes.c_uint64(0)

    def read():
        file = 0
        while file < len(paths):
            used.value = 0
            file = _frames.native.read_files(local.names, local.sizes.ctypes.data, local.max_size, file, len(paths),
                                       buffer.address,
                                       len(buffer.array), ctypes.byref(used), local.starts.ctypes.data,
                                       local.lengths.ctypes.data, local.codes.ctypes.data)

    return read


def parse_on_threads(engines, texts):
    """Parses `texts` once, each engine on its own thread taking every
    len(engines)-th text (the engine runs without the GIL)."""
    flags = _abi.PARSE_ALL_SECTIONS
    if len(engines) == 1:
        # On this thread: one engine needs no other, and with --cpu-time
        # the figure does not rest on how an ended thread's time is counted
        # (a round of a few hundred microseconds for 4 MB was seen).
        for text in texts:
            engines[0].parse(text, flags)
        return
    workers = [threading.Thread(target=lambda k=k: [engines[k].parse(text, flags) for text in texts[k :: len(engines)]])
               for k in range(len(engines))]
    for worker in workers:
        worker.start()
    for worker in workers:
        worker.join()


def peak_resident(command, **options):
    """(exit status, peak resident bytes) of a command, from GNU time: a
    child forked from this process would start from its high-water mark."""
    with tempfile.NamedTemporaryFile("r") as report:
        run = subprocess.run(["/usr/bin/time", "-f", "%M", "-o", report.name, *command], stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL, **options)
        kilobytes = int(report.read().split()[-1])
    return run.returncode, kilobytes * 1024


def check_rate(tool, folder, threads):
    """MB/s of the fastest of three `zarn check` runs on `threads` threads."""
    best = 0.0
    for _ in range(3):
        run = subprocess.run([tool, "check", "-j", str(threads), folder], capture_output=True, text=True, timeout=600)
        for line in run.stdout.splitlines():
            if line.startswith("time ") and " MB/s" in line:
                best = max(best, float(line.split(",")[1].split()[0]))
    return best


def corpus_figures(folder, texts, native, tool, seconds):
    paths = sorted(str(path) for path in Path(folder).glob("*.beatmap"))
    size = sum(len(text) for text in texts)
    cores = os.cpu_count() or 1
    frames = zarn.read_frames(paths, workers=1)
    objects = len(frames.hit_objects)
    frame_bytes = sum(int(frame.memory_usage(deep=True).sum()) for _, frame in frames.items())
    del frames
    engines = [RawEngine(texts) for _ in range(cores)]
    deriving = RawDerive(texts)
    one, many, engine_one, engine_many, underived, floor = best_interleaved(
        [lambda: zarn.read_frames(paths, workers=1), lambda: zarn.read_frames(paths, workers=cores),
         lambda: parse_on_threads(engines[:1], texts), lambda: parse_on_threads(engines, texts),
         lambda: zarn.read_frames(paths, workers=1, derived=False), lambda: parse_on_threads([deriving], texts)],
        seconds)
    # The engine's figure from the same rounds: a busy spell of a shared
    # machine slows both alike.
    engine = size / engine_one / 1e6
    print(f"\nzarn.read_frames, all sections, {len(paths)} files, {size / 1e6:.1f} MB, {objects} hit objects, "
          f"frames {frame_bytes / 1e6:.1f} MB")
    print(f"  one worker        {size / one / 1e6:8.1f} MB/s {objects / one / 1e6:6.2f} M objects/s"
          f"  {size / one / 1e6 / engine:5.2f}x the engine ({engine:.1f} MB/s in the same rounds)  >= 0.4x "
          f"{verdict(size / one / 1e6 / engine, 0.4)}")
    print(f"  derived=False     {size / underived / 1e6:8.1f} MB/s {objects / underived / 1e6:6.2f} M objects/s"
          f"  {size / underived / 1e6 / engine:5.2f}x the engine (one worker, without the map as played)")
    print(f"  engine + derive   {size / floor / 1e6:8.1f} MB/s {objects / floor / 1e6:6.2f} M objects/s"
          f"  {size / floor / 1e6 / engine:5.2f}x the engine (ctypes, preallocated, no files: what one worker with "
          f"the derived columns cannot beat)")
    print(f"  read_frames beyond the native calls: {1e3 * (one - floor):.1f} ms with the derived columns "
          f"(beyond engine + derive), {1e3 * (underived - engine_one):.1f} ms with derived=False (beyond the engine); "
          f"reading the files and the map checks included")
    print(f"  {cores} workers         {size / many / 1e6:8.1f} MB/s {objects / many / 1e6:6.2f} M objects/s"
          f"  {one / many:5.2f}x one worker  >= 1.6x {verdict(one / many, 1.6)}")
    print(f"  (the engine alone on {cores} threads in the same rounds: {engine_one / engine_many:.2f}x one thread, "
          f"what this machine gives to {cores} threads)")

    if not shutil.which("/usr/bin/time"):
        print("  peak resident: /usr/bin/time missing (Debian package time)")
        code = None
    else:
        code = ("import sys, zarn; from pathlib import Path; "
                f"zarn.read_frames(sorted(str(p) for p in Path({folder!r}).glob('*.beatmap')), workers={cores})")
    if code:
        _, peak = peak_resident([sys.executable, "-c", code], cwd=HERE)
        limit = size + 2 * frame_bytes + 100e6
        print(f"  peak resident     {peak / 1e6:8.1f} MB  (corpus + 2 x frames + 100 MB = {limit / 1e6:.1f} MB) "
              f"{'PASS' if peak <= limit else 'FAIL'}")

    if tool is None or isinstance(native, str):
        print("  zarn check: no figure (zarn tool or `zarn bench` missing)")
        return
    rate = check_rate(tool, folder, cores)
    single = check_rate(tool, folder, 1)
    alone = native["all sections"]
    print(f"  zarn check -j {cores}   {rate:8.1f} MB/s  {rate / alone:5.2f}x `zarn bench` on one thread "
          f"({alone:.1f} MB/s)  >= 1.6x {verdict(rate / alone, 1.6)}")
    print(f"  zarn check -j 1   {single:8.1f} MB/s  {single / alone:5.2f}x `zarn bench` on one thread "
          f"(reading the files included)")
    reading = size / best_interleaved([file_reader(paths)], seconds)[0] / 1e6
    scaling = engine_one / engine_many
    print(f"  reading alone     {reading:8.1f} MB/s  (open, read, close on one thread; parsing and reading on "
          f"{cores} threads could reach {cores / (1 + alone / reading):.2f}x on {cores} whole cores, "
          f"{scaling / (1 + alone / reading):.2f}x with the engine's {scaling:.2f}x on {cores} threads above)")


def big_map_figures(tool, megabytes, scratch):
    from tests import mapgen

    path = Path(scratch, "big.beatmap")
    text = mapgen.generate(7, hit_objects=megabytes * 24300)  # about 41 bytes a hit object
    path.write_bytes(text)
    size = len(text)
    del text
    print(f"\npeak resident memory on one map of {size / 1e6:.1f} MB (at most 10x its size):")
    runs = []
    if tool:
        runs += [("zarn dump", [tool, "dump", str(path)]), ("zarn check", [tool, "check", str(path)])]
    runs.append(("zarn.parse_file", [sys.executable, "-c", f"import zarn; zarn.parse_file({str(path)!r})"]))
    for label, command in runs:
        _, peak = peak_resident(command, cwd=HERE)
        print(f"  {label:<16}{peak / 1e6:8.1f} MB  {peak / size:5.1f}x  {'PASS' if peak <= 10 * size else 'FAIL'}")


if __name__ == "__main__":
    main()
