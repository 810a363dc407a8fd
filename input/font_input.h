// How a font file reaches its reader: as one read-only block of bytes, the
// whole content of the file, expanded when it is gzip-compressed.
//
// Whether a file is compressed is decided by its first two bytes (the gzip magic
// 1f 8b), never by its name, so a reader gives the same result for either form.
// A large regular file is mapped, a small one read whole; a pipe, a terminal
// or a device is read whole first, since it can be read only once. Errors are
// returned as values.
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
    INPUT_TOO_LARGE, // a pipe or device delivers more than the limit
};

// The whole of one font file as one read-only block of bytes.
//
// When the file is mapped and another program rewrites it while it is read,
// the bytes show what the file holds at the moment they are read, and what
// lies past a new, shorter end reads as zero bytes. Every byte of the block
// can still be read at any time and data[size] stays 0, but a value read twice
// may differ: a reader takes each value from the block once.
struct FontBytes {
    const unsigned char *data; // never null after EXPAND_OK; data[size] is a readable 0 byte
    size_t size;               // bytes of the font (expanded when the file is gzip)
    uint64_t stored_size;      // the file as stored: its length, or all a pipe delivered
    bool compressed;           // the file is gzip data, and data what it expands to
    // Private to the input layer: how the block is released.
    unsigned char *held;  // a block of the allocation seam, or the start of a mapping
    size_t mapped_length; // bytes mapped at held; 0 for a block of the seam
};

// Prepares the bytes of an open font file for its reader. limit bounds what
// is held in memory from a pipe or device, and how far a compressed file may
// expand, together with what its stored size allows (expanded_size_allowance);
// a regular file is not bounded. On any result but EXPAND_OK data is null and
// size 0, and stored_size holds the stored size when it is known (else 0). The
// file stays open; the caller closes it, and may do so before the bytes are
// released.
ExpandResult font_input_open(FILE *file, size_t limit, FontBytes *bytes);

// Releases what font_input_open prepared; the record is left empty. An empty
// record is accepted.
void font_input_close(FontBytes *bytes);

// The one-line diagnostic for a failed result, line feed included; "" for EXPAND_OK.
const char *expand_message(ExpandResult result);
