"""The parsed beatmap: the engine's result record behind Python attributes.

A Beatmap keeps the result record, the text its spans point into, and one
exact-size ctypes array per caller array. Nothing is turned into Python
objects until it is asked for: settings are read from the record on access,
and each list of records is built once, on its first access, straight from
the array bytes.
"""
import ctypes
import struct

from . import _abi
from ._records import Break, CurvePoint, CurveSegment, HitObject, Slider, TimingPoint
from ._records import _text as _decode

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

    __slots__ = ("_result", "_text", "_base", "_arrays", "_lists", "_record_ready", "_offset_arrays", "flags")

    def __init__(self, result, text, kept, flags):
        self._result = result
        self._text = text
        self._base = None
        self._arrays = Arrays(kept)
        self._lists = {}
        self._record_ready = False
        self._offset_arrays = set()  # arrays whose span words hold text offsets
        self.flags = flags

    # -- numpy, pickling, copies ---------------------------------------------
    def numpy(self, name):
        """The records of one caller array as a read-only numpy structured
        array over the Beatmap's own memory, without a copy. Spans read as
        `<span>_offset` (bytes into `text`, -1 when not set) and
        `<span>_length`; padding is left out. `name` is one of "hit_objects",
        "sliders", "curve_points", "curve_segments", "timing_points",
        "breaks", "combo_colours", "velocity_presets"."""
        import numpy as np

        from . import _dtypes

        if name not in _dtypes.ELEMENTS:
            raise ValueError(f"no record array {name!r}; known: {', '.join(_dtypes.ELEMENTS)}")
        array = getattr(self._arrays, name)
        dtype = _dtypes.ELEMENTS[name]
        if not len(array):
            empty = np.empty(0, dtype)
            empty.flags.writeable = False
            return empty
        records = np.frombuffer(array, dtype=dtype)
        if name not in self._offset_arrays and _dtypes.SPANS.get(name):
            # Once, in place: the view must not depend on where the text
            # lies, so that it means the same after a pickle or a copy.
            for span in _dtypes.SPANS[name]:
                _dtypes.to_offsets(records, span, self._text_address())
            self._offset_arrays.add(name)
        records.flags.writeable = False
        return records

    def copy(self):
        """A Beatmap with its own copies of the result record and the record
        arrays (exactly as long as their counts), sharing only the text."""
        kept = {name: type(array).from_buffer_copy(array) for name, array in vars(self._arrays).items()}
        twin = Beatmap(_abi.zarn_result.from_buffer_copy(self._result), self._text, kept, self.flags)
        twin._offset_arrays = set(self._offset_arrays)
        return twin

    def __reduce__(self):
        # The text and the records travel together; the spans are moved to
        # wherever the text lands on the other side.
        arrays = {name: bytes(array) for name, array in vars(self._arrays).items()}
        state = (self._text, self.flags, bytes(self._result), arrays, self._text_address(), tuple(self._offset_arrays))
        return (_restore, state)

    def _span_frame(self, name):
        """(base, unset word) of the span words of one array."""
        if name in self._offset_arrays:
            return 0, 0xFFFFFFFFFFFFFFFF
        return self._text_address(), 0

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
        base, unset = self._span_frame("sliders")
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
                    if sounds_address != unset
                    else None,
                    text[sets_address - base : sets_address - base + sets_length] if sets_address != unset else None,
                    own_points,
                    own_segments,
                )
            )
        return sliders

    def _build_hit_objects(self):
        text = self._text
        base, unset = self._span_frame("hit_objects")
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
                text[address - base : address - base + length] if address != unset else None,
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


def _restore(text, flags, record, arrays, old_base, offset_arrays):
    """Unpickles a Beatmap: its records, with the spans moved to the new text."""
    elements = dict(_abi.CALLER_ARRAYS)
    kept = {}
    for name, raw in arrays.items():
        element = elements[name]
        kept[name] = (element * (len(raw) // ctypes.sizeof(element))).from_buffer_copy(raw)
    beatmap = Beatmap(_abi.zarn_result.from_buffer_copy(record), text, kept, flags)
    beatmap._offset_arrays = set(offset_arrays)
    delta = beatmap._text_address() - old_base
    if delta:
        for name in _abi.SPAN_FIELDS:
            span = getattr(beatmap._result, name)  # shares the record's memory
            if span.data:
                span.data += delta
        for name, spans in (("hit_objects", ("hit_sample",)), ("sliders", ("edge_sounds", "edge_sets"))):
            if name in kept and name not in beatmap._offset_arrays:
                _move_spans(kept[name], spans, delta)
    return beatmap


def _move_spans(array, spans, delta):
    try:
        from . import _dtypes
    except ImportError:  # no numpy: one record at a time
        for record in array:
            for name in spans:
                span = getattr(record, name)
                if span.data:
                    span.data += delta
        return
    import numpy as np

    records = np.frombuffer(array, dtype=_dtypes.ELEMENTS[_name_of(array)])
    for name in spans:
        address = records[name + "_offset"]
        address[address != 0] += delta


def _name_of(array):
    element = type(array)._type_
    return next(name for name, kind in _abi.CALLER_ARRAYS if kind is element)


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
