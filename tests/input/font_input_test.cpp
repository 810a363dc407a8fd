// Compressed font files through the shared walk: a gzip file reaches the reader
// as the bytes it holds, a damaged one never reaches it, and a plain file is
// handed on untouched.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include "captured_output.h"
#include "fontmodel/fontmodel.h"
#include "fontmodel/memory_testing.h"
#include "gzip_fixture.h"
#include "input/driver_internal.h"
#include "input/font_input_internal.h"

namespace {

std::string read_all(FILE *stream) {
    std::string bytes;
    char chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, stream)) > 0)
        bytes.append(chunk, n);
    return bytes;
}

// What the fake reader was given, one entry per call.
std::vector<std::string> seen;

// Reads the whole stream, as a reader does, and returns an empty font named
// after the number of bytes, so the report shows which file it came from.
Font *whole_stream_reader(FILE *stream) {
    seen.push_back(read_all(stream));
    Font *font = font_new();
    std::string name = "read " + std::to_string(seen.back().size());
    replace_string(&font->name, name.c_str());
    font_compute_bounds(font);
    return font;
}

// The report of a font from whole_stream_reader.
std::string report_of_bytes(size_t count) {
    return "read " + std::to_string(count) +
           " : col 32767 - 0 row 32767 - 0\n"
           "minbound\n"
           "left 32767, right 32767, ascent 32767, descent 32767, width 32767\n"
           "maxbound\n"
           "left -32767, right -32767, ascent -32767, descent -32767, width -32767\n";
}

struct ToolRun {
    std::string out;
    std::string err;
};

ToolRun run_tool(const std::vector<const TempFile *> &files, FontToolOptions options,
                 size_t limit = input_size_limit) {
    std::vector<std::string> args = {"probe"};
    for (const TempFile *file : files)
        args.push_back(file->path());
    std::vector<char *> argv;
    for (std::string &arg : args)
        argv.push_back(&arg[0]);
    argv.push_back(nullptr);
    seen.clear();
    int status = -1;
    CapturedOutput output = output_of([&] {
        status = run_font_tool_limited(static_cast<int>(args.size()), argv.data(), "rb",
                                       whole_stream_reader, "failed to get font in %s\n", options,
                                       limit);
    });
    EXPECT_EQ(status, 0);
    return {output.out, output.err};
}

FontToolOptions explained() {
    FontToolOptions options;
    options.compressed_messages = COMPRESSED_ON_STDOUT;
    return options;
}

// Bytes that do not repeat, so they do not compress.
std::string noise(size_t count) {
    std::string bytes(count, '\0');
    uint32_t state = 12345;
    for (char &c : bytes) {
        state = state * 1103515245u + 12345u;
        c = static_cast<char>(state >> 24);
    }
    return bytes;
}

const std::string bdf_text = "STARTFONT 2.1\nFONT -x-fixed-\nSIZE 13 75 75\nENDFONT\n";

TEST(CompressedInput, ReaderGetsTheSameBytesAsFromThePlainFile) {
    const std::string contents[] = {
        "", bdf_text,
        std::string("\x01"
                    "fcp\0\0\0\x1f\x8b\x08\0",
                    12),   // NULs and the magic past the start
        noise(300 * 1024), // many input chunks, and the output block grows several times
    };
    for (const std::string &content : contents) {
        SCOPED_TRACE(content.size());
        TempFile plain(content);
        TempFile packed(gzip_member(content));
        TempFile packed_with_fields(gzip_member(content, GZIP_ALL_FIELDS));
        ToolRun run = run_tool({&plain, &packed, &packed_with_fields}, explained());
        EXPECT_EQ(seen, std::vector<std::string>(3, content));
        EXPECT_EQ(run.out, report_of_bytes(content.size()) + report_of_bytes(content.size()) +
                               report_of_bytes(content.size()));
        EXPECT_EQ(run.err, "");
    }
}

TEST(CompressedInput, ConcatenatedMembersReadAsTheirJoinedContent) {
    TempFile joined(gzip_member("STARTFONT 2.1\n") + gzip_member("") +
                    gzip_member("FONT x\n", GZIP_ALL_FIELDS) + gzip_member(noise(70000)));
    run_tool({&joined}, explained());
    EXPECT_EQ(seen, std::vector<std::string>{"STARTFONT 2.1\nFONT x\n" + noise(70000)});
}

// Tapes and block devices pad a file with zero bytes; gzip -d ignores them.
TEST(CompressedInput, ZeroBytesAfterTheLastMemberAreIgnored) {
    for (size_t padding : {size_t(1), size_t(512), size_t(40000)}) {
        SCOPED_TRACE(padding);
        TempFile padded(gzip_member(bdf_text) + gzip_member("x") + std::string(padding, '\0'));
        ToolRun run = run_tool({&padded}, explained());
        EXPECT_EQ(seen, std::vector<std::string>{bdf_text + "x"});
        EXPECT_EQ(run.err, "");
    }
}

TEST(CompressedInput, ContentThatIsItselfCompressedIsExpandedOnce) {
    std::string inner = gzip_member(bdf_text);
    TempFile twice(gzip_member(inner));
    run_tool({&twice}, explained());
    EXPECT_EQ(seen, std::vector<std::string>{inner});
}

TEST(CompressedInput, PlainFilesThatMerelyLookCloseGoToTheReaderUnchanged) {
    const std::string contents[] = {
        "",          "\x1f",         "\x8b",
        "\x1f\x8c!", "\x8b\x1f\x8b", "\x1f\x1f\x8b\x08", // the magic, but not at the start
    };
    for (const std::string &content : contents) {
        SCOPED_TRACE(testing::PrintToString(content));
        TempFile plain(content);
        ToolRun run = run_tool({&plain}, explained());
        EXPECT_EQ(seen, std::vector<std::string>{content});
        EXPECT_EQ(run.out, report_of_bytes(content.size()));
        EXPECT_EQ(run.err, "");
    }
}

struct Damage {
    const char *what;
    std::string bytes;
};

std::vector<Damage> damaged_files() {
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
    return {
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
}

TEST(CompressedInput, DamagedFilesNeverReachTheReaderAndTheWalkGoesOn) {
    TempFile next(bdf_text);
    for (const Damage &damage : damaged_files()) {
        SCOPED_TRACE(damage.what);
        TempFile damaged(damage.bytes);
        const std::string failure = "failed to get font in " + damaged.path() + "\n";

        ToolRun run = run_tool({&damaged, &next}, explained());
        EXPECT_EQ(seen, std::vector<std::string>{bdf_text});
        EXPECT_EQ(run.out, "bad compressed data\n" + report_of_bytes(bdf_text.size()));
        EXPECT_EQ(run.err, failure);

        run = run_tool({&damaged, &next}, FontToolOptions());
        EXPECT_EQ(seen, std::vector<std::string>{bdf_text});
        EXPECT_EQ(run.out, report_of_bytes(bdf_text.size()));
        EXPECT_EQ(run.err, failure);
    }
}

TEST(CompressedInput, ExpansionIsBoundedByTheLimit) {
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
        TempFile packed(gzip_member(content));
        FILE *stream = std::fopen(packed.path().c_str(), "rb");
        ASSERT_NE(stream, nullptr);
        unsigned char *bytes;
        size_t size;
        EXPECT_EQ(gzip_expand(stream, c.limit, &bytes, &size), c.result);
        if (c.result == EXPAND_OK) {
            ASSERT_NE(bytes, nullptr);
            EXPECT_EQ(std::string(reinterpret_cast<char *>(bytes), size), content);
        } else {
            EXPECT_EQ(bytes, nullptr);
            EXPECT_EQ(size, 0u);
        }
        mem_free(bytes);
        std::fclose(stream);
    }
}

TEST(CompressedInput, OversizedFilesAreRefusedAndTheWalkGoesOn) {
    TempFile at_limit(gzip_member(noise(100)));
    TempFile beyond(gzip_member(noise(101)));
    TempFile beyond_in_sum(gzip_member(noise(60)) + gzip_member(noise(41)));
    TempFile plain(noise(500)); // plain files are not bounded
    ToolRun run = run_tool({&at_limit, &beyond, &beyond_in_sum, &plain}, explained(), 100);
    EXPECT_EQ(seen, (std::vector<std::string>{noise(100), noise(500)}));
    EXPECT_EQ(run.out, report_of_bytes(100) + "compressed data too large\n" +
                           "compressed data too large\n" + report_of_bytes(500));
    EXPECT_EQ(run.err, "failed to get font in " + beyond.path() + "\n" + "failed to get font in " +
                           beyond_in_sum.path() + "\n");
}

TEST(CompressedInput, ExhaustedMemoryIsReportedAndTheWalkGoesOn) {
    TempFile packed(gzip_member(bdf_text));
    TempFile next(bdf_text);
    mem_fail_at(1); // the first allocation is the block for the expanded bytes
    ToolRun run = run_tool({&packed, &next}, explained());
    mem_fail_at(0);
    EXPECT_EQ(seen, std::vector<std::string>{bdf_text});
    EXPECT_EQ(run.out, "failed to alloc. compressed data\n" + report_of_bytes(bdf_text.size()));
    EXPECT_EQ(run.err, "failed to get font in " + packed.path() + "\n");
}

// The walk's step for one file, as the fuzz targets use it: failure lines go to
// the stream it is given, never to standard error.
TEST(CompressedInput, OneFileStepWritesFailuresWhereItIsTold) {
    TempFile damaged(gzip_member(bdf_text).substr(0, 12));
    TempFile plain(bdf_text);
    FILE *failures = std::tmpfile();
    ASSERT_NE(failures, nullptr);
    seen.clear();
    CapturedOutput output = output_of([&] {
        for (const TempFile *file : {&damaged, &plain}) {
            FILE *stream = std::fopen(file->path().c_str(), "rb");
            ASSERT_NE(stream, nullptr);
            read_font_file(stream, "given name", whole_stream_reader, "failed to get font in %s\n",
                           explained(), failures);
            std::fclose(stream);
        }
    });
    std::rewind(failures);
    EXPECT_EQ(read_all(failures), "failed to get font in given name\n");
    std::fclose(failures);
    EXPECT_EQ(output.err, "");
    EXPECT_EQ(output.out, "bad compressed data\n" + report_of_bytes(bdf_text.size()));
    EXPECT_EQ(seen, std::vector<std::string>{bdf_text});
}

// Opens the file for its reader with allocation n failing, reads it and closes.
ExpandResult open_and_read_failing_at(const std::string &path, long n, std::string *content) {
    FILE *file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return EXPAND_BAD_DATA;
    mem_fail_at(n);
    FILE *input;
    ExpandResult result = font_input_open(file, input_size_limit, &input);
    if (result == EXPAND_OK)
        *content = read_all(input);
    else
        EXPECT_EQ(input, nullptr);
    font_input_close(file, input);
    std::fclose(file);
    return result;
}

TEST(CompressedInput, EveryAllocationCanFail) {
    std::string content = noise(150000); // the output block grows twice
    TempFile packed(gzip_member(content, GZIP_ALL_FIELDS));
    std::string read;
    ASSERT_EQ(open_and_read_failing_at(packed.path(), 0, &read), EXPAND_OK);
    long needed = mem_allocations();
    EXPECT_EQ(read, content);
    ASSERT_GE(needed, 6); // block, its two growths, input chunk, zlib state and window
    const uint64_t live = mem_live_bytes();
    for (long n = 1; n <= needed; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(open_and_read_failing_at(packed.path(), n, &read), EXPAND_NO_MEMORY);
        EXPECT_EQ(mem_live_bytes(), live) << "blocks left behind";
    }
    mem_fail_at(0);
}

// A pipe cannot be rewound: the bytes looked at must be put back.
TEST(CompressedInput, PipesKeepTheirFirstBytes) {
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
        FILE *input;
        ASSERT_EQ(font_input_open(file, input_size_limit, &input), EXPAND_OK);
        EXPECT_EQ(read_all(input), expected[i]);
        font_input_close(file, input);
        std::fclose(file);
    }
}

// A pipe is held whole up to the limit: exactly the limit is read, one byte
// more is refused as too large, not as exhausted memory.
TEST(CompressedInput, PipesAreHeldUpToTheLimit) {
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
        FILE *input;
        uint64_t stored = 0;
        ASSERT_EQ(font_input_open(pipe_end, limit, &input, &stored), c.result);
        if (c.result == EXPAND_OK) {
            EXPECT_EQ(read_all(input).size(), c.size);
            EXPECT_EQ(stored, c.size);
            font_input_close(pipe_end, input);
        }
        pclose(pipe_end);
    }
}

// Readers seek to offsets taken from the file, also past its end; the expanded
// content must answer exactly as the uncompressed file would.
TEST(MemoryStream, SeeksAndReadsLikeAFile) {
    const std::string content = "0123456789";
    FILE *file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(std::fwrite(content.data(), 1, content.size(), file), content.size());
    unsigned char *copy = static_cast<unsigned char *>(mem_alloc(content.size()));
    ASSERT_NE(copy, nullptr);
    std::memcpy(copy, content.data(), content.size());
    FILE *memory = memory_stream_open(copy, content.size());
    ASSERT_NE(memory, nullptr);

    struct Step {
        long offset;
        int whence;
        size_t wanted;
    };
    const Step steps[] = {
        {3, SEEK_SET, 4},    {100, SEEK_SET, 4}, {-2, SEEK_END, 4}, {5, SEEK_END, 1},
        {-200, SEEK_CUR, 2}, {-3, SEEK_CUR, 2},  {0, SEEK_SET, 64}, {-1, SEEK_SET, 1},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(testing::Message() << step.offset << " from " << step.whence);
        EXPECT_EQ(std::fseek(memory, step.offset, step.whence),
                  std::fseek(file, step.offset, step.whence));
        EXPECT_EQ(std::ftell(memory), std::ftell(file));
        char from_memory[64] = {};
        char from_file[64] = {};
        size_t got = std::fread(from_memory, 1, step.wanted, memory);
        EXPECT_EQ(got, std::fread(from_file, 1, step.wanted, file));
        EXPECT_EQ(std::string(from_memory, got), std::string(from_file, got));
        EXPECT_EQ(std::ftell(memory), std::ftell(file));
    }
    // Far positions neither wrap round nor read anything.
    EXPECT_EQ(std::fseek(memory, LONG_MAX, SEEK_SET), 0);
    EXPECT_NE(std::fseek(memory, LONG_MAX, SEEK_CUR), 0);
    EXPECT_EQ(std::ftell(memory), LONG_MAX);
    char byte;
    EXPECT_EQ(std::fread(&byte, 1, 1, memory), 0u);
    std::fclose(memory);
    std::fclose(file);
}

} // namespace
