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
    int32_t width;
    int bit_depth;
    int error; // errno of the first failed write; 0 for other failures
    bool failed;
    png_byte *packed; // one row at the bit depth
};

namespace {

void on_error(png_structp png, png_const_charp) {
    PngStream *stream = static_cast<PngStream *>(png_get_error_ptr(png));
    stream->failed = true;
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
        stream->error = errno != 0 ? errno : EIO;
        png_error(png, "write failed");
    }
}

void on_flush(png_structp) {}

int depth_for(int colours) {
    return colours <= 2 ? 1 : colours <= 4 ? 2 : colours <= 16 ? 4 : 8;
}

// Packs one byte per pixel into the bit depth, leftmost pixel in the high bits.
void pack_row(const uint8_t *pixels, int32_t width, int depth, png_byte *out) {
    if (depth == 8) {
        std::memcpy(out, pixels, static_cast<size_t>(width));
        return;
    }
    int per_byte = 8 / depth;
    int32_t whole = width / per_byte;
    if (depth == 2) {
        for (int32_t i = 0; i < whole; ++i, pixels += 4)
            out[i] =
                static_cast<png_byte>(pixels[0] << 6 | pixels[1] << 4 | pixels[2] << 2 | pixels[3]);
    } else if (depth == 4) {
        for (int32_t i = 0; i < whole; ++i, pixels += 2)
            out[i] = static_cast<png_byte>(pixels[0] << 4 | pixels[1]);
    } else {
        for (int32_t i = 0; i < whole; ++i, pixels += 8) {
            unsigned byte = 0;
            for (int k = 0; k < 8; ++k)
                byte = byte << 1 | (pixels[k] & 1);
            out[i] = static_cast<png_byte>(byte);
        }
    }
    int rest = width % per_byte;
    if (rest != 0) {
        unsigned byte = 0;
        for (int k = 0; k < per_byte; ++k)
            byte = byte << depth | (k < rest ? pixels[k] : 0);
        out[whole] = static_cast<png_byte>(byte);
    }
}

void release(PngStream *stream) {
    png_destroy_write_struct(&stream->png, &stream->info);
    mem_free(stream->packed);
    mem_free(stream);
}

} // namespace

PngStream *png_stream_open(FILE *file, int32_t width, int32_t height, const PaletteEntry *palette,
                           int colours, int level, int *error) {
    *error = 0;
    PngStream *stream = static_cast<PngStream *>(mem_zalloc(1, sizeof(PngStream)));
    if (stream == nullptr)
        return nullptr;
    stream->file = file;
    stream->width = width;
    stream->bit_depth = depth_for(colours);
    stream->packed = static_cast<png_byte *>(mem_alloc(static_cast<size_t>(width)));
    stream->png = png_create_write_struct_2(PNG_LIBPNG_VER_STRING, stream, on_error, on_warning,
                                            nullptr, on_alloc, on_free);
    if (stream->png != nullptr)
        stream->info = png_create_info_struct(stream->png);
    if (stream->packed == nullptr || stream->info == nullptr) {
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
                 static_cast<png_uint_32>(height), stream->bit_depth, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color colors[16];
    for (int i = 0; i < colours && i < 16; ++i)
        colors[i] = {palette[i].red, palette[i].green, palette[i].blue};
    png_set_PLTE(stream->png, stream->info, colors, colours);
    // Filters do not help an image of palette indices: its rows repeat as
    // they are.
    png_set_filter(stream->png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(stream->png, level);
    png_write_info(stream->png, stream->info);
    return stream;
}

bool png_stream_row(PngStream *stream, const uint8_t *pixels) {
    if (stream->failed)
        return false;
    if (setjmp(png_jmpbuf(stream->png)))
        return false;
    pack_row(pixels, stream->width, stream->bit_depth, stream->packed);
    png_write_row(stream->png, stream->packed);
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
    release(stream);
    return ended;
}

void png_stream_abandon(PngStream *stream, int *error) {
    *error = stream->error;
    release(stream);
}
