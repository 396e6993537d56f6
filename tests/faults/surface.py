"""One file through one Python surface, for tests/faults/run.sh.

    surface.py parse|frames PATH [MAX_SIZE]

PATH is taken as bytes (os.fsencode of the argument), so a name that is not
UTF-8 reaches the reader as it is. Prints "hit_objects N" and exits 0 when
the file was parsed ("files 0" for a folder without beatmaps), or the first
error, "error: ...", and exits 3.
"""
import os
import sys

import zarn


def main():
    surface, path = sys.argv[1], os.fsencode(sys.argv[2])
    options = {"max_size": int(sys.argv[3])} if len(sys.argv) > 3 else {}
    if surface == "parse":
        try:
            beatmap = zarn.parse_file(path, **options)
        except (OSError, ValueError) as error:
            print(f"error: {type(error).__name__}: {error}")
            return 3
        print(f"hit_objects {len(beatmap.hit_objects)}")
        return 0
    frames = zarn.read_frames([path], workers=1, **options)
    if len(frames.maps) == 0:  # a folder that holds no beatmap
        print("files 0")
        return 0
    error = next((error for error in frames.maps["error"] if error is not None), None)
    if error is not None:
        print(f"error: {error}")
        return 3
    print(f"hit_objects {len(frames['hit_objects'])}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
