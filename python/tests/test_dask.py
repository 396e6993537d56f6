"""zarn.dask.read_frames on a real distributed cluster: two worker processes
on the loopback interface, equal to zarn.read_frames on the same files."""
import tempfile
import unittest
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
                computed = lazy.compute()
                workers = client.run(lambda: __import__("zarn").library_path)
        self.assertEqual(len(workers), 2)
        for name, frame in expected.items():
            with self.subTest(frame=name):
                pandas.testing.assert_frame_equal(computed[name], frame, check_index_type=False)


if __name__ == "__main__":
    unittest.main()
