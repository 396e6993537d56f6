"""Shared helpers of the binding's tests: where the repository and the zarn
tool are, and the Python view of a Beatmap in the shape of `zarn dump`."""
import json
import math
import os
import shutil
import struct
import subprocess
from pathlib import Path

REPOSITORY = Path(__file__).resolve().parents[2]
SAMPLE = REPOSITORY / "samples" / "sample.beatmap"


def find_tool():
    """The zarn command-line tool: $ZARN_TOOL, the developer build, or PATH."""
    named = os.environ.get("ZARN_TOOL")
    if named:
        return named
    built = REPOSITORY / "build" / "native" / "tools" / "zarn"
    if built.exists():
        return str(built)
    return shutil.which("zarn")


class ToolMissing(Exception):
    pass


def dump(path, sections=None, derived=False):
    """The JSON of `zarn dump [--derived] [--sections FLAGS] PATH`, parsed."""
    tool = find_tool()
    if tool is None:
        raise ToolMissing(
            "the zarn tool is not built (build/native/tools/zarn); build it with "
            "'cmake --build build/native --target zarn' or name it with ZARN_TOOL=..."
        )
    options = ([] if sections is None else ["--sections", hex(sections)]) + (["--derived"] if derived else [])
    run = subprocess.run([tool, "dump", "--compact", *options, str(path)], capture_output=True, timeout=120)
    if run.returncode != 0:
        message = run.stderr.decode(errors="replace").strip()
        raise AssertionError(f"zarn dump {path} failed ({run.returncode}): {message}")
    return json.loads(run.stdout)


# ------------------------------------------------------------ dump's shape
def dump_real(value):
    """A float as dump's JSON writes it: NaN and the infinities as text."""
    if math.isnan(value):
        return "nan"
    if math.isinf(value):
        return "inf" if value > 0 else "-inf"
    return value


def single(value):
    """A JSON number rounded to single precision, as the engine stores x and y."""
    if isinstance(value, str):
        return {"nan": math.nan, "inf": math.inf, "-inf": -math.inf}[value]
    return struct.unpack("=f", struct.pack("=f", value))[0]


def _number(value):
    if isinstance(value, float):
        return dump_real(value)
    return value


def _record(record, fields):
    out = {}
    for name in fields:
        value = getattr(record, name)
        out[name] = value if name in ("hit_sample", "edge_sounds", "edge_sets", "kind") else _number(value)
    return out


_HIT_OBJECT_FIELDS = (
    "x", "y", "kind", "type", "hit_sound", "time", "end_time", "slider_index", "new_combo", "combo_skip", "hit_sample",
)
_SLIDER_FIELDS = (
    "first_point", "point_count", "first_segment", "segment_count", "slides", "curve_type", "length",
    "edge_sounds", "edge_sets",
)
_SEGMENT_FIELDS = ("curve_type", "degree", "has_degree", "first_point", "point_count")
_TIMING_FIELDS = ("time", "beat_length", "meter", "sample_set", "sample_index", "volume", "uninherited", "effects")


def as_dump(beatmap):
    """The Beatmap in the shape of `zarn dump` JSON (single-precision fields
    stay Python floats; compare them after `single`)."""
    out = {}
    for name, value in beatmap.settings().items():
        out[name] = _number(value)
    out["breaks"] = [_record(b, ("start_time", "end_time")) for b in beatmap.breaks]
    out["combo_colours"] = [f"0x{c:08X}" for c in beatmap.combo_colours]
    out["timing_points"] = [_record(p, _TIMING_FIELDS) for p in beatmap.timing_points]
    out["hit_objects"] = [_record(h, _HIT_OBJECT_FIELDS) for h in beatmap.hit_objects]
    out["sliders"] = [_record(s, _SLIDER_FIELDS) for s in beatmap.sliders]
    out["curve_segments"] = [_record(s, _SEGMENT_FIELDS) for s in beatmap.curve_segments]
    out["curve_points"] = [_record(p, ("x", "y")) for p in beatmap.curve_points]
    out["velocity_presets"] = [dump_real(v) for v in beatmap.velocity_presets]
    for name in ("breaks", "combo_colours", "timing_points", "hit_objects", "sliders", "curve_segments",
                 "curve_points", "velocity_presets"):
        out[name + "_count"] = getattr(beatmap, name + "_count")
    out.update(beatmap.counters())
    return out


# Settings the engine rounds to single precision; the dump prints the
# shortest digits of the float, Python holds the float's exact value.
_SINGLE_SETTINGS = ("stack_leniency", "hp_drain_rate", "circle_size", "overall_difficulty", "approach_rate")


def single_precision_fields(dumped):
    """Rounds the x and y of hit objects and curve points, and the
    single-precision settings, to single precision."""
    for name in _SINGLE_SETTINGS:
        if isinstance(dumped.get(name), float):
            dumped[name] = dump_real(single(dumped[name]))
    for name in ("hit_objects", "curve_points"):
        for record in dumped.get(name, ()):
            for axis in ("x", "y"):
                if axis in record:
                    record[axis] = single(record[axis])
    return dumped
