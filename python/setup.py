"""Bundles the engine library into the package when it is built, and the
frames helper, libzarn_frames.so, which belongs to this package.

The engine is taken from ZARN_LIBRARY when set, else from the developer
build of this repository (build/native/); libzarn_rules.so (the rules every
surface shares), libzarn_map_checks.so and libzarn_play.so (which the frames
need) from the same folder. Without either the package installs without
them and finds the engine at run time (ZARN_LIBRARY, the system loader).

libzarn_frames.so is copied from that folder when the developer build made
it there; else it is compiled here from python/native/sources.txt (the list
CMake reads too) against the repository's include/ and common/, so that
`pip install ./python` needs no CMake build of it.
"""
import os
import shutil
import tempfile
from pathlib import Path

import setuptools
from setuptools import setup
from setuptools.command.build_py import build_py

LIBRARY_NAME = "libzarn_engine_neon.so"
FRAMES_LIBRARY_NAME = "libzarn_frames.so"
HELPER_LIBRARY_NAMES = ("libzarn_rules.so", "libzarn_map_checks.so", "libzarn_play.so")  # built beside the engine
HERE = Path(__file__).resolve().parent
ROOT = HERE.parent
FRAMES_SOURCES = HERE / "native" / "sources.txt"


def engine_library():
    named = os.environ.get("ZARN_LIBRARY")
    candidates = [Path(named)] if named else [ROOT / "build" / "native" / LIBRARY_NAME]
    for path in candidates:
        if path.exists():
            return path.resolve()  # the file itself, not the development link
    return None


def frames_sources():
    """The C files of libzarn_frames.so, from the repository's root."""
    lines = FRAMES_SOURCES.read_text().splitlines()
    return [ROOT / line.strip() for line in lines if line.strip() and not line.startswith("#")]


def compile_frames(target, announce):
    """Compiles libzarn_frames.so into `target` with the interpreter's C
    compiler, as the CMake target builds it: C11, -O3, only the exported
    calls visible, no library besides the C runtime."""
    from setuptools._distutils.ccompiler import new_compiler
    from setuptools._distutils.sysconfig import customize_compiler

    compiler = new_compiler()
    customize_compiler(compiler)
    with tempfile.TemporaryDirectory() as temp:
        objects = compiler.compile(
            [str(source) for source in frames_sources()], output_dir=temp,
            include_dirs=[str(ROOT / "include"), str(ROOT / "common"), str(HERE / "native")],
            extra_preargs=["-std=gnu11", "-O3", "-fPIC", "-fvisibility=hidden", "-Wall", "-Wextra"])
        compiler.link_shared_object(objects, str(target))
    announce(f"zarn: compiled {target.name} from {FRAMES_SOURCES.relative_to(ROOT)}")


class build_py_with_engine(build_py):
    def run(self):
        super().run()
        package = Path(self.build_lib) / "zarn"
        library = engine_library()
        if library is None:
            self.announce(f"zarn: no {LIBRARY_NAME} to bundle; set ZARN_LIBRARY at run time", level=3)
        else:
            shutil.copyfile(library, package / LIBRARY_NAME)
            self.announce(f"zarn: bundled {library}", level=3)
            for name in HELPER_LIBRARY_NAMES:
                helper = library.parent / name
                if helper.exists():
                    shutil.copyfile(helper, package / name)
                    self.announce(f"zarn: bundled {helper}", level=3)
        built = library.parent / FRAMES_LIBRARY_NAME if library is not None else None
        if built is not None and built.exists():
            shutil.copyfile(built, package / FRAMES_LIBRARY_NAME)
            self.announce(f"zarn: bundled {built}", level=3)
        elif FRAMES_SOURCES.exists():
            compile_frames(package / FRAMES_LIBRARY_NAME, lambda text: self.announce(text, level=3))
        else:
            self.announce(f"zarn: no {FRAMES_LIBRARY_NAME} and no sources to build it; read_frames is left out",
                          level=3)


class Distribution(setuptools.Distribution):
    """The package holds compiled libraries, so its wheel is one of this
    platform and interpreter, not one for any."""

    def has_ext_modules(self):
        return True


setup(cmdclass={"build_py": build_py_with_engine}, distclass=Distribution)
