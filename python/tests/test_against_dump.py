"""The Python view against `zarn dump`, field for field: both read the same
engine, so any difference is a fault of the binding (layout, sizing,
decoding) or of the tool."""
import subprocess
import tempfile
import unittest
from pathlib import Path

import zarn

from . import mapgen
from .support import SAMPLE, ToolMissing, as_dump, dump, find_tool, single_precision_fields

# The widest choice: every section, and past unknown section headers.
DUMP_SECTIONS = zarn.PARSE_ALL_SECTIONS | zarn.PARSE_PAST_UNRECOGNISED


class AgainstDumpTest(unittest.TestCase):
    def compare(self, path, sections=DUMP_SECTIONS):
        try:
            expected = single_precision_fields(dump(path, sections))
        except ToolMissing as missing:
            self.skipTest(str(missing))
        actual = as_dump(zarn.parse_file(path, sections))
        self.assertEqual(sorted(actual), sorted(expected), "field names differ from zarn dump")
        for name in expected:
            with self.subTest(path=Path(path).name, sections=hex(sections), field=name):
                self.assertEqual(actual[name], expected[name])

    def test_bundled_sample(self):
        if not SAMPLE.exists():
            self.skipTest(f"{SAMPLE} is not in this checkout")
        self.compare(SAMPLE)

    def test_generated_maps(self):
        with tempfile.TemporaryDirectory() as folder:
            for seed in range(12):
                path = Path(folder) / f"map_{seed}.beatmap"
                path.write_bytes(mapgen.generate(seed, hit_objects=150 + 40 * seed))
                self.compare(path)

    def test_corpus_of_the_bench(self):
        # The realistic maps `zarn bench` generates (mania, storyboards, old
        # versions), written out by the tool itself.
        tool = find_tool()
        if tool is None:
            self.skipTest("the zarn tool is not built (build/native/tools/zarn)")
        with tempfile.TemporaryDirectory() as folder:
            subprocess.run([tool, "bench", "--write-corpus", folder, "--size", "1"], check=True,
                           capture_output=True, timeout=120)
            maps = sorted(Path(folder).glob("*.beatmap"))
            self.assertTrue(maps)
            for path in maps:
                self.compare(path)

    def test_section_choices(self):
        # Each choice sizes and fills a different set of arrays, and the
        # editor alone brings the default velocity presets.
        choices = [
            zarn.PARSE_HIT_OBJECTS,
            zarn.PARSE_EDITOR,
            zarn.PARSE_METADATA | zarn.PARSE_DIFFICULTY,
            zarn.PARSE_EVENTS | zarn.PARSE_COLOURS | zarn.PARSE_TIMING_POINTS,
            0,
        ]
        with tempfile.TemporaryDirectory() as folder:
            path = Path(folder) / "map.beatmap"
            path.write_bytes(mapgen.generate(99, hit_objects=300))
            for sections in choices:
                self.compare(path, sections)


if __name__ == "__main__":
    unittest.main()
