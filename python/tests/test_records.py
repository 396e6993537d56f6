"""What parses yield through the Python view: settings, spans, records and
their joins, the kept result record, defaults and reuse of the scratch."""
import tempfile
import threading
import unittest
from pathlib import Path

import zarn

from . import mapgen
from .fixtures import SEGMENTED_SLIDERS, SMALL_MAP
from .support import as_dump


class RecordsTest(unittest.TestCase):
    def test_bpm_only_where_a_point_sets_the_tempo(self):
        for line, bpm in ((b"1000,500", 120.0), (b"1000,500,4,0,0,100,1,0", 120.0),
                          (b"1000,-50", None),  # old format: uninherited by default, yet a velocity
                          (b"1000,-50,4,2,1,60,0,1", None), (b"1000,500,4,0,0,100,0,0", None),
                          (b"1000,0", None)):
            with self.subTest(line=line):
                point, = zarn.parse(b"osu file format v5\n[TimingPoints]\n" + line + b"\n").timing_points
                self.assertEqual(point.bpm, bpm)

    def test_spans_outlive_changes_to_the_callers_buffer(self):
        buffer = bytearray(SMALL_MAP)
        beatmap = zarn.parse(buffer)
        buffer[:] = b"x" * len(buffer)
        del buffer
        self.assertEqual(beatmap.version, "Hard")
        self.assertEqual(beatmap.hit_objects[0].hit_sample, "1:2:0:0:")

    def test_parse_file_reads_bytes(self):
        with tempfile.TemporaryDirectory() as folder:
            path = Path(folder) / "map.beatmap"
            path.write_bytes(SMALL_MAP)
            self.assertEqual(as_dump(zarn.parse_file(path)), as_dump(zarn.parse(SMALL_MAP)))
            self.assertEqual(zarn.parse_file(str(path), "metadata").title, "Café \ufffd")

    def test_unrequested_sections_stay_empty(self):
        beatmap = zarn.parse(SMALL_MAP, ["metadata", "timing_points"])
        self.assertEqual(beatmap.title, "Café \ufffd")
        self.assertEqual(len(beatmap.timing_points), 1)
        self.assertEqual((beatmap.hit_objects, beatmap.breaks, beatmap.combo_colours), ([], [], []))
        self.assertIsNone(beatmap.background_file)
        self.assertEqual(beatmap.hit_objects_count, 0)

    def test_settings_and_spans(self):
        beatmap = zarn.parse(SMALL_MAP)
        self.assertEqual(beatmap.title, "Café \ufffd")
        self.assertEqual(beatmap.title_bytes, b"Caf\xc3\xa9 \xff")
        self.assertEqual(beatmap.background_file, "bg.jpg")
        self.assertEqual(beatmap.format_version, 14)
        self.assertEqual(beatmap.circle_size, 4.0)
        self.assertEqual(beatmap.settings()["version"], "Hard")

    def test_hit_objects_with_their_sliders_joined_in(self):
        beatmap = zarn.parse(SMALL_MAP)
        circle, slider, spinner = beatmap.hit_objects
        self.assertEqual([h.kind for h in beatmap.hit_objects], ["circle", "slider", "spinner"])
        self.assertEqual((circle.x, circle.y, circle.time, circle.new_combo, circle.slider), (256.0, 192.0, 1000.0, True, None))
        self.assertEqual((circle.hit_sample, circle.hit_sample_bytes), ("1:2:0:0:", b"1:2:0:0:"))
        self.assertIs(slider.slider, beatmap.sliders[slider.slider_index])
        self.assertEqual(slider.slider.curve_type, "B")
        self.assertEqual(slider.slider.points, [zarn.CurvePoint(200.0, 100.0), zarn.CurvePoint(300.0, 50.0)])
        self.assertEqual((slider.slider.slides, slider.slider.length), (2, 140.0))
        self.assertEqual((slider.slider.edge_sounds, slider.slider.edge_sets_bytes), ("2|0|2", b"0:0|1:0|0:0"))
        self.assertEqual((spinner.end_time, spinner.new_combo), (3000.0, True))
        self.assertEqual(beatmap.breaks, [zarn.Break(1000.0, 5000.0)])
        self.assertEqual(beatmap.combo_colours, [0xFF8000])
        self.assertEqual(beatmap.timing_points, [zarn.TimingPoint(0.0, 500.0, 4, 2, 0, 60, True, 0)])

    def test_curve_segments_get_their_points(self):
        beatmap = zarn.parse(SEGMENTED_SLIDERS, "hit_objects")
        first, plain, single = (h.slider for h in beatmap.hit_objects)
        self.assertEqual(
            [(s.curve_type, s.degree, s.has_degree, s.first_point, s.point_count) for s in first.segments],
            [("B", 3, True, 0, 3), ("L", 3, False, 2, 2)],
        )
        self.assertEqual([p.x for p in first.segments[1].points], [200.0, 300.0])
        self.assertEqual((plain.segments, plain.first_segment), ([], 2))
        self.assertEqual(single.segments[0].points, single.points)
        self.assertEqual(beatmap.curve_segments_count, 3)

    def test_result_record_points_at_the_kept_arrays(self):
        beatmap = zarn.parse(SMALL_MAP)
        record = beatmap.result
        self.assertEqual(record.hit_objects_count, len(beatmap.arrays.hit_objects))
        self.assertEqual(record.hit_objects[1].slider_index, beatmap.arrays.hit_objects[1].slider_index)
        self.assertEqual(beatmap.span_bytes(record.sliders[0].edge_sets), b"0:0|1:0|0:0")
        self.assertFalse(record.curve_segments)  # nothing written: null pointer

    def test_lists_are_built_once(self):
        beatmap = zarn.parse(SMALL_MAP)
        self.assertIs(beatmap.hit_objects, beatmap.hit_objects)


class DefaultsTest(unittest.TestCase):
    def test_unset_fields_start_at_zero_or_none(self):
        beatmap = zarn.parse(b"[Metadata]\nTitle:t\n", "metadata")
        self.assertEqual((beatmap.format_version, beatmap.stack_leniency, beatmap.beatmap_id), (0, 0.0, 0))
        self.assertIsNone(beatmap.artist)
        self.assertIsNone(beatmap.artist_bytes)

    def test_chosen_defaults_are_kept_and_counters_grow_from_them(self):
        beatmap = zarn.parse(
            b"osu file format v14\n[General]\nMode: 9\n[Difficulty]\nCircleSize:4\n",
            "all",
            defaults={"stack_leniency": 0.7, "mode": 1, "dropped_records": 5, "overall_difficulty": 8.0},
        )
        self.assertEqual((beatmap.stack_leniency, beatmap.mode), (0.7, 1))
        self.assertEqual(beatmap.dropped_records, 6)  # Mode 9 is out of range
        self.assertEqual(beatmap.approach_rate, 8.0)


class ReuseTest(unittest.TestCase):
    def test_a_parse_does_not_see_what_an_earlier_one_left(self):
        small = mapgen.generate(1, hit_objects=20)
        large = mapgen.generate(2, hit_objects=2000)
        alone = as_dump(zarn.parse(small))
        zarn.parse(large)
        self.assertEqual(as_dump(zarn.parse(small)), alone)

    def test_parses_in_several_threads(self):
        texts = [mapgen.generate(seed, hit_objects=300) for seed in range(8)]
        expected = [as_dump(zarn.parse(text)) for text in texts]
        results = [None] * len(texts)

        def work(index):
            for _ in range(5):
                results[index] = as_dump(zarn.parse(texts[index]))

        threads = [threading.Thread(target=work, args=(i,)) for i in range(len(texts))]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()
        self.assertEqual(results, expected)


if __name__ == "__main__":
    unittest.main()
