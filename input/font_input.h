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

// 1 when the next two bytes of the stream are the gzip magic, else 0. The bytes
// looked at are put back, so the stream still reads from where it was.
int stream_is_gzip(FILE *stream);

// Expands every gzip member from the stream's position to its end, one after the
// other as gzip -d does with concatenated files. On EXPAND_OK *bytes is a new
// block from mem_alloc (release it with mem_free; it exists even when *size is 0)
// holding *size bytes, at most limit. On failure *bytes is null and *size 0.
ExpandResult gzip_expand(FILE *stream, size_t limit, unsigned char **bytes, size_t *size);

// A read-only stream over size bytes that behaves like a file holding them:
// seeking past the end succeeds and then reads nothing. The stream takes the
// block and releases it with mem_free when closed. Null when no memory is left;
// the block is released then too.
FILE *memory_stream_open(unsigned char *bytes, size_t size);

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
