#define _GNU_SOURCE
#include "whole_file.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

/* Linux gives at most 2,147,479,552 bytes per read(); asking for less keeps
   every call well inside ssize_t on any system. */
#define LARGEST_READ ((uint64_t)1 << 30)
#define STREAM_STEP ((uint64_t)1 << 16)

static int kind_problem(mode_t mode) {
    if (S_ISREG(mode)) return 0;
    if (S_ISDIR(mode)) return EISDIR;
    if (S_ISFIFO(mode)) return whole_file_fifo;
    if (S_ISCHR(mode)) return whole_file_character_device;
    if (S_ISBLK(mode)) return whole_file_block_device;
    if (S_ISSOCK(mode)) return whole_file_socket;
    return whole_file_not_regular;
}

int whole_file_open(const char* path, uint64_t limit, whole_file* file) {
    struct stat status;
    /* Looked at first, so that no device is ever opened (opening one may
       act: a tape rewinds, a terminal becomes the controlling one). */
    if (stat(path, &status) != 0) return errno;
    int problem = kind_problem(status.st_mode);
    if (problem != 0) return problem;
    /* O_NONBLOCK: should a pipe take the name's place after stat, opening
       it returns at once instead of waiting for a writer. */
    const int descriptor = open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (descriptor < 0) return errno;
    if (fstat(descriptor, &status) != 0) problem = errno;
    else problem = kind_problem(status.st_mode);
    if (problem == 0 && (uint64_t)status.st_size > limit) problem = whole_file_too_large;
    if (problem != 0) {
        close(descriptor);
        return problem;
    }
    file->descriptor = descriptor;
    file->size = (uint64_t)status.st_size;
    return 0;
}

void whole_file_close(whole_file* file) {
    if (file->descriptor >= 0) close(file->descriptor);
    file->descriptor = -1;
}

/* Reads into [at, at + room) until it is full or read() returns 0; short
   reads are normal (one call never passes 2 GiB on Linux). */
static int read_fully(int descriptor, uint8_t* at, uint64_t room, uint64_t* got) {
    *got = 0;
    while (*got < room) {
        const uint64_t ask = room - *got < LARGEST_READ ? room - *got : LARGEST_READ;
        const ssize_t count = read(descriptor, at + *got, (size_t)ask);
        if (count > 0) {
            *got += (uint64_t)count;
        } else if (count == 0) {
            break;
        } else if (errno != EINTR) {
            return errno;
        }
    }
    return 0;
}

int whole_file_read(whole_file* file, uint8_t* buffer, uint64_t* length) {
    int problem = read_fully(file->descriptor, buffer, file->size, length);
    if (problem == 0 && *length == file->size) {
        /* One byte more tells a file at its end from one that grew. */
        uint8_t probe;
        uint64_t beyond = 0;
        problem = read_fully(file->descriptor, &probe, 1, &beyond);
        if (problem == 0 && beyond != 0) problem = whole_file_grew;
    }
    whole_file_close(file);
    return problem;
}

int whole_file_load(const char* path, uint64_t limit, whole_file_reserve reserve, void* context,
                    uint64_t* length) {
    whole_file file = {-1, 0};
    *length = 0;
    const int problem = whole_file_open(path, limit, &file);
    if (problem != 0) return problem;
    uint8_t* buffer = reserve(context, file.size);
    if (buffer == NULL) {
        whole_file_close(&file);
        return whole_file_no_memory;
    }
    return whole_file_read(&file, buffer, length);
}

int whole_stream_load(int descriptor, uint64_t limit, whole_file_reserve reserve, void* context,
                      uint64_t* length) {
    *length = 0;
    for (;;) {
        /* Room for one byte past the limit shows a stream that passes it. */
        uint64_t capacity = *length + (*length > STREAM_STEP ? *length : STREAM_STEP);
        if (capacity > limit + 1) capacity = limit + 1;
        uint8_t* buffer = reserve(context, capacity);
        if (buffer == NULL) return whole_file_no_memory;
        uint64_t got = 0;
        const int problem = read_fully(descriptor, buffer + *length, capacity - *length, &got);
        *length += got;
        if (problem != 0) return problem;
        if (*length > limit) return whole_file_too_large;
        if (*length < capacity) return 0;
    }
}

const char* whole_file_problem_text(int problem) {
    switch (problem) {
        case whole_file_fifo: return "not a regular file: a named pipe (give its stream as standard input, -)";
        case whole_file_character_device: return "not a regular file: a character device";
        case whole_file_block_device: return "not a regular file: a block device";
        case whole_file_socket: return "not a regular file: a socket";
        case whole_file_not_regular: return "not a regular file";
        case whole_file_too_large: return "larger than the size limit";
        case whole_file_grew: return "grew while it was read (a writer is still at work)";
        case whole_file_no_memory: return "not enough memory for its text";
        default: return strerror(problem);
    }
}
