"""zarn.read_frames against `zarn dump`, file by file and column by column,
and a collection with unreadable and non-beatmap files in it."""
import gc
import mmap
import os
import subprocess
import tempfile
import unittest
import weakref
from unittest import mock
from pathlib import Path

try:
    import numpy as np
    import pandas
except ImportError:  # the plain binding runs without them
    np = None

import zarn

from . import mapgen
from .fixtures import PLAYED_MAP, PLAYED_UNTIMED_MAP, SEGMENTED_SLIDERS, SMALL_MAP
from .support import SAMPLE, ToolMissing, dump, dump_real, find_tool, single, single_precision_fields

DUMP_SECTIONS = zarn.PARSE_ALL_SECTIONS | zarn.PARSE_PAST_UNRECOGNISED
RECORD_TEXT = ("hit_sample", "edge_sounds", "edge_sets")
ALL_TEXT = tuple(zarn._abi.SPAN_FIELDS) + RECORD_TEXT

# Frame -> (dump array, columns that hold a row of another frame).
RECORD_FRAMES = {
    "hit_objects": ("hit_objects", {"slider_index": "sliders"}),
    "sliders": ("sliders", {"first_point": "curve_points", "first_segment": "curve_segments"}),
    "curve_segments": ("curve_segments", {}),
    "curve_points": ("curve_points", {}),
    "timing_points": ("timing_points", {}),
    "breaks": ("breaks", {}),
    "combo_colours": ("combo_colours", {}),
}

# The columns of the map as played, by frame (docs/derived.md).
DERIVED_COLUMNS = {
    "hit_objects": ("kind", "end_time", "duration", "end_x", "end_y", "beat_length", "bpm", "velocity", "combo",
                    "combo_number", "colour_index"),
    "maps": ("first_time", "last_time", "drain_time", "bpm_min", "bpm_max", "bpm_main", "max_combo"),
}
SINGLE_COLUMNS = {"end_x", "end_y", "x", "y"}


def plain(value):
    """A frame cell in the shape of dump's JSON (flags true/false, unset text null)."""
    if isinstance(value, (bool, np.bool_)):
        return bool(value)
    if isinstance(value, np.integer):
        return int(value)
    if isinstance(value, np.floating):
        value = float(value)
    return dump_real(value) if isinstance(value, float) else value


def write_collection(folder):
    """The bundled sample, generated maps and the corpus of `zarn bench`."""
    paths = [SAMPLE] if SAMPLE.exists() else []
    for seed in range(8):
        path = Path(folder) / f"gen_{seed}.beatmap"
        path.write_bytes(mapgen.generate(seed, hit_objects=100 + 60 * seed))
        paths.append(path)
    tool = find_tool()
    if tool is not None:
        corpus = Path(folder) / "corpus"
        subprocess.run([tool, "bench", "--write-corpus", str(corpus), "--size", "1"], check=True,
                       capture_output=True, timeout=120)
        paths += sorted(p for p in corpus.iterdir())
    return [str(path) for path in paths]


@unittest.skipIf(np is None, "numpy and pandas are not installed")
class FramesAgainstDumpTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        cls.paths = write_collection(cls.folder.name)
        cls.frames = zarn.read_frames(cls.paths, DUMP_SECTIONS, workers=2, strings=ALL_TEXT, files_per_batch=3)

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def test_every_column_equals_the_dump(self):
        frames = self.frames
        groups = {name: frames[name].groupby("map_id").indices for name in RECORD_FRAMES}
        first_rows = {name: dict(zip(frames.maps.index, np.cumsum(frames.maps[array + "_count"]) -
                                     frames.maps[array + "_count"]))
                      for name, (array, _) in RECORD_FRAMES.items()}
        for row, path in enumerate(self.paths):
            try:
                expected = single_precision_fields(dump(path, DUMP_SECTIONS))
            except ToolMissing as missing:
                self.skipTest(str(missing))
            with self.subTest(path=Path(path).name, frame="maps"):
                settings = frames.maps.iloc[row]
                self.assertEqual(settings["path"], path)
                self.assertIsNone(settings["error"])
                for name, value in expected.items():
                    if not isinstance(value, list):
                        self.assertEqual(plain(settings[name]), value, name)
            for frame, (array, row_columns) in RECORD_FRAMES.items():
                with self.subTest(path=Path(path).name, frame=frame):
                    rows = frames[frame].iloc[groups[frame].get(row, [])]
                    self.assertEqual(len(rows), len(expected[array]))
                    for column in rows.columns.drop(["map_id", *DERIVED_COLUMNS.get(frame, ())]):
                        values = [plain(v) for v in rows[column]]
                        if column in row_columns:  # back to an index within the file
                            start = first_rows[row_columns[column]][row]
                            values = [v - start if column != "slider_index" or v >= 0 else v for v in values]
                        if frame == "combo_colours":
                            self.assertEqual([f"0x{v:08X}" for v in values], expected[array])
                        else:
                            field = "end_time" if column == "written_end_time" else column
                            self.assertEqual(values, [record[field] for record in expected[array]], column)

    def test_spans_as_offsets_name_the_same_text(self):
        raw = zarn.read_frames(self.paths, DUMP_SECTIONS, workers=1, strings=())
        texts = [Path(path).read_bytes() for path in self.paths]
        for frame, spans in (("maps", zarn._abi.SPAN_FIELDS), ("hit_objects", ("hit_sample",)),
                             ("sliders", ("edge_sounds", "edge_sets"))):
            for span in spans:
                with self.subTest(frame=frame, span=span):
                    if frame == "maps":
                        files = range(len(texts))
                    else:
                        files = raw[frame]["map_id"].to_numpy()
                    decoded = [
                        None if offset < 0 else texts[file][offset : offset + length].decode("utf-8", "replace")
                        for file, offset, length in zip(files, raw[frame][span + "_offset"], raw[frame][span + "_length"])
                    ]
                    self.assertEqual(decoded, list(self.frames[frame][span]))

    def test_one_worker_and_many_give_the_same_frames(self):
        single = zarn.read_frames(self.paths, DUMP_SECTIONS, workers=1, strings=ALL_TEXT)
        for name, frame in single.items():
            with self.subTest(frame=name):
                pandas.testing.assert_frame_equal(frame, self.frames[name])

    def test_column_memory_is_reused_only_once_its_frames_are_gone(self):
        first = zarn.read_frames(self.paths, DUMP_SECTIONS, workers=1)
        kept = {name: frame.copy(deep=True) for name, frame in first.items()}
        other = zarn.read_frames(self.paths[::-1], DUMP_SECTIONS, workers=1)  # while `first` is held
        for name, frame in first.items():
            with self.subTest(frame=name, held=True):
                pandas.testing.assert_frame_equal(frame, kept[name])
        del first, other
        again = zarn.read_frames(self.paths, DUMP_SECTIONS, workers=1)  # into the memory of the two
        for name, frame in again.items():
            with self.subTest(frame=name, held=False):
                pandas.testing.assert_frame_equal(frame, kept[name])

    def test_column_memory_beyond_the_kept_amount_goes_with_its_frames(self):
        from zarn import _frames

        def store_of(column):
            base = column.to_numpy()
            while not isinstance(base, mmap.mmap):
                base = base.base if isinstance(base, np.ndarray) else base.obj
            return weakref.ref(base)

        with mock.patch.object(_frames.workspace.Stores, "KEPT_BYTES", 0):
            frames = zarn.read_frames(self.paths, DUMP_SECTIONS, workers=1)
        store = store_of(frames.hit_objects["x"])
        del frames
        gc.collect()
        self.assertIsNone(store())

    def test_lengths_told_too_short_are_taken_from_the_texts(self):
        """A reader whose lengths are unknown (0) beforehand: the columns
        have no room, and the collection is read again with the lengths of
        the texts."""
        from zarn import _frames, _parse

        expected = zarn.read_frames(self.paths, DUMP_SECTIONS, workers=1, strings=ALL_TEXT)
        told = _frames.collect(self.paths, DUMP_SECTIONS, _parse.template_for(None), frozenset(ALL_TEXT),
                               read=lambda path: Path(path).read_bytes(), size=lambda path: 0)
        for name, frame in told.items():
            with self.subTest(frame=name):
                pandas.testing.assert_frame_equal(frame, expected[name])

    def test_buffers_that_start_too_small_grow_without_losing_records(self):
        from zarn import _frames

        expected = zarn.read_frames(self.paths, DUMP_SECTIONS, workers=1, strings=ALL_TEXT)
        empty = _frames.layout.empty_columns
        idle = list(_frames.workspace.idle_workspaces)
        _frames.workspace.idle_workspaces.clear()
        try:
            # The slider paths and events start with room for one row.
            with mock.patch.object(_frames.workspace.TextBuffer, "first_size", 64), \
                    mock.patch.object(_frames.workspace.Arena, "first_size", 64), \
                    mock.patch.dict(_frames.layout.ROWS_PER_SLIDER, {"slider_paths": 0, "slider_events": 0}), \
                    mock.patch.object(_frames.layout, "empty_columns", lambda layout, rows: empty(layout, max(rows, 1))):
                grown = zarn.read_frames(self.paths, DUMP_SECTIONS, workers=2, strings=ALL_TEXT, files_per_batch=2)
        finally:
            _frames.workspace.idle_workspaces[:] = idle
        for name, frame in grown.items():
            with self.subTest(frame=name):
                pandas.testing.assert_frame_equal(frame, expected[name])


@unittest.skipIf(np is None, "numpy and pandas are not installed")
class DerivedFramesTest(unittest.TestCase):
    """The map as played: the derived columns and frames against
    `zarn dump --derived`, against Beatmap.derived(), and derived=False."""

    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        documents = {"played": PLAYED_MAP, "untimed": PLAYED_UNTIMED_MAP, "segmented": SEGMENTED_SLIDERS,
                     "small": SMALL_MAP, "empty": b"", "gen_0": mapgen.generate(0, hit_objects=80),
                     "gen_5": mapgen.generate(5, hit_objects=200)}
        cls.paths = [str(SAMPLE)] if SAMPLE.exists() else []
        for name, text in documents.items():
            Path(cls.folder.name, name + ".beatmap").write_bytes(text)
            cls.paths.append(str(Path(cls.folder.name, name + ".beatmap")))
        cls.frames = zarn.read_frames(cls.paths, workers=2, files_per_batch=2)

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def expected_value(self, column, value):
        return single(value) if column in SINGLE_COLUMNS and value is not None else value

    def rows_of(self, frame, row):
        return frame[frame["map_id"] == row]

    def test_columns_and_frames_equal_the_dump(self):
        frames = self.frames
        slider_starts = np.cumsum(frames.maps["sliders_count"]) - frames.maps["sliders_count"]
        for row, path in enumerate(self.paths):
            if frames.maps["error"][row] is not None:  # the empty file: no rows, nothing to dump
                for name in ("hit_objects", "slider_paths", "slider_events"):
                    self.assertEqual(len(self.rows_of(frames[name], row)), 0, name)
                continue
            try:
                expected = dump(path, derived=True)
            except ToolMissing as missing:
                self.skipTest(str(missing))
            name = Path(path).name
            with self.subTest(path=name, frame="maps"):
                summary = frames.maps.iloc[row]
                for column in DERIVED_COLUMNS["maps"]:
                    self.assertEqual(plain(summary[column]), expected["derived"][column], column)
            objects = [record["derived"] for record in expected["hit_objects"]]
            with self.subTest(path=name, frame="hit_objects"):
                rows = self.rows_of(frames.hit_objects, row)
                self.assertEqual(len(rows), len(objects))
                for column in DERIVED_COLUMNS["hit_objects"]:
                    values = [None if isinstance(v, float) and column == "kind" else plain(v) for v in rows[column]]
                    self.assertEqual(values, [self.expected_value(column, o[column]) for o in objects], column)
            sliders = [(record["slider_index"], o) for record, o in zip(expected["hit_objects"], objects)
                       if o["kind"] == "slider"]
            with self.subTest(path=name, frame="slider_paths"):
                rows = self.rows_of(frames.slider_paths, row)
                want = [(index, single(x), single(y), distance) for index, o in sliders for x, y, distance in o["path"]]
                got = [(s - slider_starts[row], plain(x), plain(y), plain(d))
                       for s, x, y, d in zip(rows["slider"], rows["x"], rows["y"], rows["distance"])]
                self.assertEqual(got, want)
            with self.subTest(path=name, frame="slider_events"):
                rows = self.rows_of(frames.slider_events, row)
                want = [(index, e["kind"], e["time"], single(e["x"]), single(e["y"])) for index, o in sliders
                        for e in o["events"]]
                got = [(s - slider_starts[row], kind, plain(t), plain(x), plain(y))
                       for s, kind, t, x, y in zip(rows["slider"], rows["kind"], rows["time"], rows["x"], rows["y"])]
                self.assertEqual(got, want)

    def test_the_fixtures_reach_every_kind_and_curve(self):
        """The fixture maps hold what the comparisons must cover."""
        frames = self.frames
        self.assertEqual(set(frames.hit_objects["kind"].dropna()), {"circle", "slider", "spinner", "hold"})
        self.assertEqual(set(frames.sliders["curve_type"]), {"B", "C", "L", "P"})
        self.assertEqual(set(frames.slider_events["kind"]), {"tick", "repeat", "tail"})
        self.assertIn(-1, set(frames.hit_objects["colour_index"]))
        self.assertTrue(frames.maps["bpm_min"].isna().any())

    def test_derived_false_gives_the_frames_without_the_derived_values(self):
        plain_frames = zarn.read_frames(self.paths, workers=1, derived=False)
        self.assertEqual(plain_frames.names, tuple(n for n in zarn.Frames.names if not n.startswith("slider_")))
        for name, frame in plain_frames.items():
            with self.subTest(frame=name):
                derived = DERIVED_COLUMNS.get(name, ())
                with_derived = self.frames[name]
                if name == "hit_objects":  # the written end time is `end_time` again
                    self.assertNotIn("written_end_time", frame.columns)
                    with_derived = with_derived.drop(columns="end_time").rename(
                        columns={"written_end_time": "end_time"})
                self.assertFalse((set(derived) - {"end_time"}) & set(frame.columns))
                self.assertEqual(sorted(with_derived.columns.drop(list(set(derived) - {"end_time"}))),
                                 sorted(frame.columns))
                pandas.testing.assert_frame_equal(with_derived[frame.columns], frame)

    def test_beatmap_derived_equals_the_frames(self):
        frames = self.frames
        slider_starts = np.cumsum(frames.maps["sliders_count"]) - frames.maps["sliders_count"]
        kinds = ("circle", "slider", "spinner", "hold")
        for row, path in enumerate(self.paths):
            with self.subTest(path=Path(path).name):
                beatmap = zarn.parse_file(path)
                derived = beatmap.derived()
                self.assertIs(beatmap.derived(), derived)
                rows = self.rows_of(frames.hit_objects, row)
                for column in DERIVED_COLUMNS["hit_objects"]:
                    values = derived.objects[column]
                    if column == "kind":
                        values = [kinds[k - 1] if 1 <= k <= 4 else None for k in values]
                        self.assertEqual(values, [None if isinstance(v, float) else v for v in rows[column]])
                    else:
                        np.testing.assert_array_equal(values, rows[column].to_numpy(), column)
                summary = frames.maps.iloc[row]
                for column in DERIVED_COLUMNS["maps"]:
                    self.assertEqual(plain(derived.summary[column]), plain(summary[column]), column)
                paths = self.rows_of(frames.slider_paths, row)
                for column in ("x", "y", "distance"):
                    np.testing.assert_array_equal(derived.path_points[column], paths[column].to_numpy())
                events = self.rows_of(frames.slider_events, row)
                for column in ("time", "x", "y"):
                    np.testing.assert_array_equal(derived.events[column], events[column].to_numpy())
                for index, record in enumerate(beatmap.hit_objects):
                    points = derived.path(index)
                    if record.slider_index >= 0 and len(points) and derived.objects["timing_derived"][index]:
                        self.assertIn(slider_starts[row] + record.slider_index, set(paths["slider"]))
                        head = beatmap.position_at(index, record.time)
                        self.assertEqual(head, (points["x"][0], points["y"][0]))
                        self.assertEqual(len(derived.slider_events(index)), derived.objects["event_count"][index])
                self.assertIsNone(beatmap.position_at(len(beatmap.hit_objects), 0.0))


@unittest.skipIf(np is None, "numpy and pandas are not installed")
class BadInputTest(unittest.TestCase):
    def test_each_bad_file_is_reported_and_nothing_else_is_lost(self):
        with tempfile.TemporaryDirectory() as folder:
            good = [Path(folder) / "a.beatmap", Path(folder) / "b.beatmap"]
            good[0].write_bytes(mapgen.generate(1, 120))
            good[1].write_bytes(mapgen.generate(2, 90))
            empty = Path(folder) / "empty.beatmap"
            empty.write_bytes(b"")
            binary = Path(folder) / "binary.beatmap"
            binary.write_bytes(bytes(range(256)) * 64)
            header_later = Path(folder) / "later.beatmap"
            header_later.write_bytes(b"notes\nosu file format v14\n")
            # A NUL cuts a name short in C: "a.beatmap\0x" must not read a.beatmap.
            paths = [good[0], Path(folder) / "missing.beatmap", header_later, empty, binary,
                     str(good[0]) + "\0x", good[1]]
            mixed = zarn.read_frames(paths, workers=2, files_per_batch=2)
            clean = zarn.read_frames(good, workers=1)

        errors = list(mixed.maps["error"])
        self.assertIsNone(errors[0])
        self.assertEqual(errors[1], "cannot read: No such file or directory")  # the words of zarn check
        # Words of `zarn check` for what is not a beatmap.
        self.assertEqual(errors[2], "not a beatmap: no format header in the first line")
        self.assertEqual(errors[3], "not a beatmap: empty file")
        self.assertEqual(errors[4], "not a beatmap: not text (binary data)")
        self.assertRegex(errors[5], "null byte")
        self.assertIsNone(errors[6])
        self.assertEqual(list(mixed.maps["path"]), [str(p) for p in paths])
        # The good files come out as when read alone, at their own rows.
        for name, frame in clean.items():
            with self.subTest(frame=name):
                if name == "maps":
                    got = mixed.maps.iloc[[0, 6]].reset_index(drop=True)
                else:
                    got = mixed[name][mixed[name]["map_id"].isin([0, 6])].reset_index(drop=True)
                    got["map_id"] = got["map_id"].map({0: 0, 6: 1})
                pandas.testing.assert_frame_equal(got, frame.reset_index(drop=True), check_dtype=False)


@unittest.skipIf(np is None, "numpy and pandas are not installed")
class WhatToReadTest(unittest.TestCase):
    """read_frames takes a path, a glob, a folder or a list, never the
    characters of a string, and walks a folder as `zarn check` does."""

    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        root = Path(self.folder.name)
        (root / "sub").mkdir()
        (root / "sub-a.beatmap").write_bytes(mapgen.generate(1, 30))  # sorts apart from sub/ by whole path
        (root / "sub" / "y.beatmap").write_bytes(mapgen.generate(2, 30))
        (root / "notes.txt").write_bytes(b"not a map\n")
        (root / "other.txt").write_bytes(mapgen.generate(3, 30))  # a header line: taken
        (root / "empty.beatmap").write_bytes(b"")  # the name claims a beatmap: taken and reported
        self.root = root

    def tearDown(self):
        self.folder.cleanup()

    def test_each_form_names_its_files(self):
        root = self.root
        walked = [str(root / name) for name in ("empty.beatmap", "other.txt", "sub-a.beatmap", "sub/y.beatmap")]
        cases = (
            ("folder as str", str(root), walked),
            ("folder as Path", root, walked),
            ("folder with a slash", str(root) + "/", walked),
            ("glob", str(root / "**" / "*.beatmap"),
             [str(root / "empty.beatmap"), str(root / "sub-a.beatmap"), str(root / "sub" / "y.beatmap")]),
            ("one file", str(root / "other.txt"), [str(root / "other.txt")]),
            ("missing file", str(root / "gone.beatmap"), [str(root / "gone.beatmap")]),
            ("list of a file and a folder", [root / "other.txt", root / "sub"],
             [str(root / "other.txt"), str(root / "sub" / "y.beatmap")]),
            ("list of names that look like globs", [str(root / "*.beatmap")], [str(root / "*.beatmap")]),
            ("empty list", [], []),
        )
        for label, given, expected in cases:
            with self.subTest(label):
                frames = zarn.read_frames(given, workers=1)
                self.assertEqual(list(frames.maps["path"]), expected)
        with self.assertRaises(TypeError):
            zarn.read_frames(3)

    def test_a_folder_gives_the_files_zarn_check_finds(self):
        tool = find_tool()
        if tool is None:
            self.skipTest("the zarn tool is not built")
        (self.root / "sub" / "up").symlink_to("..")  # a loop: its folders walked once
        (self.root / "sub" / "again.beatmap").symlink_to(self.root / "sub-a.beatmap")  # a file taken once
        run = subprocess.run([tool, "check", "--all", "--format", "csv", str(self.root)], capture_output=True,
                             text=True, timeout=60)
        checked = sorted(line.split(",")[0] for line in run.stdout.splitlines()[1:] if ",read_error," not in line)
        self.assertEqual(sorted(zarn.read_frames(self.root, workers=1).maps["path"]), checked)


@unittest.skipIf(np is None, "numpy and pandas are not installed")
class SuspiciousMapsTest(unittest.TestCase):
    """The maps frame counts the map-level checks of zarn check, with the
    first finding in the tool's words."""

    def test_maps_with_a_deleted_header_are_counted_as_zarn_check_counts_them(self):
        text = SAMPLE.read_bytes()
        with tempfile.TemporaryDirectory() as folder:
            paths = [Path(folder) / "whole.beatmap"]
            paths[0].write_bytes(text)
            for header in (b"[General]", b"[Difficulty]", b"[TimingPoints]", b"[HitObjects]"):
                path = Path(folder) / ("no-" + header.decode()[1:-1] + ".beatmap")
                path.write_bytes(text.replace(header + b"\n", b"").replace(header + b"\r\n", b""))
                paths.append(path)
            maps = zarn.read_frames(paths, workers=2).maps
            self.assertEqual(maps["suspicious"].tolist(), [0, 2, 2, 2, 2])
            self.assertIsNone(maps["first_suspicious"][0])
            for header, words in zip(["General", "Difficulty", "TimingPoints", "HitObjects"],
                                     maps["first_suspicious"][1:]):
                self.assertIn(f"is the [{header}] header missing?", words)
            tool = find_tool()
            if tool is None:
                return
            run = subprocess.run([tool, "check", "--all", "--format", "csv", *map(str, paths)], capture_output=True,
                                 text=True, timeout=60)
            counted = [int(line.rsplit(",", 1)[1]) for line in run.stdout.splitlines()[1:]]
            self.assertEqual(counted, maps["suspicious"].tolist())


@unittest.skipIf(np is None, "numpy and pandas are not installed")
class VocabularyTest(unittest.TestCase):
    def test_names_and_integer_columns(self):
        frames = zarn.read_frames([SAMPLE], workers=1)
        self.assertIs(frames["colours"], frames.combo_colours)
        self.assertIn("combo_colour", frames.combo_colours.columns)
        for name in zarn.Frames.names[1:]:
            with self.subTest(frame=name):
                self.assertEqual(frames[name].columns[0], "map_id")
                self.assertNotIn("map", frames[name].columns)
        # Counts and span lengths are int64: differences and ends stay integers.
        maps = frames.maps
        for column in maps.columns:
            if column.endswith(("_count", "_length")) or column in zarn._abi.COUNTERS:
                self.assertEqual(maps[column].dtype, np.int64, column)
        self.assertLess(int((maps.sliders_count - maps.hit_objects_count).iloc[0]), 0)
        objects = zarn.read_frames([SAMPLE], workers=1, strings=()).hit_objects
        self.assertEqual((objects.hit_sample_offset + objects.hit_sample_length).dtype, np.int64)


@unittest.skipIf(np is None, "numpy and pandas are not installed")
class ProgressAndMemoryTest(unittest.TestCase):
    def test_progress_goes_to_standard_error(self):
        import io
        import sys

        paths = [SAMPLE] * 5
        try:
            import tqdm  # noqa: F401
            kinds = (("plain text", None), ("tqdm", "tqdm"))
        except ImportError:
            kinds = (("plain text", None),)
        for label, module in kinds:
            with self.subTest(label), mock.patch("sys.stderr", new_callable=io.StringIO) as err, \
                    mock.patch("sys.stdout", new_callable=io.StringIO) as out:
                if module is None:
                    with mock.patch.dict(sys.modules, {"tqdm": None}):
                        zarn.read_frames(paths, workers=2, files_per_batch=2, progress=True)
                    self.assertTrue(err.getvalue().endswith("read 5 of 5 files\n"), err.getvalue())
                else:
                    zarn.read_frames(paths, workers=2, files_per_batch=2, progress=True)
                    self.assertIn("5/5", err.getvalue())
                self.assertEqual(out.getvalue(), "")

    def test_workspaces_give_back_what_a_large_input_took(self):
        # Workspaces that large batches grew (here: given large buffers
        # whose pages were never touched) are dropped when a call ends,
        # beyond what the workspaces may keep together.
        from zarn import _frames

        idle = list(_frames.workspace.idle_workspaces)
        _frames.workspace.idle_workspaces.clear()
        try:
            for _ in range(3):
                space = _frames.workspace.Workspace()
                space.texts.room(_frames.workspace.WORKSPACE_KEPT_BYTES // 2, 0)
                _frames.workspace.idle_workspaces.append(space)
            frames = zarn.read_frames([SAMPLE], workers=1)
            kept = [_frames.workspace.workspace_bytes(space) for space in _frames.workspace.idle_workspaces]
        finally:
            _frames.workspace.idle_workspaces[:] = idle
        self.assertIsNone(frames.maps.error[0])
        self.assertLessEqual(sum(kept), _frames.workspace.WORKSPACE_KEPT_BYTES)
        self.assertGreaterEqual(len(kept), 1)


if np is not None:
    import pandas

if __name__ == "__main__":
    unittest.main()
