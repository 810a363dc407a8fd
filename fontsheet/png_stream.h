// An indexed PNG image written through libpng one pixel row at a time, so that
// no more than a row of it is held, whatever its size. Rows come packed at the
// image's bit depth. Errors are values: a failed write leaves the system's
// reason in the stream's record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

struct PaletteEntry {
    uint8_t red, green, blue;
};

struct PngStream; // private to png_stream.cpp

// How zlib packs the image data: a level (0 to 9) and a strategy (zlib's
// Z_DEFAULT_STRATEGY, Z_FILTERED, Z_HUFFMAN_ONLY, Z_RLE or Z_FIXED).
struct PngPacking {
    int level;
    int strategy;
};

// What the sheets are written with: the measurement of bench/sheet_levels
// (see the README) chose it for size and speed.
const int png_default_level = 1;
const int png_default_strategy = 0; // Z_DEFAULT_STRATEGY

// The bits a pixel takes in an image of colours colours: the fewest that hold
// them, 1, 2, 4 or 8.
int png_bit_depth(int colours);

// Starts an image of width by height pixels, each an index into the palette
// of colours entries (2 to 16), on file. Null when memory ran out or the
// header could not be written; *error then holds the reason (an errno value,
// 0 for memory). Its pixels take png_bit_depth(colours) bits.
PngStream *png_stream_open(FILE *file, int32_t width, int32_t height, const PaletteEntry *palette,
                           int colours, PngPacking packing, int *error);
// Writes the next row: width indices packed at the image's bit depth, the
// leftmost pixel in the high bits of the first byte. False on failure.
bool png_stream_row(PngStream *stream, const uint8_t *row);
// Ends the image after its last row and releases the stream. False when the
// image could not be ended; *error then holds the reason.
bool png_stream_finish(PngStream *stream, int *error);
// Releases a stream whose image is left unfinished; the reason of its failure,
// when one is known, goes to *error.
void png_stream_abandon(PngStream *stream, int *error);
