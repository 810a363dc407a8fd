#include "input/font_input.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <limits>

#include <sys/stat.h>
#include <sys/types.h>
#include <zlib.h>

#include "fontmodel/memory.h"
#include "fontmodel/resource_limits.h"
#include "input/font_input_internal.h"

namespace {

const int gzip_first_byte = 0x1f;
const int gzip_second_byte = 0x8b;

// zlib's own allocations go through the seam too, so tests reach their failure.
voidpf zlib_alloc(voidpf, uInt items, uInt size) {
    return mem_zalloc(items, size);
}

void zlib_free(voidpf, voidpf block) {
    mem_free(block);
}

// Compressed bytes on their way from the file to zlib.
struct CompressedInput {
    FILE *stream;
    unsigned char chunk[16 * 1024];
    bool ended;
};

// Hands zlib the next chunk of the file once it has used up the last one. False
// on a read error; at the end of the file it sets ended and hands over nothing.
bool refill(CompressedInput *input, z_stream *z) {
    if (z->avail_in != 0 || input->ended)
        return true;
    size_t got = std::fread(input->chunk, 1, sizeof input->chunk, input->stream);
    if (got == 0) {
        if (std::ferror(input->stream))
            return false;
        input->ended = true;
    }
    z->next_in = input->chunk;
    z->avail_in = static_cast<uInt>(got);
    return true;
}

// Whether the rest of the input, from zlib's next byte to the end of the file,
// is zero bytes only.
bool only_zeros_follow(CompressedInput *input, z_stream *z) {
    for (;;) {
        for (uInt i = 0; i < z->avail_in; ++i) {
            if (z->next_in[i] != 0)
                return false;
        }
        z->avail_in = 0;
        if (!refill(input, z))
            return false;
        if (z->avail_in == 0)
            return true;
    }
}

// Bytes held in memory so far (expanded, or read from a pipe), in a block that
// doubles as it fills, up to the limit.
struct ExpandedOutput {
    unsigned char *bytes;
    size_t size;
    size_t capacity;
};

bool grow(ExpandedOutput *out, size_t limit) {
    size_t capacity = out->capacity > limit / 2 ? limit : out->capacity * 2;
    void *bytes = mem_realloc(out->bytes, capacity);
    if (bytes == nullptr)
        return false;
    out->bytes = static_cast<unsigned char *>(bytes);
    out->capacity = capacity;
    return true;
}

// Runs zlib over the whole file. Once the output has reached the limit, zlib
// writes into a one-byte probe instead: any byte there means the data expands
// beyond the limit.
ExpandResult inflate_members(z_stream *z, CompressedInput *input, ExpandedOutput *out,
                             size_t limit) {
    unsigned char probe;
    for (;;) {
        if (!refill(input, z))
            return EXPAND_BAD_DATA;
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
            if (!refill(input, z))
                return EXPAND_BAD_DATA;
            if (z->avail_in == 0)
                return EXPAND_OK;
            if (z->next_in[0] == 0)
                return only_zeros_follow(input, z) ? EXPAND_OK : EXPAND_BAD_DATA;
            if (inflateReset(z) != Z_OK)
                return EXPAND_BAD_DATA;
            break;
        case Z_OK:
        case Z_BUF_ERROR:
            // Stopping with output room left means zlib wants more input; at
            // the end of the file the data was cut short. Stopping with input
            // and output room both left would be no progress at all.
            if (z->avail_out != 0 && z->avail_in == 0 && input->ended)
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

// A file's worth of bytes behind a stdio stream.
struct MemoryFile {
    unsigned char *bytes;
    size_t size;
    off64_t position;
};

ssize_t memory_read(void *cookie, char *buffer, size_t wanted) {
    MemoryFile *file = static_cast<MemoryFile *>(cookie);
    if (static_cast<uint64_t>(file->position) >= file->size)
        return 0;
    size_t left = file->size - static_cast<size_t>(file->position);
    size_t count = wanted < left ? wanted : left;
    std::memcpy(buffer, file->bytes + file->position, count);
    file->position += static_cast<off64_t>(count);
    return static_cast<ssize_t>(count);
}

// Like a file: any position from 0 up is allowed, past the end as well, where
// reads then find nothing. A memory stream that refused such a seek would leave
// the position where it was, and a reader that seeks to a table beyond the end
// would read other bytes than it does from the uncompressed file.
int memory_seek(void *cookie, off64_t *offset, int whence) {
    MemoryFile *file = static_cast<MemoryFile *>(cookie);
    off64_t base;
    if (whence == SEEK_SET)
        base = 0;
    else if (whence == SEEK_CUR)
        base = file->position;
    else if (whence == SEEK_END)
        base = static_cast<off64_t>(file->size);
    else {
        errno = EINVAL;
        return -1;
    }
    if (*offset > 0 && base > std::numeric_limits<off64_t>::max() - *offset) {
        errno = EOVERFLOW;
        return -1;
    }
    off64_t target = base + *offset; // base >= 0, so a negative offset cannot wrap
    if (target < 0) {
        errno = EINVAL;
        return -1;
    }
    file->position = target;
    *offset = target;
    return 0;
}

// ADAPTER: removed when the branches meet
// The memory stream opened last, while it is open, for memory_stream_bytes.
FILE *last_memory_stream = nullptr;
MemoryFile *last_memory_file = nullptr;

int memory_close(void *cookie) {
    MemoryFile *file = static_cast<MemoryFile *>(cookie);
    if (file == last_memory_file) {
        last_memory_stream = nullptr;
        last_memory_file = nullptr;
    }
    mem_free(file->bytes);
    mem_free(file);
    return 0;
}

// Whether the next two bytes of the stream are the gzip magic. The bytes
// looked at are put back, so the stream still reads from where it was.
bool stream_is_gzip(FILE *stream) {
    int first = std::getc(stream);
    if (first == EOF) {
        std::clearerr(stream);
        return false;
    }
    int second = EOF;
    if (first == gzip_first_byte) {
        second = std::getc(stream);
        if (second == EOF)
            std::clearerr(stream);
    }
    // Put back what was read, last byte first. Pushing back the bytes just read
    // works on pipes too, where the stream cannot be rewound; a stream that
    // refuses the pushback is rewound instead.
    bool restored =
        (second == EOF || std::ungetc(second, stream) != EOF) && std::ungetc(first, stream) != EOF;
    if (!restored)
        std::fseek(stream, 0, SEEK_SET);
    return first == gzip_first_byte && second == gzip_second_byte;
}

} // namespace

ExpandResult gzip_expand(FILE *stream, size_t limit, unsigned char **bytes, size_t *size) {
    *bytes = nullptr;
    *size = 0;
    ExpandedOutput out = {nullptr, 0, limit < 64 * 1024 ? limit : 64 * 1024};
    out.bytes = static_cast<unsigned char *>(mem_alloc(out.capacity));
    if (out.bytes == nullptr)
        return EXPAND_NO_MEMORY;
    CompressedInput *input = static_cast<CompressedInput *>(mem_alloc(sizeof(CompressedInput)));
    if (input == nullptr) {
        mem_free(out.bytes);
        return EXPAND_NO_MEMORY;
    }
    input->stream = stream;
    input->ended = false;

    z_stream z;
    std::memset(&z, 0, sizeof z);
    z.zalloc = zlib_alloc;
    z.zfree = zlib_free;
    // 16 + MAX_WBITS: gzip wrapping only, with its header and checksum checked.
    int init = inflateInit2(&z, 16 + MAX_WBITS);
    ExpandResult result;
    if (init == Z_OK) {
        result = inflate_members(&z, input, &out, limit);
        inflateEnd(&z);
    } else {
        result = init == Z_MEM_ERROR ? EXPAND_NO_MEMORY : EXPAND_BAD_DATA;
    }
    mem_free(input);
    if (result != EXPAND_OK) {
        mem_free(out.bytes);
        return result;
    }
    *bytes = out.bytes;
    *size = out.size;
    return EXPAND_OK;
}

FILE *memory_stream_open(unsigned char *bytes, size_t size) {
    MemoryFile *file = static_cast<MemoryFile *>(mem_alloc(sizeof(MemoryFile)));
    if (file == nullptr) {
        mem_free(bytes);
        return nullptr;
    }
    file->bytes = bytes;
    file->size = size;
    file->position = 0;
    cookie_io_functions_t functions = {memory_read, nullptr, memory_seek, memory_close};
    FILE *stream = fopencookie(file, "r", functions);
    if (stream == nullptr) {
        memory_close(file);
        return nullptr;
    }
    last_memory_stream = stream;
    last_memory_file = file;
    return stream;
}

const unsigned char *memory_stream_bytes(FILE *stream, size_t *size) {
    if (stream == nullptr || stream != last_memory_stream)
        return nullptr;
    *size = last_memory_file->size;
    return last_memory_file->bytes;
}

int64_t stream_length(FILE *stream) {
    long start = std::ftell(stream);
    if (start < 0 || std::fseek(stream, 0, SEEK_END) != 0)
        return -1;
    long end = std::ftell(stream);
    if (std::fseek(stream, start, SEEK_SET) != 0 || end < 0)
        return -1;
    return end;
}

namespace {

// Whether the stream reads like a file that can be seeked: a regular file, or
// a stream without a descriptor (a memory stream) that seeks. Pipes, terminals
// and devices are read whole first instead: their seeks fail or mean nothing.
bool seekable(FILE *stream) {
    int descriptor = fileno(stream);
    if (descriptor < 0)
        return stream_length(stream) >= 0;
    struct stat status;
    return fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) && stream_length(stream) >= 0;
}

// Everything the stream still delivers, into one block of the seam. A read
// error ends the data where it happened, as it ends a file for the readers.
ExpandResult read_whole(FILE *stream, size_t limit, unsigned char **bytes, size_t *size) {
    *bytes = nullptr;
    *size = 0;
    ExpandedOutput out = {nullptr, 0, limit < 64 * 1024 ? limit : 64 * 1024};
    out.bytes = static_cast<unsigned char *>(mem_alloc(out.capacity));
    if (out.bytes == nullptr)
        return EXPAND_NO_MEMORY;
    for (;;) {
        if (out.size == out.capacity) {
            if (out.capacity == limit) {
                // Full at the limit: one byte more means the stream holds more.
                unsigned char probe;
                if (std::fread(&probe, 1, 1, stream) == 1) {
                    mem_free(out.bytes);
                    return INPUT_TOO_LARGE;
                }
                break;
            }
            if (!grow(&out, limit)) {
                mem_free(out.bytes);
                return EXPAND_NO_MEMORY;
            }
        }
        size_t got = std::fread(out.bytes + out.size, 1, out.capacity - out.size, stream);
        out.size += got;
        if (got == 0)
            break;
    }
    *bytes = out.bytes;
    *size = out.size;
    return EXPAND_OK;
}

} // namespace

ExpandResult font_input_open(FILE *file, size_t limit, FILE **input, uint64_t *stored_size) {
    *input = nullptr;
    FILE *stored = file;
    uint64_t length;
    if (seekable(file)) {
        length = static_cast<uint64_t>(stream_length(file));
    } else {
        unsigned char *bytes;
        size_t size;
        ExpandResult result = read_whole(file, limit, &bytes, &size);
        if (result != EXPAND_OK)
            return result;
        stored = memory_stream_open(bytes, size);
        if (stored == nullptr)
            return EXPAND_NO_MEMORY;
        length = size;
    }
    if (stored_size != nullptr)
        *stored_size = length;
    if (!stream_is_gzip(stored)) {
        *input = stored;
        return EXPAND_OK;
    }
    unsigned char *bytes;
    size_t size;
    size_t allowance = expanded_size_allowance(length);
    ExpandResult result = gzip_expand(stored, allowance < limit ? allowance : limit, &bytes, &size);
    if (stored != file)
        std::fclose(stored);
    if (result != EXPAND_OK)
        return result;
    *input = memory_stream_open(bytes, size);
    return *input != nullptr ? EXPAND_OK : EXPAND_NO_MEMORY;
}

void font_input_close(FILE *file, FILE *input) {
    if (input != nullptr && input != file)
        std::fclose(input);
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
    case EXPAND_OK:
        break;
    }
    return "";
}
