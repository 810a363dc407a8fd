// The parts of font_input_open that tests and the fuzz targets use on their
// own. The programs go through font_input_open alone.
#pragma once

#include <cstddef>
#include <cstdio>

#include "input/font_input.h"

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

// ADAPTER: removed when the branches meet
// The bytes behind stream when it is the memory stream opened last and still
// open, else null; *size becomes their count. They stay valid while the stream
// is open.
const unsigned char *memory_stream_bytes(FILE *stream, size_t *size);
