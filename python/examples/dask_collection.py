#!/usr/bin/python3
"""The frames of a collection on a Dask cluster of this machine: the tempo
of every map and its hit objects per minute.

    ZARN_LIBRARY=build/native/libzarn_engine_neon.so /usr/bin/python3 python/examples/dask_collection.py samples

The argument is a folder (the beatmaps below it), a glob or a file. The
worker processes import this file again as they start (the "spawn" way of
starting processes): the cluster is made under the main guard, or every
worker would start a cluster of its own."""
import argparse
import os
import sys

from dask.distributed import Client, LocalCluster

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))  # zarn of this checkout

import zarn.dask  # noqa: E402


def tempo(timing_points):
    """Beats per minute of each map, from its first uninherited timing point
    with a positive beat length. An old-format line of two fields is
    uninherited by default, so a negative beat length (a velocity change)
    can stand on an uninherited point: such points set no tempo."""
    red = timing_points[timing_points.uninherited & (timing_points.beat_length > 0)]
    return (60000 / red.groupby("map_id").beat_length.first()).rename("bpm")


def main():
    arguments = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    arguments.add_argument("paths", help="a folder, a glob or a file")
    arguments.add_argument("--workers", type=int, default=2)
    options = arguments.parse_args()
    with LocalCluster(n_workers=options.workers, threads_per_worker=1, dashboard_address=None) as cluster, \
            Client(cluster):
        frames = zarn.dask.read_frames(options.paths, files_per_partition=64, progress=True)
        print(frames)  # reads nothing yet
        computed = frames.compute()  # a zarn.Frames of pandas DataFrames
    maps, objects = computed.maps, computed.hit_objects
    minutes = objects.groupby("map_id").time.agg(lambda t: t.max() - t.min()) / 60000
    per_minute = (objects.groupby("map_id").size() / minutes).rename("per_minute")
    table = maps[["path", "title", "version"]].join(tempo(computed.timing_points)).join(per_minute)
    print(table.to_string())
    bad = maps[maps.error.notna()]
    if len(bad):
        print(bad[["path", "error"]].to_string(), file=sys.stderr)


if __name__ == "__main__":
    main()
