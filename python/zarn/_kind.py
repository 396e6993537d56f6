"""Whether a text is a beatmap, by the test every surface shares
(zarn_rules_text_kind of libzarn_rules.so, which `zarn check`, `lint` and
`dump` apply too): from its first 4096 bytes, a text is empty when it holds
only blanks, binary when it holds a NUL or control bytes in more than one
byte in sixteen, and a beatmap when its first line (after a byte order mark)
holds the format header followed by a version number."""
from __future__ import annotations

from . import _rules

PREFIX_BYTES = _rules.TEXT_KIND_PREFIX


def not_beatmap_reason(text: bytes) -> str | None:
    """None for a beatmap, else why the text is not one, in the shared words
    (zarn_rules_text_kind_words) that every surface says."""
    return _rules.text_kind_words(_rules.text_kind(text))


def is_beatmap(text: bytes) -> bool:
    return _rules.text_kind(text) == _rules.TEXT_BEATMAP
