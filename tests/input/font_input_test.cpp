// Font files into one block of bytes: a plain file holds its own bytes, a gzip
// file its expanded content, a pipe all that it delivers; a damaged or
// oversized file gives no block; a 0 byte always follows the block; and a file
// shrunk or rewritten while its block is held cannot end the program.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include "fontmodel/memory.h"
#include "fontmodel/memory_testing.h"
#include "gzip_fixture.h"
#include "input/font_input_internal.h"

namespace {

const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));

// A size at which a regular file is mapped rather than read, on any page size.
const size_t mapped_size = 256 * 1024;

// Bytes that do not repeat, so they do not compress.
std::string noise(size_t count, uint32_t seed = 12345) {
    std::string bytes(count, '\0');
    uint32_t state = seed;
    for (char &c : bytes) {
        state = state * 1103515245u + 12345u;
        c = static_cast<char>(state >> 24);
    }
    return bytes;
}

const std::string bdf_text = "STARTFONT 2.1\nFONT -x-fixed-\nSIZE 13 75 75\nENDFONT\n";

// What font_input_open made of one file.
struct Opened {
    ExpandResult result;
    std::string bytes;
    uint64_t stored_size;
};

// Opens the stream's bytes, checks the block's form and copies it out.
Opened open_stream(FILE *file, size_t limit = input_size_limit) {
    FontBytes bytes;
    Opened opened;
    opened.result = font_input_open(file, limit, &bytes);
    opened.stored_size = bytes.stored_size;
    if (opened.result == EXPAND_OK) {
        EXPECT_NE(bytes.data, nullptr);
        opened.bytes.assign(reinterpret_cast<const char *>(bytes.data), bytes.size);
        EXPECT_EQ(bytes.data[bytes.size], 0) << "no 0 byte after the block";
    } else {
        EXPECT_EQ(bytes.data, nullptr);
        EXPECT_EQ(bytes.size, 0u);
    }
    font_input_close(&bytes);
    return opened;
}

Opened open_file(const std::string &path, size_t limit = input_size_limit) {
    FILE *file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        ADD_FAILURE() << "cannot open " << path;
        return {EXPAND_BAD_DATA, "", 0};
    }
    Opened opened = open_stream(file, limit);
    std::fclose(file);
    return opened;
}

TEST(FontInput, TheBlockHoldsTheBytesOfThePlainFile) {
    const std::string contents[] = {
        "", bdf_text,
        std::string("\x01"
                    "fcp\0\0\0\x1f\x8b\x08\0",
                    12), // NULs and the magic past the start
        noise(page - 1), noise(page), noise(page + 1),
        // Large enough to be mapped: whole pages and a last part page, or none.
        noise(mapped_size), noise(mapped_size + 1), noise(mapped_size + page - 1),
        noise(300 * 1024), // the expanded block grows several times
    };
    for (const std::string &content : contents) {
        SCOPED_TRACE(content.size());
        TempFile plain(content);
        TempFile packed(gzip_member(content));
        TempFile packed_with_fields(gzip_member(content, GZIP_ALL_FIELDS));
        for (const TempFile *file : {&plain, &packed, &packed_with_fields}) {
            Opened opened = open_file(file->path());
            EXPECT_EQ(opened.result, EXPAND_OK);
            EXPECT_TRUE(opened.bytes == content);
        }
        EXPECT_EQ(open_file(plain.path()).stored_size, content.size());
        EXPECT_EQ(open_file(packed.path()).stored_size, gzip_member(content).size());
    }
}

TEST(FontInput, ConcatenatedMembersReadAsTheirJoinedContent) {
    TempFile joined(gzip_member("STARTFONT 2.1\n") + gzip_member("") +
                    gzip_member("FONT x\n", GZIP_ALL_FIELDS) + gzip_member(noise(70000)));
    EXPECT_TRUE(open_file(joined.path()).bytes == "STARTFONT 2.1\nFONT x\n" + noise(70000));
}

// Tapes and block devices pad a file with zero bytes; gzip -d ignores them.
TEST(FontInput, ZeroBytesAfterTheLastMemberAreIgnored) {
    for (size_t padding : {size_t(1), size_t(512), size_t(40000)}) {
        SCOPED_TRACE(padding);
        TempFile padded(gzip_member(bdf_text) + gzip_member("x") + std::string(padding, '\0'));
        Opened opened = open_file(padded.path());
        EXPECT_EQ(opened.result, EXPAND_OK);
        EXPECT_EQ(opened.bytes, bdf_text + "x");
    }
}

TEST(FontInput, ContentThatIsItselfCompressedIsExpandedOnce) {
    std::string inner = gzip_member(bdf_text);
    TempFile twice(gzip_member(inner));
    EXPECT_EQ(open_file(twice.path()).bytes, inner);
}

TEST(FontInput, PlainFilesThatMerelyLookCloseAreHeldUnchanged) {
    const std::string contents[] = {
        "",          "\x1f",         "\x8b",
        "\x1f\x8c!", "\x8b\x1f\x8b", "\x1f\x1f\x8b\x08", // the magic, but not at the start
    };
    for (const std::string &content : contents) {
        SCOPED_TRACE(testing::PrintToString(content));
        TempFile plain(content);
        Opened opened = open_file(plain.path());
        EXPECT_EQ(opened.result, EXPAND_OK);
        EXPECT_EQ(opened.bytes, content);
    }
}

TEST(FontInput, DamagedFilesGiveNoBlock) {
    const std::string good = gzip_member(bdf_text + bdf_text + "ENDFONT\n");
    auto with_byte = [&good](size_t at, char value) {
        std::string bytes = good;
        bytes[at] = value;
        return bytes;
    };
    auto flipped = [&good](size_t at) {
        std::string bytes = good;
        bytes[at] = static_cast<char>(~bytes[at]);
        return bytes;
    };
    struct Damage {
        const char *what;
        std::string bytes;
    };
    const Damage damages[] = {
        {"magic alone", "\x1f\x8b"},
        {"header cut short", good.substr(0, 6)},
        {"data cut short", good.substr(0, good.size() - 12)},
        {"trailer cut short", good.substr(0, good.size() - 1)},
        {"unknown method", with_byte(2, 7)},
        {"reserved block type", with_byte(10, 7)},
        {"wrong checksum", flipped(good.size() - 8)},
        {"wrong length", flipped(good.size() - 4)},
        {"junk after the member", good + "junk"},
        {"junk after zero padding", good + std::string(4, '\0') + "junk"},
        {"a member after zero padding", good + std::string(4, '\0') + good},
        {"second member cut short", good + good.substr(0, 14)},
    };
    for (const Damage &damage : damages) {
        SCOPED_TRACE(damage.what);
        TempFile damaged(damage.bytes);
        Opened opened = open_file(damaged.path());
        EXPECT_EQ(opened.result, EXPAND_BAD_DATA);
        EXPECT_EQ(opened.stored_size, damage.bytes.size());
    }
}

TEST(FontInput, ExpansionIsBoundedByTheLimit) {
    struct Case {
        size_t limit;
        size_t size;
        ExpandResult result;
    };
    const Case cases[] = {
        {0, 0, EXPAND_OK},           {0, 1, EXPAND_TOO_LARGE},
        {100, 100, EXPAND_OK},       {100, 101, EXPAND_TOO_LARGE},
        {70000, 70000, EXPAND_OK},   {70000, 70001, EXPAND_TOO_LARGE}, // past the first block
        {200000, 150000, EXPAND_OK},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << " bytes, limit " << c.limit);
        std::string content = noise(c.size);
        std::string packed = gzip_member(content);
        unsigned char *bytes;
        size_t size;
        EXPECT_EQ(gzip_expand(reinterpret_cast<const unsigned char *>(packed.data()), packed.size(),
                              c.limit, &bytes, &size),
                  c.result);
        if (c.result == EXPAND_OK) {
            ASSERT_NE(bytes, nullptr);
            EXPECT_EQ(std::string(reinterpret_cast<char *>(bytes), size), content);
            EXPECT_EQ(bytes[size], 0);
        } else {
            EXPECT_EQ(bytes, nullptr);
            EXPECT_EQ(size, 0u);
        }
        mem_free(bytes);
    }
    // The limit bounds what a file expands to, never a plain file.
    TempFile packed(gzip_member(noise(101)));
    EXPECT_EQ(open_file(packed.path(), 100).result, EXPAND_TOO_LARGE);
    TempFile plain(noise(500));
    EXPECT_EQ(open_file(plain.path(), 100).bytes, noise(500));
}

// Opens the file with allocation n failing.
ExpandResult open_failing_at(const std::string &path, long n, std::string *content) {
    mem_fail_at(n);
    Opened opened = open_file(path);
    mem_fail_at(0);
    *content = opened.bytes;
    return opened.result;
}

TEST(FontInput, EveryAllocationCanFail) {
    std::string content = noise(150000);
    // One member: its trailer's size gives the block at once, and the output
    // fits it in one go (block, zlib state). An empty member after it gives
    // no size: the block grows twice from 64 KiB, and zlib keeps a window
    // between the calls (block, its two growths, zlib state and window).
    struct Packing {
        std::string bytes;
        long fewest_allocations;
    } packings[] = {
        {gzip_member(content, GZIP_ALL_FIELDS), 2},
        {gzip_member(content, GZIP_ALL_FIELDS) + gzip_member(""), 5},
    };
    for (const Packing &packing : packings) {
        SCOPED_TRACE(packing.fewest_allocations);
        TempFile packed(packing.bytes);
        std::string read;
        mem_fail_at(0);
        ASSERT_EQ(open_file(packed.path()).result, EXPAND_OK);
        long needed = mem_allocations();
        ASSERT_GE(needed, packing.fewest_allocations);
        const uint64_t live = mem_live_bytes();
        for (long n = 1; n <= needed; ++n) {
            SCOPED_TRACE(n);
            EXPECT_EQ(open_failing_at(packed.path(), n, &read), EXPAND_NO_MEMORY);
            EXPECT_EQ(mem_live_bytes(), live) << "blocks left behind";
        }
        EXPECT_EQ(open_failing_at(packed.path(), needed + 1, &read), EXPAND_OK);
        EXPECT_EQ(read, content);
    }
}

// A pipe is read once, from its first byte: what the magic test looks at is
// part of the block.
TEST(FontInput, PipesAreHeldWhole) {
    const std::string contents[] = {bdf_text, gzip_member(bdf_text),
                                    "\x1f"
                                    "A"};
    const std::string expected[] = {bdf_text, bdf_text,
                                    "\x1f"
                                    "A"};
    for (size_t i = 0; i < 3; ++i) {
        int ends[2];
        ASSERT_EQ(pipe(ends), 0);
        ASSERT_EQ(write(ends[1], contents[i].data(), contents[i].size()),
                  static_cast<ssize_t>(contents[i].size()));
        close(ends[1]);
        FILE *file = fdopen(ends[0], "r");
        ASSERT_NE(file, nullptr);
        Opened opened = open_stream(file);
        EXPECT_EQ(opened.result, EXPAND_OK);
        EXPECT_EQ(opened.bytes, expected[i]);
        EXPECT_EQ(opened.stored_size, contents[i].size());
        std::fclose(file);
    }
}

// A pipe is held whole up to the limit: exactly the limit is read, one byte
// more is refused as too large, not as exhausted memory.
TEST(FontInput, PipesAreHeldUpToTheLimit) {
    const size_t limit = 100000;
    struct Case {
        size_t size;
        ExpandResult result;
    };
    for (const Case &c : {Case{limit - 1, EXPAND_OK}, Case{limit, EXPAND_OK},
                          Case{limit + 1, INPUT_TOO_LARGE}, Case{3 * limit, INPUT_TOO_LARGE}}) {
        SCOPED_TRACE(c.size);
        FILE *pipe_end = popen(("head -c " + std::to_string(c.size) + " /dev/zero").c_str(), "r");
        ASSERT_NE(pipe_end, nullptr);
        Opened opened = open_stream(pipe_end, limit);
        EXPECT_EQ(opened.result, c.result);
        if (c.result == EXPAND_OK) {
            EXPECT_EQ(opened.bytes, std::string(c.size, '\0'));
            EXPECT_EQ(opened.stored_size, c.size);
        }
        pclose(pipe_end);
    }
}

void write_over(const std::string &path, const std::string &bytes) {
    int descriptor = open(path.c_str(), O_WRONLY | O_TRUNC);
    ASSERT_GE(descriptor, 0);
    ASSERT_EQ(write(descriptor, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    close(descriptor);
}

// Another program may shrink or rewrite a font file while its block is held.
// Writing through a descriptor of its own, the test changes the file as any
// other program would. Every byte of the block can still be read: it is the
// byte the file held, the byte it holds now, or 0 past its new end; the 0
// after the block stays, even where the file grows past it.
TEST(FontInput, AFileShrunkOrRewrittenWhileHeldCanStillBeRead) {
    const std::string content = noise(mapped_size + 123);
    struct Change {
        const char *what;
        std::string bytes; // what the file holds afterwards
    };
    const Change changes[] = {
        {"emptied", ""},
        {"cut inside a page", content.substr(0, 2 * page + 17)},
        {"cut at a page", content.substr(0, 3 * page)},
        {"rewritten shorter", noise(page + 5, 7)},
        {"rewritten longer", noise(content.size() + 3 * page, 7)},
    };
    for (const Change &change : changes) {
        SCOPED_TRACE(change.what);
        TempFile file(content);
        FILE *stream = std::fopen(file.path().c_str(), "rb");
        ASSERT_NE(stream, nullptr);
        FontBytes bytes;
        ASSERT_EQ(font_input_open(stream, input_size_limit, &bytes), EXPAND_OK);
        std::fclose(stream);
        ASSERT_EQ(bytes.size, content.size());
        // Read once before the change, so that its pages are in place.
        EXPECT_TRUE(std::string(reinterpret_cast<const char *>(bytes.data), bytes.size) == content);

        write_over(file.path(), change.bytes);
        size_t unexpected = 0;
        for (size_t i = 0; i < bytes.size; ++i) {
            unsigned char now =
                i < change.bytes.size() ? static_cast<unsigned char>(change.bytes[i]) : 0;
            if (bytes.data[i] != static_cast<unsigned char>(content[i]) && bytes.data[i] != now)
                ++unexpected;
        }
        EXPECT_EQ(unexpected, 0u);
        EXPECT_EQ(bytes.data[bytes.size], 0);
        font_input_close(&bytes);
    }
}

// Reads the first byte of a mapping of the file after the file was emptied.
void read_shrunk_mapping_of(const std::string &path) {
    int descriptor = open(path.c_str(), O_RDONLY);
    void *mapping = mmap(nullptr, page, PROT_READ, MAP_PRIVATE, descriptor, 0);
    if (mapping == MAP_FAILED)
        return;
    write_over(path, "");
    volatile unsigned char byte = *static_cast<const unsigned char *>(mapping);
    (void)byte;
}

// Only the bus errors of held blocks are caught: any other still ends the
// program, after a block has been held as before.
TEST(FontInputDeathTest, OtherBusErrorsStillEndTheProgram) {
    TempFile font(noise(mapped_size));
    ASSERT_EQ(open_file(font.path()).result, EXPAND_OK);
    TempFile other(noise(page));
    EXPECT_DEATH(read_shrunk_mapping_of(other.path()), "");
}

} // namespace
