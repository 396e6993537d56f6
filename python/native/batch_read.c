/* The reading of a batch of local files for zarn.read_frames, in one call.

   Opening and reading a file from Python costs a few microseconds of
   interpreter work on top of the system calls, and holds the interpreter's
   lock meanwhile; here the files of a batch are read back to back into one
   buffer with the lock released. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <stdint.h>
#include <sys/stat.h>
#include <unistd.h>

/* Reads the whole file at `path` into `buffer` from byte `at`, at most up
   to byte `size`; `expected` is its length as last seen. Returns its length,
   -errno when it cannot be read, or -ENOBUFS when it does not fit. */
static int64_t read_file(const char* path, uint64_t expected, uint8_t* buffer, uint64_t at, uint64_t size) {
    const int descriptor = open(path, O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) return -errno;
    uint64_t length = 0;
    int64_t outcome = 0;
    for (;;) {
        const uint64_t room = size - at - length;
        if (room == 0) {
            outcome = -ENOBUFS;
            break;
        }
        const ssize_t got = read(descriptor, buffer + at + length, room);
        if (got < 0) {
            if (errno == EINTR) continue;
            outcome = -errno;  /* a directory opens fine and fails here */
            break;
        }
        length += (uint64_t)got;
        /* Reading stops at an empty read, or at once when the file has the
           length it had: the read asked for one byte more. */
        if (got == 0 || ((uint64_t)got < room && length == expected)) {
            outcome = (int64_t)length;
            break;
        }
    }
    close(descriptor);
    return outcome;
}

/* Reads files `first`.. of a batch: file i goes to `buffer + starts[i]`,
   right after the one before, its length into `lengths[i]`, 0 into
   `errors[i]`, or the errno that stopped it there (and length 0). `*end` is
   where the next file goes. Returns the index of the first file not read:
   `files`, or a file that needs a larger buffer (at least its expected
   length and one byte from `*end`); the caller grows it and calls again. */
__attribute__((visibility("default"))) uint64_t zarn_frames_read(
    const char* const* paths, const uint64_t* expected, uint64_t first, uint64_t files, uint8_t* buffer,
    uint64_t size, uint64_t* end, uint64_t* starts, uint64_t* lengths, int32_t* errors) {
    for (uint64_t file = first; file < files; ++file) {
        if (expected[file] >= size - *end) return file;
        const int64_t outcome = read_file(paths[file], expected[file], buffer, *end, size);
        if (outcome == -ENOBUFS) return file;
        starts[file] = *end;
        lengths[file] = outcome > 0 ? (uint64_t)outcome : 0;
        errors[file] = outcome < 0 ? (int32_t)-outcome : 0;
        *end += lengths[file];
    }
    return files;
}

/* The length of files `first`.. of `paths`, 0 for one that cannot be looked
   at (its reading reports why): the frames are sized from these before any
   file is read. */
__attribute__((visibility("default"))) void zarn_frames_sizes(const char* const* paths, uint64_t first,
                                                              uint64_t files, uint64_t* sizes) {
    for (uint64_t file = first; file < files; ++file) {
        struct stat status;
        sizes[file] = stat(paths[file], &status) == 0 ? (uint64_t)status.st_size : 0;
    }
}
