"""The calls of libzarn_frames.so (python/native/), declared for ctypes:
the reading of a batch's files, its parse (with the derivation and the map
checks of each text) and the placement of records into columns; and the
records those calls take."""
import ctypes

from .. import _abi
from .._loader import load_frames
from .._parse import engine_api, library_path


class ArrayTable(ctypes.Structure):
    """One caller array as the batch parser of libzarn_frames.so takes it."""

    _fields_ = [("base", ctypes.c_void_p), ("size", ctypes.c_uint64), ("used", ctypes.c_uint64),
                ("element_size", ctypes.c_uint64), ("capacities", ctypes.c_void_p), ("slot", ctypes.c_uint64)]


library = load_frames(library_path)


def declare(name, restype, *argtypes):
    function = getattr(library, name)
    function.restype, function.argtypes = restype, list(argtypes)
    return function


NAMES = ctypes.POINTER(ctypes.c_char_p)
_u64, _address = ctypes.c_uint64, ctypes.c_void_p
file_sizes = declare("zarn_frames_sizes", None, NAMES, _u64, _u64, _address)
read_files = declare("zarn_frames_read", _u64, NAMES, _address, _u64, _u64, _u64, _address, _u64,
                      ctypes.POINTER(_u64), _address, _address, _address)


class After(ctypes.Structure):
    """What the batch parser of libzarn_frames.so does to each text after
    its parse: the derivation into the derived arenas (with `play`, the API
    record of libzarn_play.so) and the map checks (with `check`)."""

    _fields_ = [("play", ctypes.c_void_p), ("timing_states", ArrayTable), ("objects", ArrayTable),
                ("path_points", ArrayTable), ("events", ArrayTable), ("summaries", ctypes.c_void_p),
                ("check", ctypes.c_void_p), ("suspicious", ctypes.c_void_p), ("first_words", ctypes.c_void_p),
                ("words_capacity", ctypes.c_uint64), ("needed", ctypes.c_uint64 * 4)]


parse_texts = declare("zarn_frames_parse", _u64, _address, _abi.zarn_options, _address, _address, _address,
                       _address, _u64, _u64, _address, ctypes.POINTER(ArrayTable), _u64, ctypes.POINTER(After))
API_ADDRESS = ctypes.addressof(engine_api)


class Placement(ctypes.Structure):
    """One column as the placement of libzarn_frames.so takes it."""

    _fields_ = [("out", ctypes.c_void_p), ("kind", ctypes.c_uint32), ("field", ctypes.c_uint32),
                ("per_file", ctypes.c_void_p)]


place_records = declare("zarn_frames_place", None, _address, ctypes.c_size_t, _address, ctypes.c_size_t,
                         ctypes.POINTER(Placement), ctypes.c_size_t)

# How each kind of column is placed; a copied value keeps its width.
COPY_KINDS = {1: 0, 4: 1, 8: 2}
PLACEMENT_KINDS = {"flag": 3, "letter": 0, "offset": 5, "row": 6, "slider_row": 7, "map": 8, "slider": 9}
