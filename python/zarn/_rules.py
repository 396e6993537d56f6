"""The rules every surface shares, called in libzarn_rules.so: the section
names, the not-a-beatmap test and its words, the capacities of the caller arrays and the
kind of a hit object (include/zarn_rules.h)."""
import ctypes
import functools

from ._loader import load_rules

LINES_UNCOUNTED = 0xFFFFFFFFFFFFFFFF

# The kinds of a text that zarn_rules_text_kind tells apart.
TEXT_BEATMAP, TEXT_EMPTY, TEXT_NOT_TEXT, TEXT_NO_HEADER = range(4)
TEXT_KIND_PREFIX = 4096


def _declare(library):
    signatures = {
        "zarn_rules_text_kind": (ctypes.c_int, [ctypes.c_char_p, ctypes.c_uint64]),
        "zarn_rules_text_kind_words": (ctypes.c_char_p, [ctypes.c_int]),
        "zarn_rules_section_bits": (ctypes.c_uint32, [ctypes.c_char_p, ctypes.c_uint64]),
        "zarn_rules_section_name": (ctypes.c_char_p, [ctypes.c_uint32]),
        "zarn_rules_undefined_bits": (ctypes.c_uint64, [ctypes.c_uint64]),
        "zarn_rules_array_capacity": (ctypes.c_uint64, [ctypes.c_int, ctypes.c_uint64, ctypes.c_uint64]),
        "zarn_rules_object_kind": (ctypes.c_int, [ctypes.c_int32]),
        "zarn_rules_object_kind_name": (ctypes.c_char_p, [ctypes.c_int]),
    }
    for name, (restype, argtypes) in signatures.items():
        function = getattr(library, name)
        function.restype, function.argtypes = restype, argtypes
    return library


_library = None


def _rules():
    global _library
    if _library is None:
        from ._parse import library_path

        _library = _declare(load_rules(library_path))
    return _library


def text_kind(data: bytes) -> int:
    """TEXT_BEATMAP, or why `data` is not a beatmap (TEXT_EMPTY, ...)."""
    prefix = bytes(data[:TEXT_KIND_PREFIX])
    return _rules().zarn_rules_text_kind(prefix, len(data))


@functools.lru_cache(maxsize=None)
def text_kind_words(kind: int):
    """The words every surface says after "not a beatmap: " for a kind that
    is not a beatmap ("empty file", ...), None for TEXT_BEATMAP."""
    words = _rules().zarn_rules_text_kind_words(kind)
    return None if words is None else words.decode()


def section_bits(name: str) -> int:
    """The option bits of one section name, 0 for a name that is none."""
    raw = name.encode("utf-8")
    return _rules().zarn_rules_section_bits(raw, len(raw))


@functools.lru_cache(maxsize=None)
def section_names() -> tuple:
    """Every spelling of a section name, the canonical ones first."""
    names, index = [], 0
    while (name := _rules().zarn_rules_section_name(index)) is not None:
        names.append(name.decode())
        index += 1
    return tuple(names)


def undefined_bits(flags: int) -> int:
    return _rules().zarn_rules_undefined_bits(flags)


def array_capacity(number: int, length: int, lines: int = LINES_UNCOUNTED) -> int:
    return _rules().zarn_rules_array_capacity(number, length, lines)


@functools.lru_cache(maxsize=1024)
def object_kind_name(type_bits: int):
    """"circle", "slider", "spinner" or "hold" for the type bits, or None."""
    rules = _rules()
    name = rules.zarn_rules_object_kind_name(rules.zarn_rules_object_kind(type_bits))
    return None if name is None else name.decode()
