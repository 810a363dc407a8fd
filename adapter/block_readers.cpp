// ADAPTER: removed when the branches meet
// Each reader is given a read-only stream over the block.
#include "adapter/block_readers.h"

#include <cstdio>

namespace {

FILE *block_stream(const unsigned char *data, size_t size) {
    // The cast only satisfies fmemopen's signature; mode "r" keeps the stream from writing to the
    // block.
    return fmemopen(const_cast<unsigned char *>(data), size, "r");
}

} // namespace

Font *bdf_read_font(const unsigned char *data, size_t size, BdfReadResult *result) {
    FILE *stream = block_stream(data, size);
    if (stream == nullptr) {
        // The two-argument form in the header passes null here.
        if (result != nullptr)
            *result = BdfReadResult{};
        return nullptr;
    }
    Font *font = bdf_read_font(stream, result);
    // Closing frees the stream alone; the block stays with the caller.
    std::fclose(stream);
    return font;
}

Font *pcf_read_font(const unsigned char *data, size_t size, PcfReadResult *result) {
    FILE *stream = block_stream(data, size);
    // Here result must not be null, as it is written unchecked.
    if (stream == nullptr) {
        *result = PcfReadResult{};
        return nullptr;
    }
    Font *font = pcf_read_font(stream, result);
    std::fclose(stream);
    return font;
}
