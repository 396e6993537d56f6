"""Python records for the engine's element arrays.

Each record mirrors one element record of the engine, with bytes turned into
Python values: flags as bool, curve letters as one-character strings, spans as
raw bytes (`hit_sample_bytes`) and, decoded on access, as text (`hit_sample`,
UTF-8 with errors replaced). A span the engine left unset (a null pointer)
reads None in both forms.
"""
from dataclasses import dataclass, field
from typing import List, Optional

KIND_CIRCLE = "circle"
KIND_SLIDER = "slider"
KIND_SPINNER = "spinner"
KIND_HOLD = "hold"

# The kind is the first of these type bits that is set.
_KIND_BITS = ((1, KIND_CIRCLE), (2, KIND_SLIDER), (8, KIND_SPINNER), (128, KIND_HOLD))


def _text(raw: Optional[bytes]) -> Optional[str]:
    return None if raw is None else raw.decode("utf-8", "replace")


def kind_of_type(type_bits: int) -> Optional[str]:
    for bit, kind in _KIND_BITS:
        if type_bits & bit:
            return kind
    return None


@dataclass(slots=True)
class Break:
    start_time: float
    end_time: float


@dataclass(slots=True)
class TimingPoint:
    time: float
    beat_length: float
    meter: int
    sample_set: int
    sample_index: int
    volume: int
    uninherited: bool
    effects: int

    @property
    def bpm(self):
        """The tempo this point sets, 60000 / beat_length, or None when it
        sets none: an inherited point (its beat length is a velocity), or an
        uninherited one whose beat length is not positive. `uninherited` is
        true by default, so an old-format line "time,beat_length" with a
        negative beat length is such a point."""
        if self.uninherited and self.beat_length > 0:
            return 60000 / self.beat_length
        return None


@dataclass(slots=True)
class CurvePoint:
    x: float
    y: float


@dataclass(slots=True)
class CurveSegment:
    curve_type: str
    degree: int
    has_degree: bool
    first_point: int  # among the slider's points, not an index into curve_points
    point_count: int
    points: List[CurvePoint] = field(default_factory=list, repr=False)


@dataclass(slots=True)
class Slider:
    first_point: int
    point_count: int
    first_segment: int
    segment_count: int
    slides: int
    curve_type: str
    length: float
    edge_sounds_bytes: Optional[bytes]
    edge_sets_bytes: Optional[bytes]
    points: List[CurvePoint] = field(default_factory=list)
    segments: List[CurveSegment] = field(default_factory=list)

    @property
    def edge_sounds(self) -> Optional[str]:
        return _text(self.edge_sounds_bytes)

    @property
    def edge_sets(self) -> Optional[str]:
        return _text(self.edge_sets_bytes)


@dataclass(slots=True)
class HitObject:
    x: float
    y: float
    type: int
    hit_sound: int
    time: float
    end_time: float
    slider_index: int
    new_combo: bool
    combo_skip: int
    hit_sample_bytes: Optional[bytes]
    slider: Optional[Slider] = None

    @property
    def hit_sample(self) -> Optional[str]:
        return _text(self.hit_sample_bytes)

    @property
    def kind(self) -> Optional[str]:
        """"circle", "slider", "spinner" or "hold"."""
        return kind_of_type(self.type)
