"""The ctypes records against the C headers (the engine's, the derived
values', the map checks' and the frames helper's): same fields, same order,
same widths, same offsets, same constants."""
import ctypes
import re
import unittest

from zarn import _abi, _checks_abi, _frames_abi, _play_abi

from .support import REPOSITORY

_C_WIDTHS = {
    "uint8_t": 1,
    "int32_t": 4,
    "uint32_t": 4,
    "int64_t": 8,
    "uint64_t": 8,
    "float": 4,
    "double": 8,
    "zarn_span": 16,
    "zarn_parse_fn": 8,
    "zarn_play_sizes_fn": 8,
    "zarn_play_derive_fn": 8,
    "zarn_play_position_fn": 8,
    "zarn_map_summary": 96,
    "zarn_frames_array": 48,
    "zarn_frames_check_fn": 8,
}
# Each header with the module of its records.
_HEADERS = (("zarn.h", _abi), ("zarn_play.h", _play_abi), ("zarn_checks.h", _checks_abi),
            ("python/native/frames.h", _frames_abi))
_POINTER_WIDTH = 8

_STRUCT = re.compile(r"typedef struct (\w+) \{(.*?)\} \1;", re.S)
_FIELD = re.compile(r"^\s*(?:const\s+)?(\w+)\s*(\*?)\s*(\w+)(?:\[(\d+)\])?;", re.M)


def header_records(header="zarn.h"):
    """{record name: [(field, width in bytes), ...]} as declared in `header`."""
    text = (REPOSITORY / header if "/" in header else REPOSITORY / "include" / header).read_text()
    records = {}
    for name, body in _STRUCT.findall(text):
        fields = []
        for c_type, pointer, field, count in _FIELD.findall(body):
            width = _POINTER_WIDTH if pointer else _C_WIDTHS[c_type]
            fields.append((field, width * int(count or 1)))
        records[name] = fields
    return records


def natural_offsets(fields, alignments):
    offsets, position = [], 0
    for (_, width), alignment in zip(fields, alignments):
        position = (position + alignment - 1) // alignment * alignment
        offsets.append(position)
        position += width
    return offsets


class HeaderLayoutTest(unittest.TestCase):
    def test_every_record_matches_the_header(self):
        self.assertGreaterEqual(set(header_records()), {"zarn_result", "zarn_hit_object", "zarn_slider", "zarn_span"})
        for header, module in _HEADERS:
            for name, fields in header_records(header).items():
                with self.subTest(header=header, record=name):
                    self.check_record(getattr(module, name), fields)

    def check_record(self, record, fields):
        ours = [(field, ctypes.sizeof(kind)) for field, kind in record._fields_]
        self.assertEqual(ours, fields)
        alignments = [ctypes.alignment(kind) for _, kind in record._fields_]
        self.assertEqual([getattr(record, field).offset for field, _ in fields], natural_offsets(fields, alignments))

    def test_sizes_of_the_binary_interface(self):
        sizes = {
            "zarn_result": 560,
            "zarn_break": 16,
            "zarn_timing_point": 40,
            "zarn_hit_object": 56,
            "zarn_slider": 64,
            "zarn_curve_segment": 20,
            "zarn_curve_point": 8,
        }
        for name, size in sizes.items():
            self.assertEqual(ctypes.sizeof(getattr(_abi, name)), size, name)

    def test_option_bits_match_the_header(self):
        text = (REPOSITORY / "include" / "zarn.h").read_text()
        defined = dict(re.findall(r"#define ZARN_(PARSE_\w+) (0x[0-9a-f]+)u", text))
        self.assertTrue(defined)
        for name, value in defined.items():
            self.assertEqual(getattr(_abi, name), int(value, 16), name)

    def test_placement_kinds_match_the_frames_header(self):
        text = re.sub(r"/\*.*?\*/", "", (REPOSITORY / "python" / "native" / "frames.h").read_text(), flags=re.S)
        body = re.search(r"enum zarn_frames_kind \{(.*?)\}", text, re.S).group(1)
        items = [item.strip() for item in body.split(",") if item.strip()]
        self.assertTrue(items)
        for item in items:
            with self.subTest(item=item):
                name, value = re.fullmatch(r"ZARN_FRAMES_(\w+) = (\d+)", item).groups()  # fails on an unread item
                self.assertEqual(getattr(_frames_abi, name), int(value))


if __name__ == "__main__":
    unittest.main()
