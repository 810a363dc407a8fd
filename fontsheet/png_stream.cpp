/*
 * Drives libpng to write a palette image to an open FILE, a row at a time. png_stream_open comes
 * first, then a png_stream_row for each image row, then either png_stream_finish or
 * png_stream_abandon, which free the record. libpng reports an error through on_error, which marks
 * the stream failed and jumps back to the setjmp of the entry point then running. After that, the
 * row and end calls return false without entering libpng again.
 */
#include "fontsheet/png_stream.h"

#include <cerrno>
#include <csetjmp>
#include <cstring>

#include <png.h>

#include "fontmodel/memory.h"

struct PngStream {
    png_structp png;
    png_infop info;
    FILE *file;
    int error; // errno of the first failed write; 0 for other failures
    bool failed;
};

namespace {

void on_error(png_structp png, png_const_charp) {
    PngStream *stream = static_cast<PngStream *>(png_get_error_ptr(png));
    stream->failed = true;
    // libpng's error handler must not return, so control goes to the latest setjmp. The functions
    // that call libpng to write set their own, because jumping into a function that has already
    // returned is undefined.
    png_longjmp(png, 1);
}

void on_warning(png_structp, png_const_charp) {}

png_voidp on_alloc(png_structp, png_alloc_size_t size) {
    return mem_alloc(size);
}

void on_free(png_structp, png_voidp block) {
    mem_free(block);
}

void on_write(png_structp png, png_bytep data, size_t length) {
    PngStream *stream = static_cast<PngStream *>(png_get_io_ptr(png));
    if (std::fwrite(data, 1, length, stream->file) != length) {
        // Stored before png_error jumps away. A short write that left errno at 0 becomes EIO,
        // since 0 stands for failures other than writing.
        stream->error = errno != 0 ? errno : EIO;
        png_error(png, "write failed");
    }
}

void on_flush(png_structp) {}

void release(PngStream *stream) {
    // Either pointer may still be null when png_stream_open fails early.
    png_destroy_write_struct(&stream->png, &stream->info);
    mem_free(stream);
}

} // namespace

// Six colours take 4 bits: 2 bits hold four indices, and PNG has no 3-bit depth.
int png_bit_depth(int colours) {
    return colours <= 2 ? 1 : colours <= 4 ? 2 : colours <= 16 ? 4 : 8;
}

PngStream *png_stream_open(FILE *file, int32_t width, int32_t height, const PaletteEntry *palette,
                           int colours, PngPacking packing, int *error) {
    *error = 0;
    PngStream *stream = static_cast<PngStream *>(mem_zalloc(1, sizeof(PngStream)));
    if (stream == nullptr)
        return nullptr;
    stream->file = file;
    stream->png = png_create_write_struct_2(PNG_LIBPNG_VER_STRING, stream, on_error, on_warning,
                                            nullptr, on_alloc, on_free);
    if (stream->png != nullptr)
        stream->info = png_create_info_struct(stream->png);
    if (stream->info == nullptr) {
        release(stream);
        return nullptr;
    }
    if (setjmp(png_jmpbuf(stream->png))) {
        *error = stream->error;
        release(stream);
        return nullptr;
    }
    png_set_write_fn(stream->png, stream, on_write, on_flush);
    png_set_IHDR(stream->png, stream->info, static_cast<png_uint_32>(width),
                 static_cast<png_uint_32>(height), png_bit_depth(colours), PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color colors[16];
    for (int i = 0; i < colours && i < 16; ++i)
        colors[i] = {palette[i].red, palette[i].green, palette[i].blue};
    png_set_PLTE(stream->png, stream->info, colors, colours);
    // Filters do not help an image of palette indices: its rows repeat as
    // they are.
    png_set_filter(stream->png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(stream->png, packing.level);
    png_set_compression_strategy(stream->png, packing.strategy);
    png_write_info(stream->png, stream->info);
    return stream;
}

bool png_stream_row(PngStream *stream, const uint8_t *row) {
    if (stream->failed)
        return false;
    if (setjmp(png_jmpbuf(stream->png)))
        return false;
    png_write_row(stream->png, row);
    return true;
}

namespace {

bool end_image(PngStream *stream) {
    if (stream->failed)
        return false;
    if (setjmp(png_jmpbuf(stream->png)))
        return false;
    png_write_end(stream->png, nullptr);
    return true;
}

} // namespace

bool png_stream_finish(PngStream *stream, int *error) {
    bool ended = end_image(stream);
    *error = stream->error;
    // The error has been copied out by now, as the record does not outlive this call.
    release(stream);
    return ended;
}

void png_stream_abandon(PngStream *stream, int *error) {
    *error = stream->error;
    release(stream);
}
