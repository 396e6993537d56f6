"""The map-level checks of zarn lint and zarn check (include/zarn_checks.h),
in libzarn_map_checks.so: how many suspicious findings a parsed text has,
and the first of them in words. zarn.read_frames hands the entry point to
its batch parser, which checks every text right after its parse."""
import ctypes

from ._loader import load_beside

CHECKS_LIBRARY_NAME = "libzarn_map_checks.so"
# The room for the words of the first finding of a map.
WORDS = 512

_library = None


def _checks():
    global _library
    if _library is None:
        from ._parse import library_path

        library = load_beside(library_path, CHECKS_LIBRARY_NAME, "zarn.read_frames", "zarn_map_checks")
        summary = library.zarn_check_map_summary
        summary.restype = ctypes.c_uint64
        summary.argtypes = [ctypes.c_void_p, ctypes.c_uint64, ctypes.c_void_p, ctypes.c_uint32, ctypes.c_char_p,
                            ctypes.c_size_t]
        _library = library
    return _library


def summary_address() -> int:
    """The address of zarn_check_map_summary, for the batch parser."""
    return ctypes.cast(_checks().zarn_check_map_summary, ctypes.c_void_p).value


def words(slot) -> str:
    """The words of a finding in `slot` (bytes, NUL-terminated)."""
    raw = bytes(slot)
    return raw[: raw.find(b"\0") if b"\0" in raw else len(raw)].decode("utf-8", "replace")
