"""The types the public functions take, for their annotations."""
import os
from typing import Iterable, Mapping, Union

# One path.
PathLike = Union[str, bytes, "os.PathLike[str]", "os.PathLike[bytes]"]
# A path, a glob, a folder, or any iterable of paths.
Paths = Union[PathLike, Iterable[PathLike]]
# Section names (one or many) or the option flags as an int.
Sections = Union[str, Iterable[str], int]
# Starting values of number fields and counters.
Defaults = Mapping[str, float]
# Text columns asked for as strings.
Strings = Union[str, Iterable[str]]
