// ADAPTER: removed when the branches meet
#include "textprobe/bdf_stream_adapter.h"

#include <cstdint>

#include "fontmodel/memory.h"
#include "input/font_input.h"
#include "input/font_input_internal.h"

Font *bdf_read_stream(FILE *stream, BdfReadResult *result) {
    long start = std::ftell(stream);
    if (start < 0)
        start = 0;
    // A gzip file expanded, or a pipe read whole, is read where it lies.
    size_t held = 0;
    const unsigned char *bytes = memory_stream_bytes(stream, &held);
    if (bytes != nullptr) {
        size_t skipped = static_cast<size_t>(start) < held ? static_cast<size_t>(start) : held;
        return bdf_read_font(bytes + skipped, held - skipped, result);
    }
    int64_t length = stream_length(stream);
    size_t size = length >= start ? static_cast<size_t>(length - start) : 0;
    // Outside the budget: the stream's own bytes were not charged either.
    unsigned char *block = size < SIZE_MAX
                               ? static_cast<unsigned char *>(mem_alloc_outside_budget(size + 1))
                               : nullptr;
    if (block == nullptr) {
        if (result != nullptr) {
            *result = BdfReadResult{};
            result->stop.status = BDF_OUT_OF_MEMORY;
        }
        return nullptr;
    }
    size = std::fread(block, 1, size, stream);
    block[size] = 0;
    Font *font = bdf_read_font(block, size, result);
    mem_free(block);
    return font;
}
