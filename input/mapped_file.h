// A regular file mapped into memory as one read-only block, safe against the
// file shrinking under it. The input layer's own; readers see only the block.
#pragma once

#include <cstddef>

struct MappedFile {
    unsigned char *start; // the block: size bytes of the file, then a zero byte
    size_t length;        // bytes reserved from start, the zero byte and page rounding included
};

// Maps the size bytes at the start of the open regular file descriptor. The
// whole pages of the file are mapped; the bytes of its last part page are
// copied behind them into memory of the process, where the zero byte after
// them lies too, so that what lies past the block stays zero whatever the file
// does later. When another program shrinks the file while the block is mapped,
// what lies past its new end reads as zero bytes instead of ending the program
// with a bus error; bytes it rewrites read as they now are. False when the
// file cannot be mapped, or another mapped block is still open.
bool map_file(int descriptor, size_t size, MappedFile *mapped);

void unmap_file(MappedFile *mapped);
