"""Bundles the engine library into the package when it is built.

The library is taken from ZARN_LIBRARY when set, else from the developer
build of this repository (build/native/); libzarn_rules.so (the rules every
surface shares), libzarn_frames.so, libzarn_map_checks.so and libzarn_play.so
(which the frames need) from the same
folder. Without either the package installs
without it and finds the engine at run time (ZARN_LIBRARY, the system loader).
"""
import os
import shutil
from pathlib import Path

from setuptools import setup
from setuptools.command.build_py import build_py

LIBRARY_NAME = "libzarn_engine_neon.so"
HELPER_LIBRARY_NAMES = ("libzarn_frames.so", "libzarn_rules.so", "libzarn_map_checks.so", "libzarn_play.so")  # built beside the engine
HERE = Path(__file__).resolve().parent


def engine_library():
    named = os.environ.get("ZARN_LIBRARY")
    candidates = [Path(named)] if named else [HERE.parent / "build" / "native" / LIBRARY_NAME]
    for path in candidates:
        if path.exists():
            return path.resolve()  # the file itself, not the development link
    return None


class build_py_with_engine(build_py):
    def run(self):
        super().run()
        library = engine_library()
        if library is None:
            self.announce(f"zarn: no {LIBRARY_NAME} to bundle; set ZARN_LIBRARY at run time", level=3)
            return
        target = Path(self.build_lib) / "zarn" / LIBRARY_NAME
        shutil.copyfile(library, target)
        self.announce(f"zarn: bundled {library}", level=3)
        for name in HELPER_LIBRARY_NAMES:
            helper = library.parent / name
            if helper.exists():
                shutil.copyfile(helper, Path(self.build_lib) / "zarn" / name)
                self.announce(f"zarn: bundled {helper}", level=3)


setup(cmdclass={"build_py": build_py_with_engine})
