"""Calling the engine: section flags, caller arrays, the parse itself."""
from __future__ import annotations

import ctypes
import functools
import mmap
import os

from . import _abi, _rules
from ._beatmap import Beatmap
from ._files import read_text
from ._loader import load
from ._types import Defaults, PathLike, Sections

_library, engine_api, library_path = load()
_engine_parse = engine_api.parse

# The section names of the zarn tool, from the shared rules: "hit_objects",
# "hitobjects" and "Hit-Objects" are one name (case, "_", "-" and " " do
# not matter); a number may hold only the defined bits.
SECTION_FLAGS = {name: _rules.section_bits(name) for name in _rules.section_names()}


def section_flags(sections: Sections) -> int:
    """Turns a section name, a list of names or an int into option flags."""
    if isinstance(sections, bool):
        raise TypeError("sections must be a name, a list of names or the flag int")
    if isinstance(sections, int):
        if not 0 <= sections <= 0xFFFFFFFF:
            raise ValueError(f"section flags {sections:#x} do not fit 32 bits")
        undefined = _rules.undefined_bits(sections)
        if undefined:
            defined = sections & ~undefined | (_abi.PARSE_ALL_SECTIONS | _abi.PARSE_PAST_UNRECOGNISED)
            raise ValueError(
                f"section flags {sections:#x} set bits {undefined:#x} outside the defined ones ({defined:#x})"
            )
        return sections
    if isinstance(sections, str):
        sections = (sections,)
    flags = 0
    for name in sections:
        bits = _rules.section_bits(name) if isinstance(name, str) else 0
        if not bits:
            known = ", ".join(SECTION_FLAGS)
            raise ValueError(f"unknown section {name!r}; known: {known}")
        flags |= bits
    return flags


# ------------------------------------------------------------------ defaults
# A field the text does not set keeps what the record held before the parse.
# By default that is 0 for every number and an unset span (None), exactly as a
# zero-initialised zarn_result in C; `defaults=` chooses other starting values
# for the number fields and the counters.
DEFAULT_FIELDS = _abi.NUMBER_FIELDS + _abi.COUNTERS


@functools.lru_cache(maxsize=16)
def _template(defaults):
    record = _abi.zarn_result()
    for name, value in defaults:
        setattr(record, name, value)
    return bytes(record)


def template_for(defaults):
    if not defaults:
        return _template(())
    unknown = set(defaults) - set(DEFAULT_FIELDS)
    if unknown:
        raise ValueError(f"no default can be given for {', '.join(sorted(unknown))}; known: {', '.join(DEFAULT_FIELDS)}")
    return _template(tuple(sorted(defaults.items())))


_from_template = _abi.zarn_result.from_buffer_copy


# ------------------------------------------------------------------ sizing
# The capacities follow from the text length alone, by the rule of the shared
# rules (zarn_array_capacity), so no pass over the text is needed. The arrays
# are anonymous memory maps that nobody clears, so a generous bound costs
# address space only: pages the engine never writes are never touched and
# cost no memory.
def _capacity_rule(number):
    def bound(length):
        if isinstance(length, int):
            return _rules.array_capacity(number, length)
        return [_rules.array_capacity(number, int(n)) for n in length]  # one per file of a batch

    return bound


_ARRAY_NUMBERS = {name: number for number, (name, _) in enumerate(_abi.CALLER_ARRAYS)}

# Which arrays each section fills, with its capacity from the text length.
_SECTION_ARRAYS = tuple(
    (_abi.ARRAY_SECTIONS[name], ((name, _capacity_rule(number)),)) for name, number in _ARRAY_NUMBERS.items()
)

_ELEMENT_TYPES = dict(_abi.CALLER_ARRAYS)


@functools.lru_cache(maxsize=64)
def arrays_for(flags):
    """(name, bound) of every array that the sections in `flags` can fill."""
    return tuple(array for bit, arrays in _SECTION_ARRAYS if flags & bit for array in arrays)


@functools.lru_cache(maxsize=64)
def options_for(flags):
    return _abi.zarn_options(flags)


_ARMED_RECORDS_KEPT = 32


def untouched_array(element, count):
    """A ctypes array of `count` elements over fresh anonymous memory: the
    kernel hands out a page only when the engine first writes to it."""
    region = mmap.mmap(-1, max(ctypes.sizeof(element) * count, 1), flags=mmap.MAP_PRIVATE | mmap.MAP_ANONYMOUS)
    return (element * count).from_buffer(region)  # keeps the map alive


# Texts up to this length parse into the reused scratch arrays and their
# records are copied out; longer ones get arrays of their own, handed to the
# Beatmap without a copy. So the cache never holds more than a text of this
# length needs, and a large map costs its text plus the records it holds.
SCRATCH_TEXT_BYTES = 1 << 20


class _Scratch:
    """Caller arrays that outlive one parse. The engine writes into them; the
    elements it reports are then copied into exact-size arrays owned by the
    Beatmap, so the scratch can serve the next parse at once.

    `armed` caches, per starting record and flags, the bytes of a result
    record whose pointers and capacities already name these arrays."""

    __slots__ = ("arrays", "armed")

    def __init__(self):
        self.arrays = {}
        self.armed = {}

    def arm(self, template, flags, text_length):
        wanted = arrays_for(flags)
        for name, bound in wanted:
            capacity = bound(text_length)
            array = self.arrays.get(name)
            if array is None or len(array) < capacity:
                previous = len(array) if array is not None else 0
                self.arrays[name] = untouched_array(_ELEMENT_TYPES[name], max(capacity, 2 * previous))
                self.armed.clear()
        key = (template, flags)
        armed = self.armed.get(key)
        if armed is None:
            if len(self.armed) >= _ARMED_RECORDS_KEPT:
                self.armed.clear()
            record = _from_template(template)
            for name, _ in wanted:
                array = self.arrays[name]
                setattr(record, name, array)
                setattr(record, name + "_count", len(array))
            armed = self.armed[key] = bytes(record)
        return armed, wanted


# Idle scratch sets. list.pop and list.append are atomic, so concurrent
# parses in several threads each take their own set.
_idle_scratch = []


def _as_bytes(data):
    if isinstance(data, bytes):
        return data
    if isinstance(data, (bytearray, memoryview)):
        # A copy: the spans must keep pointing at the bytes that were parsed,
        # whatever the caller does with a mutable buffer afterwards.
        return bytes(data)
    if isinstance(data, str):
        raise TypeError("zarn.parse takes bytes, not str: pass text.encode('utf-8') or use zarn.parse_file(path)")
    raise TypeError(f"zarn.parse takes bytes, bytearray or memoryview, not {type(data).__name__}")


def parse(data: bytes | bytearray | memoryview, sections: Sections = "all",
          defaults: Defaults | None = None) -> Beatmap:
    """Parses one document (bytes, bytearray or memoryview) and returns a Beatmap.

    `sections` is a section name, a list of names ("general", "editor",
    "metadata", "difficulty", "events", "timing_points", "colours",
    "hit_objects", "past_unrecognised", "all") or the raw flag int.
    `defaults` maps number fields (and counters) to the value they keep when
    the text does not set them; every other field starts at 0.
    Bad content never raises: rejected values and lines are counted in
    `dropped_records`.
    """
    text = _as_bytes(data)
    flags = section_flags(sections)
    template = template_for(defaults)
    if len(text) > SCRATCH_TEXT_BYTES:
        return _parse_in_place(text, flags, template)
    try:
        scratch = _idle_scratch.pop()
    except IndexError:
        scratch = _Scratch()
    try:
        armed, wanted = scratch.arm(template, flags, len(text))
        result = _from_template(armed)
        _engine_parse(text, len(text), result, options_for(flags))
        kept = _keep_written(result, wanted, scratch.arrays)
    finally:
        _idle_scratch.append(scratch)
    return Beatmap(result, text, kept, flags)


def _keep_written(result, wanted, scratch_arrays):
    """Copies the elements the engine wrote out of the scratch arrays.

    The result record still points at the scratch; the Beatmap points it at
    the copies when the record itself is asked for."""
    kept = {}
    for name, _ in wanted:
        count = getattr(result, name + "_count")
        if count:
            kept[name] = (_ELEMENT_TYPES[name] * count).from_buffer_copy(scratch_arrays[name])
    return kept


def _parse_in_place(text, flags, template):
    """Parses into arrays made for this text alone; the Beatmap keeps views
    of exactly the elements written, over the same memory."""
    result = _from_template(template)
    arrays = {}
    for name, bound in arrays_for(flags):
        array = untouched_array(_ELEMENT_TYPES[name], bound(len(text)))
        setattr(result, name, array)
        setattr(result, name + "_count", len(array))
        arrays[name] = array
    _engine_parse(text, len(text), result, options_for(flags))
    kept = {}
    for name, array in arrays.items():
        count = getattr(result, name + "_count")
        if count:
            kept[name] = (_ELEMENT_TYPES[name] * count).from_buffer(array)
    return Beatmap(result, text, kept, flags)


def parse_file(path: PathLike, sections: Sections = "all", defaults: Defaults | None = None,
               max_size: int | None = None) -> Beatmap:
    """Reads a regular file and parses it. A missing file raises
    FileNotFoundError (any OSError of opening it); a pipe, a device, a file
    longer than `max_size` bytes (default zarn.MAX_SIZE, 1 GiB) or one that
    grew while it was read raises zarn.UnreadableFile."""
    return parse(read_text(os.fspath(path), max_size), sections, defaults)
