"""The parsed beatmap: the engine's result record behind Python attributes.

A Beatmap keeps the result record, the text its spans point into, and one
exact-size ctypes array per caller array. Nothing is turned into Python
objects until it is asked for: settings are read from the record on access,
and each list of records is built once, on its first access, straight from
the array bytes.
"""
from __future__ import annotations

import ctypes
import struct
import threading
from typing import TYPE_CHECKING

from . import _abi
from ._records import Break, CurvePoint, CurveSegment, HitObject, Slider, TimingPoint
from ._records import _text as _decode

if TYPE_CHECKING:
    from ._play import Derived

# Held while a numpy view is made, so that it is made once.
_views_lock = threading.Lock()

# Element layouts for struct.iter_unpack, from the generated description.
_BREAK = struct.Struct(_abi.STRUCT_FORMATS[_abi.zarn_break])
_TIMING_POINT = struct.Struct(_abi.STRUCT_FORMATS[_abi.zarn_timing_point])
_HIT_OBJECT = struct.Struct(_abi.STRUCT_FORMATS[_abi.zarn_hit_object])
_SLIDER = struct.Struct(_abi.STRUCT_FORMATS[_abi.zarn_slider])
_CURVE_SEGMENT = struct.Struct(_abi.STRUCT_FORMATS[_abi.zarn_curve_segment])
_CURVE_POINT = struct.Struct(_abi.STRUCT_FORMATS[_abi.zarn_curve_point])


class Arrays:
    """The caller arrays after a parse, as ctypes arrays of exactly the
    number of elements the engine wrote (element records of zarn.h)."""

    def __init__(self, kept):
        self.__dict__.update(kept)

    def __repr__(self):
        sizes = ", ".join(f"{name}={len(getattr(self, name))}" for name, _ in _abi.CALLER_ARRAYS)
        return f"Arrays({sizes})"


# An array the parse did not fill reads as an empty array of its element.
for _name, _element in _abi.CALLER_ARRAYS:
    setattr(Arrays, _name, (_element * 0)())


class Beatmap:
    """One parsed document. See the package documentation for the fields."""

    __slots__ = ("_result", "_text", "_base", "_arrays", "_lists", "_record_ready", "_views", "_derived", "flags")

    def __init__(self, result, text, kept, flags):
        self._result = result
        self._text = text
        self._base = None
        self._arrays = Arrays(kept)
        self._lists = {}
        self._record_ready = False
        self._views = {}  # numpy views made so far, by array name
        self._derived = None
        self.flags = flags

    # -- numpy, pickling, copies ---------------------------------------------
    def numpy(self, name):
        """The records of one caller array as a read-only numpy structured
        array. Spans read as `<span>_offset` (bytes into `text`, -1 when not
        set) and `<span>_length`; padding is left out. `name` is one of
        "hit_objects", "sliders", "curve_points", "curve_segments",
        "timing_points", "breaks", "combo_colours", "velocity_presets", spelt
        as the section names of `sections=` may be ("hitobjects",
        "colours"). An array without spans is viewed over the Beatmap's own
        memory; one with spans (hit objects, sliders) is copied once, with
        its span words as offsets, so that the engine's records keep their
        addresses. Every call, in any thread, returns the same array."""
        from . import _dtypes

        name = _dtypes.array_name(name)
        view = self._views.get(name)
        if view is None:
            with _views_lock:  # made once, whatever the threads
                view = self._views.get(name)
                if view is None:
                    view = self._views[name] = self._make_view(name)
        return view

    def _make_view(self, name):
        import numpy as np

        from . import _dtypes

        array = getattr(self._arrays, name)
        dtype = _dtypes.ELEMENTS[name]
        if not len(array):
            records = np.empty(0, dtype)
        elif _dtypes.SPANS.get(name):
            # Offsets rather than addresses, so that the view means the same
            # wherever the text lies; in an array of its own, since the
            # records go on naming the text for the lists, copies, pickles
            # and span_bytes.
            records = np.frombuffer(array, dtype=dtype).copy()
            for span in _dtypes.SPANS[name]:
                _dtypes.to_offsets(records, span, self._text_address())
        else:
            records = np.frombuffer(array, dtype=dtype)
        records.flags.writeable = False
        return records

    def copy(self):
        """A Beatmap with its own copies of the result record and the record
        arrays (exactly as long as their counts), sharing only the text."""
        kept = {name: type(array).from_buffer_copy(array) for name, array in vars(self._arrays).items()}
        return Beatmap(_abi.zarn_result.from_buffer_copy(self._result), self._text, kept, self.flags)

    def __reduce__(self):
        # The text and the records travel together; the spans are moved to
        # wherever the text lands on the other side.
        arrays = {name: bytes(array) for name, array in vars(self._arrays).items()}
        state = (self._text, self.flags, bytes(self._result), arrays, self._text_address())
        return (_restore, state)

    @property
    def is_beatmap(self):
        """Whether the text is a beatmap: not empty, not binary, and its first
        line holds the format header (the test of `zarn check`)."""
        from ._kind import is_beatmap

        return is_beatmap(self._text)

    @property
    def not_beatmap_reason(self):
        """Why the text is not a beatmap ("empty file", "not text (binary
        data)", "no format header in the first line"), None when it is one."""
        from ._kind import not_beatmap_reason

        return not_beatmap_reason(self._text)

    # -- the raw views -----------------------------------------------------
    @property
    def result(self):
        """The zarn_result record; its arrays point at `arrays`, its spans into `text`."""
        if not self._record_ready:
            # The engine wrote the record with the parse's scratch arrays;
            # from now on it names the Beatmap's own copies.
            for name, _ in _abi.CALLER_ARRAYS:
                setattr(self._result, name, self._arrays.__dict__.get(name))
            self._record_ready = True
        return self._result

    @property
    def arrays(self):
        return self._arrays

    @property
    def text(self):
        """The document bytes that every span points into."""
        return self._text

    def _text_address(self):
        if self._base is None:
            self._base = ctypes.cast(self._text, ctypes.c_void_p).value or 0
        return self._base

    def span_bytes(self, span):
        """The bytes a zarn_span names, or None when it was not set."""
        if not span.data:
            return None
        start = span.data - self._text_address()
        return self._text[start : start + span.length]

    def settings(self):
        """Every setting of the key/value sections and [Events] as a dict."""
        values = {name: getattr(self, name) for name in _abi.NUMBER_FIELDS}
        values.update((name, getattr(self, name)) for name in _abi.SPAN_FIELDS)
        return values

    def derived(self) -> Derived:
        """The map as played (docs/derived.md), derived on the first call
        by libzarn_play.so: a zarn.Derived with numpy structured arrays
        `objects` (one per hit object), `path_points`, `events`,
        `timing_states` and the map's `summary`."""
        if self._derived is None:
            from ._play import Derived

            with _views_lock:
                if self._derived is None:
                    self._derived = Derived(self.result)
        return self._derived

    def position_at(self, index: int, time: float) -> tuple[float, float] | None:
        """(x, y) where hit object `index` is at `time` (a slider's ball),
        or None when the object or its path is not there."""
        return self.derived().position_at(index, time)

    def counters(self):
        return {name: getattr(self._result, name) for name in _abi.COUNTERS}

    # -- record lists, built on first access ------------------------------
    def _cached(self, name, build):
        value = self._lists.get(name)
        if value is None:
            value = build()
            self._lists[name] = value
        return value

    @property
    def breaks(self):
        return self._cached("breaks", lambda: [Break(*v) for v in _BREAK.iter_unpack(self._arrays.breaks)])

    @property
    def combo_colours(self):
        """Colours as 0x00RRGGBB words."""
        return self._cached("combo_colours", lambda: list(self._arrays.combo_colours))

    @property
    def velocity_presets(self):
        return self._cached("velocity_presets", lambda: list(self._arrays.velocity_presets))

    @property
    def timing_points(self):
        return self._cached("timing_points", self._build_timing_points)

    @property
    def curve_points(self):
        return self._cached("curve_points", lambda: [CurvePoint(*v) for v in _CURVE_POINT.iter_unpack(self._arrays.curve_points)])

    @property
    def curve_segments(self):
        return self._cached("curve_segments", self._build_curve_segments)

    @property
    def sliders(self):
        return self._cached("sliders", self._build_sliders)

    @property
    def hit_objects(self):
        return self._cached("hit_objects", self._build_hit_objects)

    def _build_timing_points(self):
        return [
            TimingPoint(time, beat, meter, sample_set, sample_index, volume, bool(uninherited), effects)
            for time, beat, meter, sample_set, sample_index, volume, uninherited, effects in _TIMING_POINT.iter_unpack(
                self._arrays.timing_points
            )
        ]

    def _build_curve_segments(self):
        return [
            CurveSegment(chr(letter), degree, bool(has_degree), first_point, point_count)
            for letter, degree, has_degree, first_point, point_count in _CURVE_SEGMENT.iter_unpack(
                self._arrays.curve_segments
            )
        ]

    def _build_sliders(self):
        text = self._text
        base = self._text_address()
        points = self.curve_points
        segments = self.curve_segments
        sliders = []
        for (
            first_point,
            point_count,
            first_segment,
            segment_count,
            slides,
            letter,
            length,
            sounds_length,
            sounds_address,
            sets_length,
            sets_address,
        ) in _SLIDER.iter_unpack(self._arrays.sliders):
            own_points = points[first_point : first_point + point_count]
            own_segments = segments[first_segment : first_segment + segment_count]
            for segment in own_segments:
                segment.points = own_points[segment.first_point : segment.first_point + segment.point_count]
            sliders.append(
                Slider(
                    first_point,
                    point_count,
                    first_segment,
                    segment_count,
                    slides,
                    chr(letter),
                    length,
                    text[sounds_address - base : sounds_address - base + sounds_length]
                    if sounds_address
                    else None,
                    text[sets_address - base : sets_address - base + sets_length] if sets_address else None,
                    own_points,
                    own_segments,
                )
            )
        return sliders

    def _build_hit_objects(self):
        text = self._text
        base = self._text_address()
        sliders = self.sliders if len(self._arrays.sliders) else ()
        slider_total = len(sliders)
        # An address of 0 is a span the engine did not set: no hit sample.
        return [
            HitObject(
                x,
                y,
                type_bits,
                hit_sound,
                time,
                end_time,
                slider_index,
                new_combo == 1,
                combo_skip,
                text[address - base : address - base + length] if address else None,
                sliders[slider_index] if 0 <= slider_index < slider_total else None,
            )
            for (
                x,
                y,
                type_bits,
                hit_sound,
                time,
                end_time,
                slider_index,
                new_combo,
                combo_skip,
                length,
                address,
            ) in _HIT_OBJECT.iter_unpack(self._arrays.hit_objects)
        ]

    def __repr__(self):
        r = self._result
        return (
            f"<zarn.Beatmap v{r.format_version} {_decode(self.span_bytes(r.title))!r}: "
            f"{r.hit_objects_count} hit objects, {r.timing_points_count} timing points, "
            f"{r.dropped_records} dropped>"
        )


def _restore(text, flags, record, arrays, old_base, offset_arrays=()):
    """Unpickles a Beatmap: its records, with the spans moved to the new text.
    `offset_arrays` names the arrays whose span words a pickle of release
    2.0.0 carried as offsets into the text (-1: not set)."""
    elements = dict(_abi.CALLER_ARRAYS)
    kept = {}
    for name, raw in arrays.items():
        element = elements[name]
        kept[name] = (element * (len(raw) // ctypes.sizeof(element))).from_buffer_copy(raw)
    beatmap = Beatmap(_abi.zarn_result.from_buffer_copy(record), text, kept, flags)
    new_base = beatmap._text_address()
    delta = new_base - old_base
    if delta:
        for name in _abi.SPAN_FIELDS:
            span = getattr(beatmap._result, name)  # shares the record's memory
            if span.data:
                span.data += delta
    for name, spans in _abi.ELEMENT_SPAN_FIELDS.items():
        if name in kept:
            if name in offset_arrays:
                _offsets_to_addresses(kept[name], spans, new_base)
            elif delta:
                _move_spans(kept[name], spans, delta)
    return beatmap


def _move_spans(array, spans, delta):
    """Adds `delta` to every set address word of `spans` in `array`."""
    records = _numpy_records(array)
    if records is None:  # no numpy: one record at a time
        for record in array:
            for name in spans:
                span = getattr(record, name)
                if span.data:
                    span.data += delta
        return
    for name in spans:
        address = records[name + "_offset"]
        address[address != 0] += delta


def _offsets_to_addresses(array, spans, base):
    """Turns offset words (-1: not set) back into addresses (0: not set)."""
    records = _numpy_records(array)
    if records is None:
        for record in array:
            for name in spans:
                span = getattr(record, name)
                offset = span.data or 0
                span.data = None if offset == 0xFFFFFFFFFFFFFFFF else base + offset
        return
    for name in spans:
        word = records[name + "_offset"]
        unset = word == -1
        word += base
        word[unset] = 0


def _numpy_records(array):
    """The records of a ctypes array as a writable numpy view, None without numpy."""
    try:
        import numpy as np

        from . import _dtypes
    except ImportError:
        return None
    element = type(array)._type_
    name = next(name for name, kind in _abi.CALLER_ARRAYS if kind is element)
    return np.frombuffer(array, dtype=_dtypes.ELEMENTS[name])


def _number_property(name):
    return property(lambda self: getattr(self._result, name))


def _bool_property(name):
    return property(lambda self: bool(getattr(self._result, name)))


def _text_property(name):
    def get(self):
        span = getattr(self._result, name)
        return _decode(self.span_bytes(span))

    return property(get, doc=f"{name} as text (UTF-8, errors replaced), None when not set")


def _bytes_property(name):
    return property(lambda self: self.span_bytes(getattr(self._result, name)), doc=f"{name} as raw bytes")


def _install_fields():
    for name in _abi.NUMBER_FIELDS:
        maker = _bool_property if name in _abi.BOOL_FIELDS else _number_property
        setattr(Beatmap, name, maker(name))
    for name in _abi.SPAN_FIELDS:
        setattr(Beatmap, name, _text_property(name))
        setattr(Beatmap, name + "_bytes", _bytes_property(name))
    for name, _ in _abi.CALLER_ARRAYS:
        setattr(Beatmap, name + "_count", _number_property(name + "_count"))
    for name in _abi.COUNTERS:
        setattr(Beatmap, name, _number_property(name))


_install_fields()
