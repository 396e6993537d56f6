"""Whether a text is a beatmap, by the test of the zarn tool
(tools/beatmap_kind.cpp, which `zarn check`, `lint` and `dump` apply; a
test holds the two together): from its first 4096 bytes, a text is empty
when it holds only blanks, binary when it holds a NUL or control bytes in
more than one byte in sixteen, and a beatmap when its first line (after a
byte order mark) holds the format header followed by a version number."""
import re

PREFIX_BYTES = 4096
_HEADER = re.compile(rb"osu file format v[+-]?[0-9]")
_BLANKS = b" \t\n\v\f\r"
# The control bytes that text does not hold: below the space but the
# blanks, and DEL.
_BINARY_BYTES = bytes(c for c in range(0x20) if c not in _BLANKS) + b"\x7f"
_BYTE_ORDER_MARK = b"\xef\xbb\xbf"

EMPTY = "empty file"
NOT_TEXT = "not text (binary data)"
NO_HEADER = "no format header in the first line"


def not_beatmap_reason(text):
    """None for a beatmap, else why the text is not one, in the tool's words."""
    prefix = bytes(text[:PREFIX_BYTES])
    if not prefix.strip(_BLANKS):
        return EMPTY if len(prefix) == len(text) else NO_HEADER
    if b"\0" in prefix or (len(prefix) - len(prefix.translate(None, _BINARY_BYTES))) * 16 > len(prefix):
        return NOT_TEXT
    if prefix.startswith(_BYTE_ORDER_MARK):
        prefix = prefix[len(_BYTE_ORDER_MARK):]
    end = len(prefix)
    for line_end in (b"\r", b"\n"):
        at = prefix.find(line_end, 0, end)
        if at >= 0:
            end = at
    return None if _HEADER.search(prefix, 0, end) else NO_HEADER


def is_beatmap(text):
    return not_beatmap_reason(text) is None
