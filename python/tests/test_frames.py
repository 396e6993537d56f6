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
    import pandas  # noqa: F401
except ImportError:  # the plain binding runs without them
    np = None

import zarn

from . import mapgen
from .support import SAMPLE, ToolMissing, dump, dump_real, find_tool, single_precision_fields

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
    "colours": ("combo_colours", {}),
}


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
        groups = {name: frames[name].groupby("map").indices for name in RECORD_FRAMES}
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
                    for column in rows.columns.drop("map"):
                        values = [plain(v) for v in rows[column]]
                        if column in row_columns:  # back to an index within the file
                            start = first_rows[row_columns[column]][row]
                            values = [v - start if column != "slider_index" or v >= 0 else v for v in values]
                        if frame == "colours":
                            self.assertEqual([f"0x{v:08X}" for v in values], expected[array])
                        else:
                            self.assertEqual(values, [record[column] for record in expected[array]], column)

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
                        files = raw[frame]["map"].to_numpy()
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

        with mock.patch.object(_frames._Stores, "KEPT_BYTES", 0):
            frames = zarn.read_frames(self.paths, DUMP_SECTIONS, workers=1)
        store = store_of(frames.hit_objects["x"])
        del frames
        gc.collect()
        self.assertIsNone(store())

    def test_buffers_that_start_too_small_grow_without_losing_records(self):
        from zarn import _frames

        expected = zarn.read_frames(self.paths, DUMP_SECTIONS, workers=1, strings=ALL_TEXT)
        idle = list(_frames._idle_workspaces)
        _frames._idle_workspaces.clear()
        try:
            with mock.patch.object(_frames._TextBuffer, "first_size", 64), \
                    mock.patch.object(_frames._Arena, "first_size", 64):
                grown = zarn.read_frames(self.paths, DUMP_SECTIONS, workers=1, strings=ALL_TEXT)
        finally:
            _frames._idle_workspaces[:] = idle
        for name, frame in grown.items():
            with self.subTest(frame=name):
                pandas.testing.assert_frame_equal(frame, expected[name])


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
            (Path(folder) / "folder.beatmap").mkdir()
            # A NUL cuts a name short in C: "a.beatmap\0x" must not read a.beatmap.
            paths = [good[0], Path(folder) / "missing.beatmap", Path(folder) / "folder.beatmap", empty, binary,
                     str(good[0]) + "\0x", good[1]]
            mixed = zarn.read_frames(paths, workers=2, files_per_batch=2)
            clean = zarn.read_frames(good, workers=1)

        errors = list(mixed.maps["error"])
        self.assertIsNone(errors[0])
        self.assertRegex(errors[1], "FileNotFoundError")
        self.assertRegex(errors[2], "IsADirectoryError")
        self.assertEqual(errors[3], "empty file")
        self.assertEqual(errors[4], "not text (binary data)")  # the test of zarn check
        self.assertRegex(errors[5], "null byte")
        self.assertIsNone(errors[6])
        self.assertEqual(list(mixed.maps["path"]), [str(p) for p in paths])
        # The good files come out as when read alone, at their own rows.
        for name, frame in clean.items():
            with self.subTest(frame=name):
                if name == "maps":
                    got = mixed.maps.iloc[[0, 6]].reset_index(drop=True)
                else:
                    got = mixed[name][mixed[name]["map"].isin([0, 6])].reset_index(drop=True)
                    got["map"] = got["map"].map({0: 0, 6: 1})
                pandas.testing.assert_frame_equal(got, frame.reset_index(drop=True), check_dtype=False)


if np is not None:
    import pandas

if __name__ == "__main__":
    unittest.main()
