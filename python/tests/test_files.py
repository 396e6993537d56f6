"""How parse_file and read_frames read files: what they refuse, the size
limit, and the same answers from the native reader and its Python twin."""
import os
import tempfile
import unittest
from pathlib import Path

import zarn
from zarn import _files

from .fixtures import SMALL_MAP

try:
    import pandas  # noqa: F401 - read_frames needs it
except ImportError:
    pandas = None


class FileReadingTest(unittest.TestCase):
    def setUp(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.folder = Path(folder.name)
        self.map = self.folder / "map.beatmap"
        self.map.write_bytes(SMALL_MAP)
        self.pipe = self.folder / "pipe.beatmap"
        os.mkfifo(self.pipe)

    def cases(self):
        """(path, max_size, the exception parse_file raises, its words)."""
        size = len(SMALL_MAP)
        return [
            (self.map, None, None, None),
            (self.map, size, None, None),
            (self.map, size - 1, zarn.UnreadableFile, f"larger than the size limit of {size - 1} bytes"),
            (self.pipe, None, zarn.UnreadableFile, "not a regular file: a named pipe"),
            ("/dev/zero", None, zarn.UnreadableFile, "not a regular file: a character device"),
            (self.folder, None, IsADirectoryError, "Is a directory"),
            (self.folder / "absent", None, FileNotFoundError, "No such file"),
        ]

    def check_parse_file(self):
        for path, max_size, error, words in self.cases():
            with self.subTest(path=str(path), max_size=max_size):
                if error is None:
                    self.assertEqual(zarn.parse_file(path, max_size=max_size).title, zarn.parse(SMALL_MAP).title)
                else:
                    with self.assertRaisesRegex(error, words):
                        zarn.parse_file(path, max_size=max_size)

    def test_parse_file_refuses_what_is_no_regular_file_or_too_long(self):
        self.check_parse_file()

    def test_the_python_twin_of_the_native_reader_answers_alike(self):
        saved = list(_files._helper)
        _files._helper[:] = [None]
        self.addCleanup(lambda: _files._helper.__setitem__(slice(None), saved))
        self.check_parse_file()

    def test_max_size_is_a_length(self):
        for wrong in (-1, 1.5, "1G", True):
            with self.subTest(max_size=wrong), self.assertRaises(ValueError):
                zarn.parse_file(self.map, max_size=wrong)

    @unittest.skipIf(pandas is None, "read_frames needs pandas")
    def test_read_frames_reports_the_same_problems_per_file(self):
        for path, max_size, error, words in self.cases():
            if path == self.folder:
                continue  # read_frames walks a folder
            with self.subTest(path=str(path), max_size=max_size):
                frames = zarn.read_frames([self.map, path], max_size=max_size, workers=1)
                errors = list(frames.maps["error"])
                self.assertEqual(errors[0] is None, max_size is None or max_size >= len(SMALL_MAP))
                if error is None:
                    self.assertIsNone(errors[1])
                else:
                    self.assertRegex(errors[1], words)


if __name__ == "__main__":
    unittest.main()
