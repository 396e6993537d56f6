"""The Python view against `zarn dump`, field for field: both read the same
engine, so any difference is a fault of the binding (layout, sizing,
decoding) or of the tool."""
import tempfile
import unittest
from pathlib import Path

import zarn

from . import mapgen
from .support import SAMPLE, ToolMissing, as_dump, dump, single_precision_fields

# What `zarn dump` requests.
DUMP_SECTIONS = zarn.PARSE_ALL_SECTIONS | zarn.PARSE_PAST_UNRECOGNISED


class AgainstDumpTest(unittest.TestCase):
    def compare(self, path):
        try:
            expected = single_precision_fields(dump(path))
        except ToolMissing as missing:
            self.skipTest(str(missing))
        actual = as_dump(zarn.parse_file(path, DUMP_SECTIONS))
        self.assertEqual(sorted(actual), sorted(expected), "field names differ from zarn dump")
        for name in expected:
            with self.subTest(path=Path(path).name, field=name):
                self.assertEqual(actual[name], expected[name])

    def test_bundled_sample(self):
        if not SAMPLE.exists():
            self.skipTest(f"{SAMPLE} is not in this checkout")
        self.compare(SAMPLE)

    def test_generated_maps(self):
        with tempfile.TemporaryDirectory() as folder:
            for seed in range(12):
                path = Path(folder) / f"map_{seed}.osu"
                path.write_bytes(mapgen.generate(seed, hit_objects=150 + 40 * seed))
                self.compare(path)


if __name__ == "__main__":
    unittest.main()
