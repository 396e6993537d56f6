/* The one way a whole text is read from a file, for the zarn tool and the
   Python helper alike (plain C, no allocation of its own).

   A regular file is read to its end whatever length each read() returns,
   into room for the length fstat gave when it was opened: a file that
   shrank meanwhile gives what it still holds, a file that grew is reported
   (its text would be cut at some arbitrary moment of the writer's work).
   Anything else is refused before a byte is read: a directory, a named
   pipe, a device, a socket. The path is looked at with stat before it is
   opened, and opened without blocking, so that a named pipe with no writer
   never hangs the reader. A stream (standard input) is read by
   whole_stream_load. A text longer than the caller's limit is reported, not
   read. */
#ifndef ZARN_WHOLE_FILE_H
#define ZARN_WHOLE_FILE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The limit on the length of one text unless the user chooses another:
   1 GiB, far above any real beatmap (a few megabytes), small enough that a
   runaway stream cannot take the machine's memory. */
#define WHOLE_FILE_DEFAULT_LIMIT ((uint64_t)1 << 30)

/* Problems besides an errno value (which are all below 4096). */
enum whole_file_problem {
    whole_file_fifo = 4096,        /* a named pipe */
    whole_file_character_device,
    whole_file_block_device,
    whole_file_socket,
    whole_file_not_regular,        /* another kind of file */
    whole_file_too_large,          /* longer than the limit */
    whole_file_grew,               /* longer at its end than when it was opened */
    whole_file_no_memory,          /* the caller could not make room */
};

typedef struct whole_file {
    int descriptor;
    uint64_t size; /* as fstat gave it when the file was opened */
} whole_file;

/* Opens the regular file at `path` for reading. Returns 0, or an errno
   value or whole_file_problem; nothing stays open then. */
int whole_file_open(const char* path, uint64_t limit, whole_file* file);

/* Reads the file opened into `buffer`, which has room for `file->size`
   bytes, and closes it. `*length` is the length read: `size`, or less when
   the file shrank. Returns 0 or a problem. */
int whole_file_read(whole_file* file, uint8_t* buffer, uint64_t* length);

/* Closes a file opened and not read. */
void whole_file_close(whole_file* file);

/* Storage that the caller grows: returns room for `capacity` bytes that
   keeps the bytes held so far, or a null pointer when it cannot. */
typedef uint8_t* (*whole_file_reserve)(void* context, uint64_t capacity);

/* Opens and reads the file at `path` into storage from `reserve`. */
int whole_file_load(const char* path, uint64_t limit, whole_file_reserve reserve, void* context,
                    uint64_t* length);

/* Reads the open descriptor `descriptor` (standard input, say) to its end,
   growing the storage in steps; past `limit` bytes it stops and reports
   whole_file_too_large. The descriptor stays open. */
int whole_stream_load(int descriptor, uint64_t limit, whole_file_reserve reserve, void* context,
                      uint64_t* length);

/* Plain words for a problem: "Permission denied", "not a regular file: a
   named pipe", ... */
const char* whole_file_problem_text(int problem);

#ifdef __cplusplus
}
#endif

#endif
