// ADAPTER: removed when the branches meet
// The walk and fontcheck still hand the reader an open stream, which this reads
// whole into one block for pcf_read_font.
#pragma once

#include <cstddef>
#include <cstdio>

struct StreamBlock {
    unsigned char *data; // from the allocation seam; data[size] is a 0 byte
    size_t size;
};

// The rest of a prepared stream, which can seek, as one block. False, with
// nothing held, when memory runs out or the stream's length cannot be told.
bool stream_block_read(FILE *stream, StreamBlock *block);
void stream_block_free(StreamBlock *block);

struct Font;

// The stream read whole and handed to reader as one block, which is released
// after; null when the block cannot be had.
Font *stream_block_read_font(FILE *stream, Font *(*reader)(const unsigned char *, size_t));
