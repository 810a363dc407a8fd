// Times three ways of expanding a whole gzip file, held in memory, into one
// block, and prints the median of each:
//   zlib, the programs' expansion: gzip_expand as the input layer uses it,
//                over the stored block (a block that doubles from 64 KiB as
//                it fills);
//   zlib block:  zlib's inflate over the whole compressed block at once, into
//                a block sized from the members' length fields;
//   libdeflate:  libdeflate_gzip_decompress_ex member by member over the
//                block, into a block sized the same way.
// The last two size their block alike, so that they differ in the decoder
// alone. Every way must give the same bytes; a file where they differ, or
// where one fails, is reported and the program exits with status 1.
//
// Then the rules of today's expansion, each on a small made-up file: whether
// zlib (gzip_expand) and the libdeflate walk above accept it. They must agree
// on each for libdeflate to be able to take zlib's place; the lines where they
// do not are marked.
//
// Usage: gzip_bench [--runs N] FILE...
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include <libdeflate.h>
#include <zlib.h>

#include "fontmodel/memory.h"
#include "fontmodel/resource_limits.h"
#include "input/font_input_internal.h"

namespace {

using Bytes = std::vector<unsigned char>;

double now() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

bool read_file(const char *path, Bytes *bytes) {
    FILE *file = std::fopen(path, "rb");
    if (file == nullptr)
        return false;
    unsigned char chunk[1 << 16];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes->insert(bytes->end(), chunk, chunk + got);
    std::fclose(file);
    return true;
}

// The block's first size: the last member's length field (the last four bytes;
// the exact size of a file of one member below 4 GiB), at least 64 KiB and
// four times the compressed size, at most the limit. It grows by doubling
// when a member needs more.
size_t first_capacity(const Bytes &in, size_t limit) {
    size_t hint = 0;
    if (in.size() >= 4) {
        const unsigned char *t = in.data() + in.size() - 4;
        hint = size_t(t[0]) | size_t(t[1]) << 8 | size_t(t[2]) << 16 | size_t(t[3]) << 24;
    }
    size_t floor = std::max<size_t>(64 * 1024, in.size() <= limit / 4 ? 4 * in.size() : limit);
    return std::min(limit, std::max(hint, floor));
}

struct Block {
    unsigned char *bytes = nullptr;
    size_t size = 0;
    size_t capacity = 0;
};

bool grow(Block *out, size_t limit) {
    if (out->capacity >= limit)
        return false;
    size_t capacity = out->capacity > limit / 2 ? limit : out->capacity * 2;
    void *bytes = std::realloc(out->bytes, capacity);
    if (bytes == nullptr)
        return false;
    out->bytes = static_cast<unsigned char *>(bytes);
    out->capacity = capacity;
    return true;
}

// Whether only zero bytes lie from at to the end.
bool zeros_only(const unsigned char *at, const unsigned char *end) {
    return std::all_of(at, end, [](unsigned char c) { return c == 0; });
}

bool zlib_block(const Bytes &in, size_t limit, Block *out) {
    out->capacity = first_capacity(in, limit);
    out->bytes = static_cast<unsigned char *>(std::malloc(out->capacity));
    out->size = 0;
    z_stream z;
    std::memset(&z, 0, sizeof z);
    if (out->bytes == nullptr || inflateInit2(&z, 16 + MAX_WBITS) != Z_OK)
        return false;
    z.next_in = const_cast<unsigned char *>(in.data());
    z.avail_in = static_cast<uInt>(in.size());
    bool ok = false;
    for (;;) {
        if (out->size == out->capacity && !grow(out, limit))
            break;
        z.next_out = out->bytes + out->size;
        z.avail_out = static_cast<uInt>(std::min<size_t>(out->capacity - out->size, UINT32_MAX));
        uInt offered = z.avail_out;
        int status = inflate(&z, Z_NO_FLUSH);
        out->size += offered - z.avail_out;
        if (status == Z_STREAM_END) {
            if (z.avail_in == 0 || z.next_in[0] == 0) {
                ok = zeros_only(z.next_in, z.next_in + z.avail_in);
                break;
            }
            inflateReset(&z);
        } else if (status != Z_OK && !(status == Z_BUF_ERROR && z.avail_out == 0)) {
            break;
        } else if (status == Z_OK && z.avail_in == 0 && z.avail_out != 0) {
            break; // cut short
        }
    }
    inflateEnd(&z);
    return ok;
}

bool libdeflate_block(libdeflate_decompressor *d, const Bytes &in, size_t limit, Block *out) {
    out->capacity = first_capacity(in, limit);
    out->bytes = static_cast<unsigned char *>(std::malloc(out->capacity));
    out->size = 0;
    if (out->bytes == nullptr)
        return false;
    const unsigned char *at = in.data(), *end = in.data() + in.size();
    while (at < end) {
        size_t used_in = 0, produced = 0;
        libdeflate_result result = libdeflate_gzip_decompress_ex(
            d, at, static_cast<size_t>(end - at), out->bytes + out->size, out->capacity - out->size,
            &used_in, &produced);
        if (result == LIBDEFLATE_INSUFFICIENT_SPACE) {
            if (!grow(out, limit))
                return false;
            continue; // the member again, with more room
        }
        if (result != LIBDEFLATE_SUCCESS)
            return false;
        out->size += produced;
        at += used_in;
        if (at < end && *at == 0)
            return zeros_only(at, end);
    }
    return true;
}

// The programs' own expansion, zlib over the stored block.
bool zlib_stream(const Bytes &in, size_t limit, Block *out) {
    return gzip_expand(in.data(), in.size(), limit, &out->bytes, &out->size) == EXPAND_OK;
}

void release(Block *block, bool from_seam) {
    if (from_seam)
        mem_free(block->bytes);
    else
        std::free(block->bytes);
    *block = Block();
}

enum Way { ZLIB_STREAM, ZLIB_BLOCK, LIBDEFLATE, WAYS };
const char *const way_names[WAYS] = {"zlib, the programs' expansion", "zlib block", "libdeflate"};

bool expand(Way way, libdeflate_decompressor *d, const Bytes &in, size_t limit, Block *out) {
    switch (way) {
    case ZLIB_STREAM:
        return zlib_stream(in, limit, out);
    case ZLIB_BLOCK:
        return zlib_block(in, limit, out);
    default:
        return libdeflate_block(d, in, limit, out);
    }
}

// Seconds per expansion: each sample repeats the expansion until it has taken
// 20 ms or more, and the median sample counts. The ways take turns, one
// sample each, so that a change in the machine's speed falls on all alike.
void time_ways(libdeflate_decompressor *d, const Bytes &in, size_t limit, int runs,
               double seconds[WAYS]) {
    std::vector<double> samples[WAYS];
    int repeats[WAYS];
    for (int w = 0; w < WAYS; ++w) {
        Block out;
        double start = now();
        expand(Way(w), d, in, limit, &out);
        double once = now() - start;
        release(&out, w == ZLIB_STREAM);
        repeats[w] = once > 0.02 ? 1 : static_cast<int>(0.02 / std::max(once, 1e-7)) + 1;
    }
    for (int run = 0; run < runs; ++run) {
        for (int w = 0; w < WAYS; ++w) {
            double start = now();
            for (int i = 0; i < repeats[w]; ++i) {
                Block out;
                expand(Way(w), d, in, limit, &out);
                release(&out, w == ZLIB_STREAM);
            }
            samples[w].push_back((now() - start) / repeats[w]);
        }
    }
    for (int w = 0; w < WAYS; ++w) {
        std::vector<double> &s = samples[w];
        std::nth_element(s.begin(), s.begin() + static_cast<long>(s.size() / 2), s.end());
        seconds[w] = s[s.size() / 2];
    }
}

// Runs every way once and compares what they give. The size when all agree.
bool same_bytes(libdeflate_decompressor *d, const Bytes &in, size_t limit, size_t *size) {
    Block out[WAYS];
    bool ok[WAYS];
    for (int w = 0; w < WAYS; ++w)
        ok[w] = expand(Way(w), d, in, limit, &out[w]);
    bool same = ok[0];
    for (int w = 1; w < WAYS; ++w) {
        same = same && ok[w] && out[w].size == out[0].size &&
               std::memcmp(out[w].bytes, out[0].bytes, out[0].size) == 0;
    }
    *size = out[0].size;
    for (int w = 0; w < WAYS; ++w) {
        if (!ok[w])
            std::printf("  %s fails\n", way_names[w]);
        release(&out[w], w == ZLIB_STREAM);
    }
    return same;
}

// ---- the rules, on made-up files ----

void put_le32(Bytes *out, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out->push_back(static_cast<unsigned char>(value >> (8 * i)));
}

// A gzip member of the raw deflate data, whose expansion is expanded, with a
// true checksum and length.
Bytes member(const Bytes &deflate, const Bytes &expanded) {
    Bytes out;
    out.reserve(18 + deflate.size());
    out.assign({0x1f, 0x8b, 8, 0, 0, 0, 0, 0, 0, 3});
    out.insert(out.end(), deflate.begin(), deflate.end());
    put_le32(&out,
             static_cast<uint32_t>(crc32(0, expanded.data(), static_cast<uInt>(expanded.size()))));
    put_le32(&out, static_cast<uint32_t>(expanded.size()));
    return out;
}

Bytes raw_deflate(const Bytes &data) {
    z_stream z;
    std::memset(&z, 0, sizeof z);
    deflateInit2(&z, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    Bytes out(deflateBound(&z, data.size()));
    z.next_in = const_cast<unsigned char *>(data.data());
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// Deflate bits, first bit in the lowest bit of each byte.
struct BitWriter {
    Bytes bytes;
    int used = 8;
    void bit(unsigned value) {
        if (used == 8) {
            bytes.push_back(0);
            used = 0;
        }
        bytes.back() = static_cast<unsigned char>(bytes.back() | (value & 1) << used++);
    }
    void field(unsigned value, int count) { // a header field: lowest bit first
        for (int i = 0; i < count; ++i)
            bit(value >> i);
    }
    void code(unsigned value, int count) { // a Huffman code: highest bit first
        for (int i = count - 1; i >= 0; --i)
            bit(value >> i);
    }
    // A literal/length symbol of the fixed code.
    void symbol(unsigned s) {
        if (s < 144)
            code(0x30 + s, 8);
        else if (s < 256)
            code(0x190 + s - 144, 9);
        else if (s < 280)
            code(s - 256, 7);
        else
            code(0xC0 + s - 280, 8);
    }
};

// One fixed-code block: "A", then length symbol 286 at distance 1, which the
// format leaves unused, and the end of the block. Decoded as a length of 258
// it would give 259 bytes of "A".
Bytes unused_length_symbol() {
    BitWriter w;
    w.field(1, 1); // the last block
    w.field(1, 2); // fixed codes
    w.symbol('A');
    w.symbol(286);
    w.code(0, 5); // distance 1
    w.symbol(256);
    return w.bytes;
}

struct RuleCase {
    const char *rule;
    Bytes file;
};

std::vector<RuleCase> rule_cases() {
    Bytes text;
    for (int i = 0; i < 3000; ++i)
        text.push_back(static_cast<unsigned char>("STARTFONT 2.1\n"[i % 14]));
    Bytes one = member(raw_deflate(text), text);
    std::vector<RuleCase> cases;
    cases.push_back({"one member", one});
    Bytes joined = one;
    joined.insert(joined.end(), one.begin(), one.end());
    cases.push_back({"two members joined", joined});
    Bytes zeros = one;
    zeros.insert(zeros.end(), 100, 0);
    cases.push_back({"zero bytes after the last member", zeros});
    Bytes junk = one;
    junk.push_back('x');
    cases.push_back({"a junk byte after the member", junk});
    Bytes zeros_junk = zeros;
    zeros_junk.push_back(1);
    cases.push_back({"zero bytes, then a junk byte", zeros_junk});
    Bytes bad_crc = one;
    bad_crc[bad_crc.size() - 8] ^= 1;
    cases.push_back({"a wrong checksum", bad_crc});
    Bytes bad_length = one;
    bad_length[bad_length.size() - 4] ^= 1;
    cases.push_back({"a wrong length field", bad_length});
    cases.push_back({"cut short by one byte", Bytes(one.begin(), one.end() - 1)});
    cases.push_back({"a second member cut short", Bytes(joined.begin(), joined.end() - 20)});
    // FHCRC: a header checksum, here one that does not match the header.
    Bytes header_crc = one;
    header_crc[3] = 2;
    uint32_t crc = static_cast<uint32_t>(crc32(0, header_crc.data(), 10)) ^ 1;
    header_crc.insert(header_crc.begin() + 10,
                      {static_cast<unsigned char>(crc), static_cast<unsigned char>(crc >> 8)});
    cases.push_back({"a wrong header checksum", header_crc});
    Bytes flags = one;
    flags[3] = 0x20;
    cases.push_back({"a reserved header flag", flags});
    cases.push_back({"unused length symbol 286, true checksum",
                     member(unused_length_symbol(), Bytes(259, 'A'))});
    return cases;
}

void print_rules(libdeflate_decompressor *d) {
    std::printf("\nthe rules of today's expansion: what each accepts (bytes) or refuses\n");
    std::printf("%-42s %-22s %-22s\n", "file", "zlib (gzip_expand)", "libdeflate walk");
    for (const RuleCase &c : rule_cases()) {
        Block zlib_out, libdeflate_out;
        bool by_zlib = zlib_stream(c.file, input_size_limit, &zlib_out);
        bool by_libdeflate = libdeflate_block(d, c.file, input_size_limit, &libdeflate_out);
        std::string zlib_says = by_zlib ? std::to_string(zlib_out.size) + " bytes" : "refused";
        std::string libdeflate_says =
            by_libdeflate ? std::to_string(libdeflate_out.size) + " bytes" : "refused";
        std::printf("%-42s %-22s %-22s%s\n", c.rule, zlib_says.c_str(), libdeflate_says.c_str(),
                    zlib_says == libdeflate_says ? "" : "  DIFFERENT");
        release(&zlib_out, true);
        release(&libdeflate_out, false);
    }
}

std::string base_name(const char *path) {
    const char *slash = std::strrchr(path, '/');
    return slash != nullptr ? slash + 1 : path;
}

} // namespace

int main(int argc, char **argv) {
    int runs = 11;
    int first = 1;
    if (argc > 2 && std::strcmp(argv[1], "--runs") == 0) {
        runs = std::max(1, std::atoi(argv[2]));
        first = 3;
    }
    if (first >= argc) {
        std::fprintf(stderr, "usage: gzip_bench [--runs N] FILE...\n");
        return 2;
    }
    libdeflate_decompressor *d = libdeflate_alloc_decompressor();
    if (d == nullptr)
        return 1;
    std::printf("gzip expansion into one block, in memory: median of %d samples (ms per "
                "expansion), and MB/s of expanded bytes\n",
                runs);
    std::printf("%-26s %9s %10s", "file", "stored", "expanded");
    for (const char *name : way_names)
        std::printf(" %12s", name);
    std::printf(" %9s %9s\n", "stream/ld", "block/ld");
    int status = 0;
    for (int i = first; i < argc; ++i) {
        Bytes in;
        if (!read_file(argv[i], &in)) {
            std::printf("%s: cannot read\n", argv[i]);
            status = 1;
            continue;
        }
        size_t limit = input_size_limit;
        size_t size = 0;
        if (!same_bytes(d, in, limit, &size)) {
            std::printf("%s: the ways do not agree\n", argv[i]);
            status = 1;
            continue;
        }
        double seconds[WAYS];
        time_ways(d, in, limit, runs, seconds);
        std::printf("%-26s %9zu %10zu", base_name(argv[i]).c_str(), in.size(), size);
        for (double s : seconds)
            std::printf(" %6.3f %5.0f", s * 1e3, static_cast<double>(size) / s / 1e6);
        std::printf(" %8.2fx %8.2fx\n", seconds[ZLIB_STREAM] / seconds[LIBDEFLATE],
                    seconds[ZLIB_BLOCK] / seconds[LIBDEFLATE]);
    }
    print_rules(d);
    libdeflate_free_decompressor(d);
    return status;
}
