"""Finding and opening libzarn_engine_neon.so, and beside it the rules every
surface shares, libzarn_rules.so, and the column placement of the frames,
libzarn_frames.so.

Tried in this order: the file named by ZARN_LIBRARY, a copy next to this
package, the developer build of the repository (build/native/), and finally
the system loader (LD_LIBRARY_PATH, the installed library). The placement
library is taken from the folder of the engine that was loaded first.
"""
import ctypes
import ctypes.util
import os
from pathlib import Path

from . import _abi

LIBRARY_NAME = "libzarn_engine_neon.so"
FRAMES_LIBRARY_NAME = "libzarn_frames.so"
RULES_LIBRARY_NAME = "libzarn_rules.so"
ENVIRONMENT_VARIABLE = "ZARN_LIBRARY"

_PACKAGE_DIR = Path(__file__).resolve().parent
_REPOSITORY_BUILD_DIR = _PACKAGE_DIR.parent.parent / "build" / "native"


def _candidates():
    """Yields (description, path or name) in the order they are tried."""
    named = os.environ.get(ENVIRONMENT_VARIABLE)
    if named:
        # An explicit choice is the only one tried: silently taking another
        # copy would hide a wrong path.
        yield f"{ENVIRONMENT_VARIABLE}={named}", named
        return
    for folder in (_PACKAGE_DIR, _REPOSITORY_BUILD_DIR):
        path = folder / LIBRARY_NAME
        if path.exists():
            yield str(path), str(path)
    yield "the system loader", LIBRARY_NAME
    found = ctypes.util.find_library("zarn_engine_neon")
    if found:
        yield "the system loader", found


def _open_api(library):
    entry = library.zarn_engine_v2
    entry.restype = ctypes.POINTER(_abi.zarn_api)
    entry.argtypes = []
    api = entry().contents
    if api.version != _abi.API_VERSION:
        raise ImportError(f"the zarn engine speaks version {api.version}, this binding needs {_abi.API_VERSION}")
    return api


def load():
    """Returns (library, api record, where it was found) or raises ImportError."""
    failures = []
    for where, target in _candidates():
        try:
            library = ctypes.CDLL(target)
        except OSError as error:
            failures.append(f"  {where}: {error}")
            continue
        try:
            api = _open_api(library)
        except AttributeError:
            failures.append(f"  {where}: {target} does not export zarn_engine_v2")
            continue
        return library, api, target
    raise ImportError(
        f"cannot load the zarn engine ({LIBRARY_NAME}). Point at it with "
        f"{ENVIRONMENT_VARIABLE}=/path/to/{LIBRARY_NAME}, copy it next to the zarn package, "
        f"or build it with 'cmake -S . -B build/native && cmake --build build/native "
        f"--target zarn_engine_neon'. Tried:\n" + "\n".join(failures)
    )


def load_frames(engine_path):
    """Opens the column placement library that was built with the engine at
    `engine_path`, or raises ImportError."""
    return load_beside(engine_path, FRAMES_LIBRARY_NAME, "zarn.read_frames", "zarn_frames")


def load_rules(engine_path):
    """Opens the shared rules library that was built with the engine at
    `engine_path`, or raises ImportError."""
    return load_beside(engine_path, RULES_LIBRARY_NAME, "zarn", "zarn_rules")


def load_beside(engine_path, name, needed_by, target):
    folders = [Path(engine_path).resolve().parent] if os.sep in str(engine_path) else []
    folders += [_PACKAGE_DIR, _REPOSITORY_BUILD_DIR]
    candidates = [str(folder / name) for folder in folders if (folder / name).exists()]
    failures = []
    for candidate in candidates + [name]:
        try:
            return ctypes.CDLL(candidate)
        except OSError as error:
            failures.append(f"  {candidate}: {error}")
    raise ImportError(
        f"{needed_by} needs {name} beside the engine; build it with "
        f"'cmake --build build/native --target {target}'. Tried:\n" + "\n".join(failures)
    )
