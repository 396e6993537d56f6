"""Beatmap.numpy views, pickling and copies, and the plain binding without
numpy."""
import pickle
import threading
import unittest

try:
    import numpy as np
except ImportError:
    np = None

import zarn

from . import mapgen
from .fixtures import SEGMENTED_SLIDERS, SMALL_MAP
from .support import as_dump
from .test_interface import run_python

ARRAYS = ("hit_objects", "sliders", "curve_points", "curve_segments", "timing_points", "breaks", "combo_colours",
          "velocity_presets")
SPANS = {"hit_objects": ("hit_sample",), "sliders": ("edge_sounds", "edge_sets")}


def documents():
    return {"small": SMALL_MAP, "segments": SEGMENTED_SLIDERS, "generated": mapgen.generate(5, hit_objects=300)}


@unittest.skipIf(np is None, "numpy is not installed")
class NumpyViewTest(unittest.TestCase):
    def test_views_hold_the_records_of_the_lists(self):
        for label, text in documents().items():
            beatmap = zarn.parse(text)
            lists = {name: getattr(beatmap, name) for name in ARRAYS}
            for name in ARRAYS:
                with self.subTest(document=label, array=name):
                    view = beatmap.numpy(name)
                    self.assertEqual(len(view), len(lists[name]))
                    self.assertFalse(view.flags.writeable)
                    if view.dtype.names is None:
                        self.assertEqual(view.tolist(), lists[name])
                        continue
                    for field in view.dtype.names:
                        span = field.rsplit("_", 1)[0]
                        if span in SPANS.get(name, ()):
                            continue
                        expected = [getattr(record, field) for record in lists[name]]
                        if field == "curve_type":
                            expected = [ord(letter) for letter in expected]
                        self.assertEqual(view[field].tolist(), expected, field)
                    for span in SPANS.get(name, ()):
                        got = [
                            None if offset < 0 else text[offset : offset + length]
                            for offset, length in zip(view[span + "_offset"].tolist(), view[span + "_length"].tolist())
                        ]
                        self.assertEqual(got, [getattr(r, span + "_bytes") for r in lists[name]], span)

    def test_views_leave_the_records_as_the_engine_wrote_them(self):
        # An array without spans is viewed in place; one with spans is a
        # copy with offsets, and the records keep their addresses, so that
        # span_bytes reads the same before and after.
        text = mapgen.generate(5, hit_objects=300)
        beatmap = zarn.parse(text)
        self.assertEqual(beatmap.numpy("curve_points").__array_interface__["data"][0],
                         zarn._abi.ctypes.addressof(beatmap.arrays.curve_points))
        before = {name: bytes(getattr(beatmap.arrays, name)) for name in SPANS}
        samples = [beatmap.span_bytes(record.hit_sample) for record in beatmap.arrays.hit_objects]
        for name in SPANS:
            self.assertIs(beatmap.numpy(name), beatmap.numpy(name))
        self.assertEqual({name: bytes(getattr(beatmap.arrays, name)) for name in SPANS}, before)
        self.assertEqual([beatmap.span_bytes(record.hit_sample) for record in beatmap.arrays.hit_objects], samples)
        self.assertIn(b"0:0:0:0:", samples)

    def test_threads_viewing_one_beatmap_at_once_see_the_same_records(self):
        # All threads released together at the first numpy() of an array;
        # any double conversion shows as a wrong offset, in the view or in
        # the copies and pickles made afterwards.
        text = mapgen.generate(7, hit_objects=2000)
        expected = as_dump(zarn.parse(text))
        reference = zarn.parse(text)
        offsets = {name: {span: reference.numpy(name)[span + "_offset"].tolist() for span in SPANS[name]}
                   for name in SPANS}
        threads = 8
        for trial in range(25):
            beatmap = zarn.parse(text)
            barrier = threading.Barrier(threads)
            views = [None] * threads

            def view(index):
                barrier.wait()
                views[index] = {name: beatmap.numpy(name) for name in SPANS}

            workers = [threading.Thread(target=view, args=(i,)) for i in range(threads)]
            for worker in workers:
                worker.start()
            for worker in workers:
                worker.join()
            with self.subTest(trial=trial):
                for seen in views:
                    for name in SPANS:
                        self.assertIs(seen[name], views[0][name])
                        for span in SPANS[name]:
                            self.assertEqual(seen[name][span + "_offset"].tolist(), offsets[name][span])
                self.assertEqual(as_dump(beatmap.copy()), expected)
                self.assertEqual(as_dump(pickle.loads(pickle.dumps(beatmap))), expected)

    def test_array_names_are_spelt_as_sections(self):
        beatmap = zarn.parse(SMALL_MAP)
        for given, meant in (("hitobjects", "hit_objects"), ("Hit-Objects", "hit_objects"),
                             ("colours", "combo_colours"), ("colors", "combo_colours"),
                             ("combo_colours", "combo_colours"), ("TimingPoints", "timing_points")):
            with self.subTest(name=given):
                self.assertIs(beatmap.numpy(given), beatmap.numpy(meant))
        for wrong in ("objects", "", 3):
            with self.subTest(name=wrong), self.assertRaisesRegex(ValueError, "hit_objects"):
                beatmap.numpy(wrong)

    def test_counts_and_span_words_are_signed(self):
        # Arithmetic of lengths and offsets stays in int64: no wrap-around,
        # no float64 that cannot slice.
        beatmap = zarn.parse(SMALL_MAP)
        for name in SPANS:
            for field, (dtype, _) in beatmap.numpy(name).dtype.fields.items():
                if field.endswith(("_length", "_offset")):
                    self.assertEqual(dtype, np.int64, field)
        objects = beatmap.numpy("hit_objects")
        ends = objects["hit_sample_offset"] + objects["hit_sample_length"]
        self.assertEqual(ends.dtype, np.int64)

    def test_lists_built_after_the_view_keep_their_text(self):
        for label, text in documents().items():
            with self.subTest(document=label):
                expected = as_dump(zarn.parse(text))
                beatmap = zarn.parse(text)
                for name in SPANS:
                    beatmap.numpy(name)
                self.assertEqual(as_dump(beatmap), expected)


class PickleAndCopyTest(unittest.TestCase):
    def test_round_trips_keep_every_field(self):
        # Viewed first or not: the spans either hold addresses that must move
        # with the text, or offsets that must not.
        for label, text in documents().items():
            for viewed in (False, True):
                with self.subTest(document=label, viewed=viewed):
                    beatmap = zarn.parse(text)
                    if viewed and np is not None:
                        beatmap.numpy("hit_objects")
                    expected = as_dump(beatmap)
                    restored = pickle.loads(pickle.dumps(beatmap))
                    twin = beatmap.copy()
                    del beatmap
                    self.assertEqual(as_dump(restored), expected)
                    self.assertEqual(as_dump(twin), expected)
                    self.assertEqual(as_dump(pickle.loads(pickle.dumps(twin))), expected)

    def test_copy_owns_its_arrays(self):
        beatmap = zarn.parse(SMALL_MAP)
        twin = beatmap.copy()
        beatmap.arrays.hit_objects[0].x = -1
        self.assertEqual(twin.hit_objects[0].x, 256)
        self.assertNotEqual(zarn._abi.ctypes.addressof(twin.arrays.hit_objects),
                            zarn._abi.ctypes.addressof(beatmap.arrays.hit_objects))

    def test_pickle_of_release_2_0_0_with_offsets_restores(self):
        # That release rewrote the span words of a viewed array into
        # offsets in place and pickled them so.
        beatmap = zarn.parse(SEGMENTED_SLIDERS)
        arrays = {name: bytes(array) for name, array in vars(beatmap.arrays).items()}
        arrays["hit_objects"] = bytes(beatmap.numpy("hit_objects"))
        state = (beatmap.text, beatmap.flags, bytes(beatmap.result), arrays, beatmap._text_address(), ("hit_objects",))
        self.assertEqual(as_dump(zarn._beatmap._restore(*state)), as_dump(beatmap))

    def test_large_text_parses_in_place(self):
        # Above the scratch limit the Beatmap keeps the engine's own arrays.
        text = mapgen.generate(3, hit_objects=40000)
        self.assertGreater(len(text), zarn._parse.SCRATCH_TEXT_BYTES)
        beatmap = zarn.parse(text)
        self.assertEqual(len(beatmap.arrays.hit_objects), beatmap.hit_objects_count)
        self.assertEqual(as_dump(pickle.loads(pickle.dumps(beatmap))), as_dump(beatmap))


class WithoutNumpyTest(unittest.TestCase):
    def test_plain_binding_needs_no_numpy(self):
        code = (
            "import sys, pickle; sys.modules['numpy'] = None; import zarn; "
            "from tests.fixtures import SMALL_MAP; b = zarn.parse(SMALL_MAP); "
            "c = pickle.loads(pickle.dumps(b)); assert c.hit_objects == b.hit_objects, 'pickle'; "
            "assert b.copy().sliders == b.sliders, 'copy'; print(len(b.hit_objects))"
        )
        run = run_python(code)
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(run.stdout.strip(), "3")


if __name__ == "__main__":
    unittest.main()
