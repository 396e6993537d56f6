"""The calls of libzarn_frames.so (python/native/), declared for ctypes:
the reading of a batch's files, its parse (with the derivation and the map
checks of each text) and the placement of records into columns; and the
records those calls take."""
import ctypes

import numpy as np

from .. import _abi, _frames_abi
from .._loader import load_frames
from .._parse import engine_api, library_path


# The records of python/native/frames.h, generated from it.
ArrayTable, After, Placement = _frames_abi.zarn_frames_array, _frames_abi.zarn_frames_after, _frames_abi.zarn_frames_column
CheckFunction = _frames_abi.zarn_frames_check_fn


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


parse_texts = declare("zarn_frames_parse", _u64, _address, _abi.zarn_options, _address, _address, _address,
                       _address, _u64, _u64, _address, ctypes.POINTER(ArrayTable), _u64, ctypes.POINTER(After))
API_ADDRESS = ctypes.addressof(engine_api)

array_capacities = declare("zarn_frames_capacities", _u64, _u64, _address, _u64, _address)


def capacities(number, lengths, out=True):
    """The capacities of caller array `number` for texts of `lengths` bytes
    (by the shared rule, zarn_rules.h), as uint64, and their sum; without
    `out` only the sum."""
    lengths = np.ascontiguousarray(lengths, dtype=np.uint64)
    values = np.empty(len(lengths), np.uint64) if out else None
    total = array_capacities(number, lengths.ctypes.data, len(lengths), values.ctypes.data if out else None)
    return values, total


place_records = declare("zarn_frames_place", None, _address, ctypes.c_size_t, _address, ctypes.c_size_t,
                         ctypes.POINTER(Placement), ctypes.c_size_t)

slider_runs = declare("zarn_frames_slider_runs", ctypes.c_size_t, _address, ctypes.c_size_t, _address, ctypes.c_size_t,
                      ctypes.c_size_t, _address, ctypes.c_size_t, _address, _address, _address, _address, _address,
                      _address)

# How each kind of column is placed (the kinds of frames.h); a copied value
# keeps its width, a letter is a copied byte.
COPY_KINDS = {1: _frames_abi.COPY1, 4: _frames_abi.COPY4, 8: _frames_abi.COPY8}
PLACEMENT_KINDS = {"flag": _frames_abi.FLAG, "letter": _frames_abi.COPY1, "offset": _frames_abi.OFFSET,
                   "row": _frames_abi.ROW, "slider_row": _frames_abi.OPTIONAL_ROW, "map": _frames_abi.MAP,
                   "slider": _frames_abi.MAP4}


def pointer_at(pointer_type, address):
    """A ctypes pointer field's value for an address (None or 0: NULL)."""
    return ctypes.cast(address or 0, pointer_type)
