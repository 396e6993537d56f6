"""numpy structured dtypes over the engine's element records.

Each dtype names the bytes of one element record of include/zarn.h at their
own offsets, so an array of records is read in place. Padding is left out;
a span's two words read as `<name>_length` and `<name>_offset`, both signed
64-bit integers like the counts: the engine
stores the address of the text there, which `to_offsets` turns into a byte
offset into the text (-1 when the span was not set).
"""
import ctypes

import numpy as np

from . import _abi

_SCALARS = {
    ctypes.c_float: "<f4",
    ctypes.c_double: "<f8",
    ctypes.c_int32: "<i4",
    ctypes.c_int64: "<i8",
    ctypes.c_uint8: "u1",
    ctypes.c_uint32: "<u4",
    # Counts and span lengths: signed, so that they mix with the other
    # integers (a difference of counts, an offset plus a length) without
    # wrapping around or turning into floats. No count comes near 2**63.
    ctypes.c_uint64: "<i8",
}


def record_dtype(record):
    names, formats, offsets = [], [], []
    for name, kind in record._fields_:
        if name.startswith("padding") or name == "reserved":
            continue
        offset = getattr(record, name).offset
        if kind is _abi.zarn_span:
            names += [name + "_length", name + "_offset"]
            formats += ["<i8", "<i8"]
            offsets += [offset + _abi.zarn_span.length.offset, offset + _abi.zarn_span.data.offset]
        elif kind in _SCALARS:
            names.append(name)
            formats.append(_SCALARS[kind])
            offsets.append(offset)
        # Pointers to the caller arrays are not values.
    return np.dtype({"names": names, "formats": formats, "offsets": offsets, "itemsize": ctypes.sizeof(record)})


RESULT = record_dtype(_abi.zarn_result)

# Element dtype of every caller array, by the array's name.
ELEMENTS = {
    name: np.dtype(_SCALARS[element]) if element in _SCALARS else record_dtype(element)
    for name, element in _abi.CALLER_ARRAYS
}

# The span fields of each record array.
SPANS = {
    name: tuple(field for field, kind in element._fields_ if kind is _abi.zarn_span)
    for name, element in _abi.CALLER_ARRAYS
    if hasattr(element, "_fields_")
}


def to_offsets(records, span, base):
    """Rewrites the address word of `span` in `records` (a structured array)
    as the byte offset from `base` (an int or one per record), -1 when unset."""
    address = records[span + "_offset"]
    unset = address == 0
    address -= base
    address[unset] = -1


def _plain(name):
    return name.replace("_", "").replace("-", "").replace(" ", "").lower()


# The arrays by their plain names, and the section spellings of the one
# array that a section name does not spell out: "colours" is combo_colours.
_ARRAYS_BY_PLAIN_NAME = {_plain(name): name for name in ELEMENTS}
_ARRAYS_BY_PLAIN_NAME.update(colours="combo_colours", colors="combo_colours", combocolors="combo_colours")


def array_name(name):
    """The caller array a name means: its own name, or the name of its
    section, with case, "_" and "-" free as in `sections=`."""
    try:
        return _ARRAYS_BY_PLAIN_NAME[_plain(name)]
    except (KeyError, AttributeError):
        raise ValueError(f"no record array {name!r}; known: {', '.join(ELEMENTS)}") from None
