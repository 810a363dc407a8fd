// ADAPTER: removed when the branches meet
#include "binprobe/stream_block.h"

#include "fontmodel/memory.h"
#include "input/font_input.h"

// Takes the stream's length first and allocates one byte more than that, then ends the bytes at
// the count fread delivered, so a short read gives a smaller block, not a failure. The block is
// freed before the reader's font is handed back, so that font must not point into it.
bool stream_block_read(FILE *stream, StreamBlock *block) {
    *block = StreamBlock{nullptr, 0};
    int64_t length = stream_length(stream);
    if (length < 0)
        return false;
    block->data = static_cast<unsigned char *>(mem_alloc(static_cast<size_t>(length) + 1));
    if (block->data == nullptr)
        return false;
    block->size = std::fread(block->data, 1, static_cast<size_t>(length), stream);
    block->data[block->size] = 0;
    return true;
}

void stream_block_free(StreamBlock *block) {
    mem_free(block->data);
    *block = StreamBlock{nullptr, 0};
}

Font *stream_block_read_font(FILE *stream, Font *(*reader)(const unsigned char *, size_t)) {
    StreamBlock block;
    if (!stream_block_read(stream, &block))
        return nullptr;
    Font *font = reader(block.data, block.size);
    stream_block_free(&block);
    return font;
}
