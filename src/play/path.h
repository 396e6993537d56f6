// A slider's path: its curve segments flattened into one polyline, head
// first, cut or extended to the length it travels.
#pragma once

#include <stdint.h>

#include "play/path_sink.h"
#include "play/slider_shape.h"

namespace zarn_play {

// Adds every point of the path to `sink`, then lets it extend.
void flatten_path(const slider_shape& shape, path_sink& sink);

// At least the number of points flatten_path gives, from the control points
// alone: one for the head, the chords of every curve piece, one for the
// extension.
uint64_t path_point_bound(const slider_shape& shape);

}  // namespace zarn_play
