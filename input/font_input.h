// Fonts stored gzip-compressed, as installed bitmap fonts usually are.
//
// Whether a file is compressed is decided by its first two bytes (the gzip magic
// 1f 8b), never by its name. A compressed file is expanded whole into memory and
// handed on as a stream that reads and seeks like the uncompressed file would, so
// a reader gives the same result for either form. Errors are returned as values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "fontmodel/resource_limits.h"

enum ExpandResult {
    EXPAND_OK,
    EXPAND_BAD_DATA,  // damaged, cut short, bad checksum, trailing junk, or unreadable
    EXPAND_TOO_LARGE, // expands beyond the given limit
    EXPAND_NO_MEMORY,
    INPUT_TOO_LARGE, // a stream that cannot seek delivers more than the limit
};

// Prepares an open font file for its reader. *input becomes the file itself when
// it is a plain file that can be seeked, else a memory stream that reads like
// that file would: a pipe or device is read whole first, and a compressed file
// is expanded. On any result but EXPAND_OK it is null. limit bounds what is held
// in memory; a compressed file may also expand no further than its stored size
// allows (expanded_size_allowance). *stored_size, when asked for, becomes the
// size of the file as stored: its length, or all that the pipe delivered.
ExpandResult font_input_open(FILE *file, size_t limit, FILE **input,
                             uint64_t *stored_size = nullptr);

// Closes what font_input_open made for this file. The file itself stays open.
void font_input_close(FILE *file, FILE *input);

// The stream's length in bytes, or -1 when it cannot be seeked. The position is
// put back where it was.
int64_t stream_length(FILE *stream);

// The one-line diagnostic for a failed result, line feed included; "" for EXPAND_OK.
const char *expand_message(ExpandResult result);
