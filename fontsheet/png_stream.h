// An indexed PNG image written through libpng one pixel row at a time, so that
// no more than a row of it is held, whatever its size. Errors are values: a
// failed write leaves the system's reason in the stream's record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

struct PaletteEntry {
    uint8_t red, green, blue;
};

struct PngStream; // private to png_stream.cpp

// The zlib level the sheets are written with: the measurement of bench/
// found it packs sheets within a few percent of the best level at a fraction
// of its time (see the README).
const int png_default_level = 1;

// Starts an image of width by height pixels, each an index into the palette
// of colours entries (2 to 16), on file. Null when memory ran out or the
// header could not be written; *error then holds the reason (an errno value,
// 0 for memory). The smallest bit depth that holds the palette is used.
PngStream *png_stream_open(FILE *file, int32_t width, int32_t height, const PaletteEntry *palette,
                           int colours, int level, int *error);
// Writes the next row: width indices, one byte each. False on failure.
bool png_stream_row(PngStream *stream, const uint8_t *pixels);
// Ends the image after its last row and releases the stream. False when the
// image could not be ended; *error then holds the reason.
bool png_stream_finish(PngStream *stream, int *error);
// Releases a stream whose image is left unfinished; the reason of its failure,
// when one is known, goes to *error.
void png_stream_abandon(PngStream *stream, int *error);
