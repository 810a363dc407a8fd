// What a reader is told of the file it reads besides its bytes: the per-file
// step (cli/file_step.h) hands it over with them.
#pragma once

#include <cstdint>

#include "fontmodel/resource_limits.h"

struct ReadContext {
    // The file's size as stored (the gzip data, for a compressed file), on
    // which the bounds of what a file may cost are counted
    // (glyph_bitmap_allowance); stored_size_unknown for bytes of a caller's
    // own, which lifts those bounds.
    uint64_t stored_size = stored_size_unknown;
};
