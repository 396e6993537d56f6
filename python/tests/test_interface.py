"""The Python surface of the binding: what it accepts, how it fails, how it
finds the library and how section names map to option flags."""
import os
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

import zarn

from .fixtures import SMALL_MAP
from .support import as_dump, find_tool

PACKAGE_ROOT = Path(zarn.__file__).resolve().parents[1]


def run_python(code, **environment):
    env = dict(os.environ, **environment)
    return subprocess.run(
        [sys.executable, "-c", code], cwd=PACKAGE_ROOT, env=env, capture_output=True, text=True, timeout=60
    )


class InputTest(unittest.TestCase):
    def test_text_must_be_bytes(self):
        for wrong in ("osu file format v14", None, 14, ["a"]):
            with self.subTest(value=wrong), self.assertRaises(TypeError):
                zarn.parse(wrong)

    def test_str_error_says_how_to_encode(self):
        with self.assertRaisesRegex(TypeError, "encode"):
            zarn.parse(SMALL_MAP.decode("utf-8", "replace"))

    def test_is_beatmap_as_zarn_check_judges_the_file(self):
        # The same texts through the Beatmap and through `zarn check`, which
        # says "not a beatmap: REASON" for each that is not one.
        cases = (
            (b"", "empty file"),
            (b" \r\n\t\n", "empty file"),
            (bytes(range(256)) * 4, "not text (binary data)"),
            (b"osu file format v14\x00[General]\n", "not text (binary data)"),
            (b"just notes\n", "no format header in the first line"),
            (b"\nosu file format v14\n[General]\n", "no format header in the first line"),
            (b"osu file format v\n[General]\n", "no format header in the first line"),
            (b"\n" * 5000 + b"osu file format v14\n", "no format header in the first line"),
            (SMALL_MAP, None),
            (b"\xef\xbb\xbfosu file format v14\r\n", None),
            (b"xx osu file format v-3\n", None),
        )
        tool = find_tool()
        with tempfile.TemporaryDirectory() as folder:
            for index, (text, reason) in enumerate(cases):
                with self.subTest(text=text[:30]):
                    beatmap = zarn.parse(text)
                    self.assertEqual(beatmap.is_beatmap, reason is None)
                    self.assertEqual(beatmap.not_beatmap_reason, reason)
                    if tool is None:
                        continue
                    path = Path(folder) / f"case_{index}.beatmap"
                    path.write_bytes(text)
                    run = subprocess.run([tool, "check", "--format", "csv", "--all", str(path)], capture_output=True,
                                         text=True, timeout=60)
                    said = run.stdout.splitlines()[1]
                    if reason is None:
                        self.assertNotIn("not a beatmap", said)
                    else:
                        self.assertIn(f"not a beatmap: {reason}", said)

    def test_every_buffer_kind_gives_the_same_result(self):
        expected = as_dump(zarn.parse(SMALL_MAP))
        for data in (bytearray(SMALL_MAP), memoryview(SMALL_MAP), memoryview(bytearray(SMALL_MAP))):
            with self.subTest(kind=type(data).__name__):
                self.assertEqual(as_dump(zarn.parse(data)), expected)

    def test_missing_file(self):
        with tempfile.TemporaryDirectory() as folder, self.assertRaises(FileNotFoundError):
            zarn.parse_file(Path(folder) / "absent.beatmap")

    def test_bad_content_never_raises(self):
        texts = [
            b"",
            b"\x00" * 100,
            b"[HitObjects]",
            b"osu file format v",
            b"[HitObjects]\n" + b"1," * 5000,
            b"[HitObjects]\n" + b"|" * 999 + b"\r" * 3,
            bytes(range(256)) * 8,
            SMALL_MAP[: len(SMALL_MAP) // 2],
            SMALL_MAP.replace(b"\r\n", b"\r"),
        ]
        for text in texts:
            with self.subTest(text=text[:30]):
                beatmap = zarn.parse(text)
                as_dump(beatmap)  # every record can be built
                self.assertIsInstance(repr(beatmap), str)


class LibraryLoadingTest(unittest.TestCase):
    def test_missing_library_says_how_to_point_at_it(self):
        run = run_python("import zarn", ZARN_LIBRARY="/nonexistent/libzarn_engine_neon.so")
        self.assertNotEqual(run.returncode, 0)
        self.assertIn("ImportError", run.stderr)
        self.assertIn("ZARN_LIBRARY=", run.stderr)

    def test_a_library_without_the_engine_is_refused(self):
        run = run_python("import zarn", ZARN_LIBRARY="libc.so.6")
        self.assertIn("ImportError", run.stderr)
        self.assertIn("zarn_engine_v2", run.stderr)

    def test_the_named_library_is_the_one_loaded(self):
        run = run_python("import zarn; print(zarn.library_path)", ZARN_LIBRARY=zarn.library_path)
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(run.stdout.strip(), zarn.library_path)


class OptionsTest(unittest.TestCase):
    def test_section_names_and_flags(self):
        cases = [
            ("all", zarn.PARSE_ALL_SECTIONS),
            ("hit_objects", zarn.PARSE_HIT_OBJECTS),
            ("hitobjects", zarn.PARSE_HIT_OBJECTS),
            (["TimingPoints", "past-unrecognised"], 0x240),
            (["general", "editor"], zarn.PARSE_GENERAL | zarn.PARSE_EDITOR),
            (("timing_points", "colours", "events"), 0xE0),
            ("combo_colours", zarn.PARSE_COLOURS),
            (["metadata", "difficulty", "past_unrecognised"], 0x218),
            ([], 0),
            (0x1FE, 0x1FE),
            (0, 0),
        ]
        for sections, flags in cases:
            with self.subTest(sections=sections):
                self.assertEqual(zarn.section_flags(sections), flags)
                self.assertEqual(zarn.parse(b"", sections).flags, flags)

    def test_wrong_sections(self):
        for sections, error in (("hit_object", ValueError), (["all", 3], ValueError), (-1, ValueError),
                                (1 << 32, ValueError), (0xFFFFFFFF, ValueError), (0x401, ValueError),
                                (True, TypeError)):
            with self.subTest(sections=sections), self.assertRaises(error):
                zarn.parse(SMALL_MAP, sections)

    def test_unknown_default(self):
        with self.assertRaises(ValueError):
            zarn.parse(b"", defaults={"title": 3})


if __name__ == "__main__":
    unittest.main()
