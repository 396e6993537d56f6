"""The map-level checks of zarn lint and zarn check (include/zarn_checks.h),
called in libzarn_map_checks.so: how many suspicious findings a parsed text
has, and the first of them in words."""
import ctypes

from ._loader import load_beside

CHECKS_LIBRARY_NAME = "libzarn_map_checks.so"
_WORDS = 512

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


def summary(text_address: int, length: int, result_address: int, flags: int):
    """(count, first finding's words or None) of the text at `text_address`
    that the engine read into the result record at `result_address`."""
    words = ctypes.create_string_buffer(_WORDS)
    count = _checks().zarn_check_map_summary(text_address, length, result_address, flags, words, _WORDS)
    return int(count), (words.value.decode("utf-8", "replace") if count else None)
