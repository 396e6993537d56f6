/* The reading of local files for zarn.read_frames and zarn.parse_file, by
   the rules of common/whole_file.h (the zarn tool reads by the same code).

   Opening and reading a file from Python costs a few microseconds of
   interpreter work on top of the system calls, and holds the interpreter's
   lock meanwhile; here the files of a batch are read back to back into one
   buffer with the lock released. */
#define _GNU_SOURCE
#include <stdint.h>
#include <sys/stat.h>

#include "whole_file.h"

#define EXPORTED __attribute__((visibility("default")))

/* Reads files `first`.. of a batch, each refused past `limit` bytes: file i
   goes to `buffer + starts[i]`, right after the one before, its length into
   `lengths[i]`, 0 into `errors[i]`, or the problem that stopped it there
   (an errno value or a whole_file_problem; length 0). `expected[i]` is the
   length the frames were sized for: a file longer now grew after it was
   measured, and is refused as such, so no text outgrows its rows and no
   writer can make the buffer grow. `*end` is where the next file goes.
   Returns the index of the first file not read: `files`, or a file that
   needs a larger buffer (its expected length and one byte from `*end`); the
   caller grows it and calls again. */
EXPORTED uint64_t zarn_frames_read(const char* const* paths, const uint64_t* expected, uint64_t limit,
                                   uint64_t first, uint64_t files, uint8_t* buffer, uint64_t size, uint64_t* end,
                                   uint64_t* starts, uint64_t* lengths, int32_t* errors) {
    for (uint64_t file = first; file < files; ++file) {
        whole_file opened = {-1, 0};
        uint64_t length = 0;
        int problem = whole_file_open(paths[file], limit, &opened);
        if (problem == 0 && opened.size > expected[file]) problem = whole_file_grew;
        if (problem == 0 && expected[file] >= size - *end) {
            whole_file_close(&opened);
            return file;
        }
        if (problem == 0) problem = whole_file_read(&opened, buffer + *end, &length);
        else if (opened.descriptor >= 0) whole_file_close(&opened);
        starts[file] = *end;
        lengths[file] = problem == 0 ? length : 0;
        errors[file] = problem;
        *end += lengths[file];
    }
    return files;
}

/* The length of files `first`.. of `paths`, 0 for one that cannot be looked
   at (its reading reports why): the frames are sized from these before any
   file is read. */
EXPORTED void zarn_frames_sizes(const char* const* paths, uint64_t first, uint64_t files, uint64_t* sizes) {
    for (uint64_t file = first; file < files; ++file) {
        struct stat status;
        sizes[file] = stat(paths[file], &status) == 0 && S_ISREG(status.st_mode) ? (uint64_t)status.st_size : 0;
    }
}

/* One file for zarn.parse_file, in two steps, so that Python makes the bytes
   object of the right length in between: the file is opened (0, or the
   problem), then read into that object and closed. */
EXPORTED int32_t zarn_frames_open(const char* path, uint64_t limit, int32_t* descriptor, uint64_t* size) {
    whole_file opened;
    const int problem = whole_file_open(path, limit, &opened);
    if (problem != 0) return problem;
    *descriptor = opened.descriptor;
    *size = opened.size;
    return 0;
}

EXPORTED int32_t zarn_frames_read_open(int32_t descriptor, uint64_t size, uint8_t* buffer, uint64_t* length) {
    whole_file opened = {descriptor, size};
    return whole_file_read(&opened, buffer, length);
}

EXPORTED const char* zarn_frames_problem(int32_t problem) { return whole_file_problem_text(problem); }

EXPORTED uint64_t zarn_frames_default_limit(void) { return WHOLE_FILE_DEFAULT_LIMIT; }
