"""zarn.dask.read_frames on a real distributed cluster: two worker processes
on the loopback interface, equal to zarn.read_frames on the same files."""
import io
import sys
import tempfile
import unittest
from unittest import mock
from pathlib import Path

try:
    import pandas
    from distributed import Client, LocalCluster
except ImportError:
    Client = None

import zarn

from . import mapgen
from .fixtures import SMALL_MAP


@unittest.skipIf(Client is None, "dask, distributed and pandas are not installed")
class DaskClusterTest(unittest.TestCase):
    def test_frames_on_two_worker_processes_equal_read_frames(self):
        import zarn.dask

        with tempfile.TemporaryDirectory() as folder:
            for seed in range(7):
                Path(folder, f"map_{seed}.beatmap").write_bytes(mapgen.generate(seed, hit_objects=40 + 30 * seed))
            Path(folder, "small.beatmap").write_bytes(SMALL_MAP)
            Path(folder, "empty.beatmap").write_bytes(b"")
            paths = sorted(str(path) for path in Path(folder).glob("*.beatmap"))
            expected = zarn.read_frames(paths, strings=("title", "hit_sample", "edge_sets"))
            with LocalCluster(n_workers=2, threads_per_worker=1, processes=True, host="127.0.0.1",
                              dashboard_address=None) as cluster, Client(cluster) as client:
                lazy = zarn.dask.read_frames(f"{folder}/*.beatmap", strings=("title", "hit_sample", "edge_sets"),
                                             files_per_partition=3)
                self.assertEqual(lazy.hit_objects.npartitions, 3)
                with mock.patch("sys.stderr", new_callable=io.StringIO) as err, \
                        mock.patch.dict(sys.modules, {"tqdm": None}):
                    computed = lazy.compute(progress=True)
                self.assertTrue(err.getvalue().endswith("parsed 9 of 9 files\n"), err.getvalue())
                workers = client.run(lambda: __import__("zarn").library_path)
        self.assertEqual(len(workers), 2)
        for name, frame in expected.items():
            with self.subTest(frame=name):
                pandas.testing.assert_frame_equal(computed[name], frame, check_index_type=False)


@unittest.skipIf(Client is None, "dask, distributed and pandas are not installed")
class LazyFramesTest(unittest.TestCase):
    """On Dask's own scheduler in this process."""

    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        for seed in range(4):
            Path(self.folder.name, "sub", f"map_{seed}.beatmap").parent.mkdir(exist_ok=True)
            Path(self.folder.name, "sub", f"map_{seed}.beatmap").write_bytes(mapgen.generate(seed, hit_objects=40))

    def tearDown(self):
        self.folder.cleanup()

    def test_repr_reads_nothing_and_a_folder_reads_its_beatmaps(self):
        import dask
        import zarn.dask
        from zarn import _frames

        with mock.patch.object(_frames, "collect", wraps=_frames.collect) as collect:
            lazy = zarn.dask.read_frames(self.folder.name, files_per_partition=3)
            made = collect.call_count  # the empty frames that describe the columns
            self.assertEqual(repr(lazy), "DaskFrames(4 files in 2 partitions, frames: "
                                         + ", ".join(zarn.Frames.names) + ")")
            self.assertEqual(collect.call_count, made)
            with dask.config.set(scheduler="sync"), mock.patch("sys.stderr", new_callable=io.StringIO) as err, \
                    mock.patch.dict(sys.modules, {"tqdm": None}):
                computed = lazy.compute(progress=True)
        self.assertTrue(err.getvalue().endswith("parsed 4 of 4 files\n"), err.getvalue())
        expected = zarn.read_frames(self.folder.name)
        for name, frame in expected.items():
            with self.subTest(frame=name):
                pandas.testing.assert_frame_equal(computed[name], frame, check_index_type=False)


if __name__ == "__main__":
    unittest.main()
