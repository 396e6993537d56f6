"""Frames of a whole collection: many files parsed on a few threads, their
records gathered into pandas DataFrames without a Python object per record.

The columns of all frames are made first, with room for as many rows as
the file lengths allow. Then, on the worker threads, a batch of consecutive
files at a time, in calls of libzarn_frames.so that run without the
interpreter's lock:

1. reading: the files of a batch are read back to back into a buffer that
   the thread reuses;
2. parsing: the texts are parsed in one call into caller arrays that the
   thread reuses (their pages stay warm), their records back to back; right
   after its parse each text is derived (the map as played,
   libzarn_play.so) and checked (the map checks, libzarn_map_checks.so) in
   the same call; the result records give the maps frame and how many
   records each file holds;
3. placing: once the batches before it have claimed their rows, the batch
   copies its records into its own rows, with the per-file corrections (the
   map column, row numbers across files, text offsets), a few hundred rows
   at a time so that the records read by one column are still in the cache
   for the next.

The arenas, reused from batch to batch, ask for huge pages; the columns do
not, since each ends somewhere in its last page. pandas takes the columns
as they are, without consolidating them into blocks.

The modules, each of one concern, lowest first: `workspace` (memory: the
workspaces of the batches and the column stores kept between calls),
`native` (the calls of libzarn_frames.so), `layout` (frame names, columns
and their placement), `batch` (a batch read, parsed and placed) and `api`
(read_frames, collect and Frames).
"""
from .api import Frames, collect, file_size, read_frames
from .layout import (DERIVED_FRAMES, FRAME_ALIASES, FRAME_NAMES, MAP_COLUMN, MAP_TEXT_COLUMNS, RECORD_FRAMES,
                     RECORD_TEXT_COLUMNS, ROW_COLUMNS, WRITTEN_END_TIME)

__all__ = ["DERIVED_FRAMES", "FRAME_ALIASES", "FRAME_NAMES", "Frames", "MAP_COLUMN", "MAP_TEXT_COLUMNS",
           "RECORD_FRAMES", "RECORD_TEXT_COLUMNS", "ROW_COLUMNS", "WRITTEN_END_TIME", "collect", "file_size",
           "read_frames"]
