// Fonts stored gzip-compressed, as installed bitmap fonts usually are.
//
// Whether a file is compressed is decided by its first two bytes (the gzip magic
// 1f 8b), never by its name. A compressed file is expanded whole into memory and
// handed on as a stream that reads and seeks like the uncompressed file would, so
// a reader gives the same result for either form. Errors are returned as values.
#pragma once

#include <cstddef>
#include <cstdio>

// The largest expanded size accepted. A file that expands beyond it is refused
// instead of filling memory.
const size_t expanded_size_limit = size_t(1) << 30;

enum ExpandResult {
    EXPAND_OK,
    EXPAND_BAD_DATA,  // damaged, cut short, bad checksum, trailing junk, or unreadable
    EXPAND_TOO_LARGE, // expands beyond the given limit
    EXPAND_NO_MEMORY,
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
// it is not compressed, else a memory stream of its expanded content; on any
// result but EXPAND_OK it is null. limit bounds the expanded size.
ExpandResult font_input_open(FILE *file, size_t limit, FILE **input);

// Closes what font_input_open made for this file. The file itself stays open.
void font_input_close(FILE *file, FILE *input);

// The one-line diagnostic for a failed result, line feed included; "" for EXPAND_OK.
const char *expand_message(ExpandResult result);
