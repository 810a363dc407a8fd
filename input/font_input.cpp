#include "input/font_input.h"

#include <climits>
#include <cstdint>
#include <cstring>

#include <sys/stat.h>
#include <sys/types.h>
// zlib reads the input through a pointer to const bytes.
#define ZLIB_CONST
#include <zlib.h>

#include "fontmodel/memory.h"
#include "input/font_input_internal.h"
#include "input/mapped_file.h"

namespace {

const unsigned char gzip_magic[2] = {0x1f, 0x8b};

// The most that a block of the seam can hold: its last byte is the 0 after
// the bytes.
const size_t block_room = mem_block_limit - 1;

// A smaller regular file is read whole: mapping it and releasing the mapping
// cost more than copying its bytes into a block that the allocator hands out
// again for the next file.
const uint64_t smallest_mapped_file = 64 * 1024;

// zlib's own allocations go through the seam too, so tests reach their failure.
// zlib writes before it reads whatever it allocates (its own allocator is
// plain malloc), so its window and state are not zero-filled first.
voidpf zlib_alloc(voidpf, uInt items, uInt size) {
    if (size != 0 && items > mem_block_limit / size)
        return nullptr;
    return mem_alloc(static_cast<size_t>(items) * size);
}

void zlib_free(voidpf, voidpf block) {
    mem_free(block);
}

// Bytes held in memory (expanded, or read from a pipe), in a block that
// doubles as it fills, up to the limit. One byte more than the capacity is
// allocated, for the 0 after the bytes.
struct GrowingBlock {
    unsigned char *bytes;
    size_t size;
    size_t capacity;
};

const size_t first_capacity = 64 * 1024;

size_t grown_capacity(size_t capacity, size_t limit) {
    return capacity > limit / 2 ? limit : capacity * 2;
}

// The block starts at the capacity that doubling from the first one reaches
// for expected bytes, so that bytes known in advance are held in the block
// they would have grown to, without the copies of growing there.
bool start_block(GrowingBlock *block, size_t limit, size_t expected = 0) {
    block->size = 0;
    block->capacity = limit < first_capacity ? limit : first_capacity;
    while (block->capacity < expected && block->capacity < limit)
        block->capacity = grown_capacity(block->capacity, limit);
    block->bytes = static_cast<unsigned char *>(mem_alloc(block->capacity + 1));
    return block->bytes != nullptr;
}

bool grow(GrowingBlock *block, size_t limit) {
    size_t capacity = grown_capacity(block->capacity, limit);
    void *bytes = mem_realloc(block->bytes, capacity + 1);
    if (bytes == nullptr)
        return false;
    block->bytes = static_cast<unsigned char *>(bytes);
    block->capacity = capacity;
    return true;
}

// Hands the block over with its 0 byte, or releases it on failure.
ExpandResult finish_block(GrowingBlock *block, ExpandResult result, unsigned char **bytes,
                          size_t *size) {
    if (result != EXPAND_OK) {
        mem_free(block->bytes);
        *bytes = nullptr;
        *size = 0;
        return result;
    }
    block->bytes[block->size] = 0;
    *bytes = block->bytes;
    *size = block->size;
    return EXPAND_OK;
}

// The compressed bytes not yet handed to zlib.
struct CompressedInput {
    const unsigned char *next;
    size_t left;
};

// Hands zlib the next part of the input once it has used up the last one;
// zlib takes at most UINT_MAX bytes at a time.
void refill(CompressedInput *input, z_stream *z) {
    if (z->avail_in != 0 || input->left == 0)
        return;
    uInt part = input->left > UINT_MAX ? UINT_MAX : static_cast<uInt>(input->left);
    z->next_in = input->next;
    z->avail_in = part;
    input->next += part;
    input->left -= part;
}

// Whether the rest of the input, from zlib's next byte to the end, is zero
// bytes only. The part zlib holds lies right before the rest.
bool only_zeros_follow(const CompressedInput &input, const z_stream &z) {
    for (const unsigned char *at = z.next_in; at != input.next + input.left; ++at) {
        if (*at != 0)
            return false;
    }
    return true;
}

// Runs zlib over the whole input. Once the output has reached the limit, zlib
// writes into a one-byte probe instead: any byte there means the data expands
// beyond the limit.
ExpandResult inflate_members(z_stream *z, CompressedInput *input, GrowingBlock *out, size_t limit) {
    unsigned char probe;
    for (;;) {
        refill(input, z);
        bool probing = out->size == out->capacity && out->capacity >= limit;
        if (!probing && out->size == out->capacity && !grow(out, limit))
            return EXPAND_NO_MEMORY;
        size_t room = probing ? 1 : out->capacity - out->size;
        z->next_out = probing ? &probe : out->bytes + out->size;
        z->avail_out = room > UINT_MAX ? UINT_MAX : static_cast<uInt>(room);
        uInt offered = z->avail_out;

        int status = inflate(z, Z_NO_FLUSH);
        size_t produced = offered - z->avail_out;
        if (probing && produced != 0)
            return EXPAND_TOO_LARGE;
        if (!probing)
            out->size += produced;

        switch (status) {
        case Z_STREAM_END:
            // One member is complete. Anything after it must be another member,
            // as in files joined with cat, or zero bytes to the end, which
            // tapes and block devices add; other trailing bytes are damage.
            refill(input, z);
            if (z->avail_in == 0)
                return EXPAND_OK;
            if (z->next_in[0] == 0)
                return only_zeros_follow(*input, *z) ? EXPAND_OK : EXPAND_BAD_DATA;
            if (inflateReset(z) != Z_OK)
                return EXPAND_BAD_DATA;
            break;
        case Z_OK:
        case Z_BUF_ERROR:
            // Stopping with output room left means zlib wants more input; when
            // all of it has been handed over, the data was cut short. Stopping
            // with input and output room both left would be no progress at all.
            if (z->avail_out != 0 && z->avail_in == 0 && input->left == 0)
                return EXPAND_BAD_DATA;
            if (status == Z_BUF_ERROR && z->avail_in != 0)
                return EXPAND_BAD_DATA;
            break;
        case Z_MEM_ERROR:
            return EXPAND_NO_MEMORY;
        default:
            return EXPAND_BAD_DATA;
        }
    }
}

// Everything the stream still delivers, into one block of the seam. A read
// error ends the data where it happened, as it ends a file for the readers.
ExpandResult read_whole(FILE *stream, size_t limit, unsigned char **bytes, size_t *size) {
    GrowingBlock block;
    if (!start_block(&block, limit))
        return finish_block(&block, EXPAND_NO_MEMORY, bytes, size);
    for (;;) {
        if (block.size == block.capacity) {
            if (block.capacity == limit) {
                // Full at the limit: one byte more means the stream holds more.
                unsigned char probe;
                if (std::fread(&probe, 1, 1, stream) == 1)
                    return finish_block(&block, INPUT_TOO_LARGE, bytes, size);
                break;
            }
            if (!grow(&block, limit))
                return finish_block(&block, EXPAND_NO_MEMORY, bytes, size);
        }
        size_t got = std::fread(block.bytes + block.size, 1, block.capacity - block.size, stream);
        block.size += got;
        if (got == 0)
            break;
    }
    return finish_block(&block, EXPAND_OK, bytes, size);
}

// The file's own bytes, as stored: a large regular file is mapped; anything
// else, or a file that cannot be mapped, is read whole from the stream. A
// regular file is not bounded by the limit, whichever way it is held. A file
// that reports no size may still deliver bytes, as those the system makes up
// on reading do.
ExpandResult hold_stored_bytes(FILE *file, size_t limit, FontBytes *bytes) {
    int descriptor = fileno(file);
    struct stat status;
    bool regular = descriptor >= 0 && fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
    if (regular && static_cast<uint64_t>(status.st_size) >= smallest_mapped_file &&
        static_cast<uint64_t>(status.st_size) <= SIZE_MAX) {
        size_t size = static_cast<size_t>(status.st_size);
        MappedFile mapped;
        if (map_file(descriptor, size, &mapped)) {
            bytes->data = mapped.start;
            bytes->size = size;
            bytes->stored_size = size;
            bytes->held = mapped.start;
            bytes->mapped_length = mapped.length;
            return EXPAND_OK;
        }
    }
    if (regular || limit > block_room)
        limit = block_room;
    unsigned char *block;
    size_t size;
    ExpandResult result = read_whole(file, limit, &block, &size);
    if (result != EXPAND_OK)
        return result;
    bytes->data = block;
    bytes->size = size;
    bytes->stored_size = size;
    bytes->held = block;
    return EXPAND_OK;
}

// The expanded size that the last gzip member's trailer gives, modulo 2^32,
// as its last four bytes. It is only a hint: the data may hold several members
// or end in zero bytes, and a damaged trailer fails its check. Whenever the
// data expands whole, the hint is at most what it expands to.
size_t expected_size(const unsigned char *data, size_t size) {
    const size_t smallest_member = 18; // header and trailer
    if (size < smallest_member)
        return 0;
    const unsigned char *trailer = data + size - 4;
    return static_cast<size_t>(uint32_t(trailer[0]) | uint32_t(trailer[1]) << 8 |
                               uint32_t(trailer[2]) << 16 | uint32_t(trailer[3]) << 24);
}

bool holds_gzip(const FontBytes &bytes) {
    return bytes.size >= sizeof gzip_magic &&
           std::memcmp(bytes.data, gzip_magic, sizeof gzip_magic) == 0;
}

} // namespace

ExpandResult gzip_expand(const unsigned char *data, size_t size, size_t limit,
                         unsigned char **bytes, size_t *expanded) {
    GrowingBlock out;
    if (!start_block(&out, limit, expected_size(data, size)))
        return finish_block(&out, EXPAND_NO_MEMORY, bytes, expanded);
    CompressedInput input = {data, size};
    z_stream z;
    std::memset(&z, 0, sizeof z);
    z.zalloc = zlib_alloc;
    z.zfree = zlib_free;
    // 16 + MAX_WBITS: gzip wrapping only, with its header and checksum checked.
    int init = inflateInit2(&z, 16 + MAX_WBITS);
    ExpandResult result;
    if (init == Z_OK) {
        result = inflate_members(&z, &input, &out, limit);
        inflateEnd(&z);
    } else {
        result = init == Z_MEM_ERROR ? EXPAND_NO_MEMORY : EXPAND_BAD_DATA;
    }
    return finish_block(&out, result, bytes, expanded);
}

ExpandResult font_input_open(FILE *file, size_t limit, FontBytes *bytes) {
    *bytes = FontBytes{};
    ExpandResult result = hold_stored_bytes(file, limit, bytes);
    if (result != EXPAND_OK || !holds_gzip(*bytes))
        return result;
    // How far the data may expand is decided here alone.
    size_t allowance = expanded_size_allowance(bytes->stored_size);
    if (allowance > limit)
        allowance = limit;
    if (allowance > block_room)
        allowance = block_room;
    unsigned char *expanded;
    size_t expanded_size;
    result = gzip_expand(bytes->data, bytes->size, allowance, &expanded, &expanded_size);
    uint64_t stored_size = bytes->stored_size;
    font_input_close(bytes);
    bytes->stored_size = stored_size;
    if (result != EXPAND_OK)
        return result;
    bytes->data = expanded;
    bytes->size = expanded_size;
    bytes->compressed = true;
    bytes->held = expanded;
    return EXPAND_OK;
}

void font_input_close(FontBytes *bytes) {
    if (bytes->mapped_length != 0) {
        MappedFile mapped = {bytes->held, bytes->mapped_length};
        unmap_file(&mapped);
    } else {
        mem_free(bytes->held);
    }
    *bytes = FontBytes{};
}

const char *expand_message(ExpandResult result) {
    switch (result) {
    case EXPAND_BAD_DATA:
        return "bad compressed data\n";
    case EXPAND_TOO_LARGE:
        return "compressed data too large\n";
    case EXPAND_NO_MEMORY:
        return "failed to alloc. compressed data\n";
    case INPUT_TOO_LARGE:
        return "input too large\n";
    case EXPAND_OK:
        break;
    }
    return "";
}
