"""Reading a whole file, for zarn.parse_file and zarn.read_frames.

The rule is the zarn tool's, in one C file (common/whole_file.c) that the
tool and libzarn_frames.so both compile: a regular file is read to its end
whatever length each read() returns; a file that shrank meanwhile gives what
it still holds, one that grew is refused; a directory, a named pipe, a device
or a socket is refused before a byte is read (a pipe is never waited on); a
file longer than `max_size` bytes (MAX_SIZE, 1 GiB, unless given) is refused.
Where libzarn_frames.so is missing (an engine installed alone), parse_file
keeps the same rule in Python below.
"""
import ctypes
import os
import stat

MAX_SIZE = 1 << 30


class UnreadableFile(OSError):
    """A path that names no regular file, a file longer than the size limit,
    or one that grew while it was read; `path` is the path, `reason` the
    words."""

    def __init__(self, path, reason):
        super().__init__(f"cannot read {os.fsdecode(path)!r}: {reason}")
        self.path = path
        self.reason = reason


# Problem codes of common/whole_file.h: errno values lie below the first,
# whole_file_too_large is the sixth.
_FIRST_PROBLEM = 4096
_TOO_LARGE = _FIRST_PROBLEM + 5


def size_limit(max_size):
    if max_size is None:
        return MAX_SIZE
    if isinstance(max_size, bool) or not isinstance(max_size, int) or max_size < 0:
        raise ValueError(f"max_size is a length in bytes, not {max_size!r}")
    return max_size


_helper = []  # the native functions once looked for; [None] when missing


def _native():
    if not _helper:
        try:
            from ._loader import load_frames
            from ._parse import library_path

            library = load_frames(library_path)
        except ImportError:
            _helper.append(None)
        else:
            u64, i32 = ctypes.c_uint64, ctypes.c_int32
            open_file, read_open, problem = library.zarn_frames_open, library.zarn_frames_read_open, library.zarn_frames_problem
            open_file.restype, open_file.argtypes = i32, [ctypes.c_char_p, u64, ctypes.POINTER(i32), ctypes.POINTER(u64)]
            read_open.restype, read_open.argtypes = i32, [i32, u64, ctypes.c_char_p, ctypes.POINTER(u64)]
            problem.restype, problem.argtypes = ctypes.c_char_p, [i32]
            _helper.append((open_file, read_open, problem))
    return _helper[0]


def problem_text(code, max_size=MAX_SIZE):
    """The words for a problem code of the native reader."""
    native = _native()
    text = native[2](code).decode() if native else os.strerror(code)
    if code == _TOO_LARGE:
        text += f" of {max_size} bytes (max_size raises it)"
    return text


def _raise(code, path, limit):
    if code < _FIRST_PROBLEM:
        raise OSError(code, os.strerror(code), os.fsdecode(path))  # FileNotFoundError, PermissionError, ...
    raise UnreadableFile(path, problem_text(code, limit))


# bytes of a given length that are not yet shared, to be filled in C: the
# text is read once, into the object the Beatmap keeps.
_new_bytes = ctypes.pythonapi.PyBytes_FromStringAndSize
_new_bytes.restype, _new_bytes.argtypes = ctypes.py_object, [ctypes.c_void_p, ctypes.c_ssize_t]


def read_text(path, max_size=None):
    """The bytes of the regular file at `path`, by the rule above."""
    limit = size_limit(max_size)
    name = os.fsencode(path)
    if b"\0" in name:
        raise ValueError("embedded null byte")
    native = _native()
    if native is None:
        return _read_in_python(name, limit)
    open_file, read_open, _ = native
    descriptor, size, length = ctypes.c_int32(), ctypes.c_uint64(), ctypes.c_uint64()
    code = open_file(name, limit, ctypes.byref(descriptor), ctypes.byref(size))
    if code:
        _raise(code, name, limit)
    try:
        text = _new_bytes(None, size.value)
    except BaseException:
        os.close(descriptor.value)
        raise
    code = read_open(descriptor.value, size.value, text, ctypes.byref(length))  # closes the file
    if code:
        _raise(code, name, limit)
    return text if length.value == size.value else text[: length.value]


_KINDS = ((stat.S_ISFIFO, "a named pipe (give its stream as standard input, -)"),
          (stat.S_ISCHR, "a character device"), (stat.S_ISBLK, "a block device"), (stat.S_ISSOCK, "a socket"))


def _refuse_kind(name, mode):
    if stat.S_ISDIR(mode):
        raise IsADirectoryError(21, os.strerror(21), os.fsdecode(name))
    if not stat.S_ISREG(mode):
        kind = next((words for test, words in _KINDS if test(mode)), None)
        raise UnreadableFile(name, "not a regular file" + (f": {kind}" if kind else ""))


def _read_in_python(name, limit):
    """common/whole_file.c's rule without the native helper."""
    _refuse_kind(name, os.stat(name).st_mode)
    descriptor = os.open(name, os.O_RDONLY | os.O_CLOEXEC | os.O_NOCTTY | os.O_NONBLOCK)
    with open(descriptor, "rb") as file:
        status = os.fstat(descriptor)
        _refuse_kind(name, status.st_mode)
        if status.st_size > limit:
            raise UnreadableFile(name, f"larger than the size limit of {limit} bytes (max_size raises it)")
        text = file.read(status.st_size)  # a buffered read runs to the length or the end
        if len(text) == status.st_size and file.read(1):
            raise UnreadableFile(name, "grew while it was read (a writer is still at work)")
    return text
