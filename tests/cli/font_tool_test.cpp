// The probes' walk over files: each reader gets the bytes of its file, plain or
// expanded; a file that cannot be prepared never reaches the reader, is
// explained where the options say and named on the failure stream, and the
// walk goes on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "captured_output.h"
#include "cli/font_tool_internal.h"
#include "fontmodel/fontmodel.h"
#include "fontmodel/memory_testing.h"
#include "gzip_fixture.h"

namespace {

// What the fake reader was given, one entry per call: the bytes, and the
// stored size that the read context told.
std::vector<std::string> seen;
std::vector<uint64_t> stored_sizes;

// Takes the whole block, as a reader does, and returns an empty font named
// after the number of bytes, so the report shows which file it came from.
Font *whole_block_reader(const unsigned char *data, size_t size, const ReadContext &context) {
    EXPECT_EQ(data[size], 0) << "no 0 byte after the block";
    seen.emplace_back(reinterpret_cast<const char *>(data), size);
    stored_sizes.push_back(context.stored_size);
    Font *font = font_new();
    std::string name = "read " + std::to_string(size);
    replace_string(&font->name, name.c_str());
    font_compute_bounds(font);
    return font;
}

// The report of a font from whole_block_reader.
std::string report_of_bytes(size_t count) {
    return "read " + std::to_string(count) +
           " : col 32767 - 0 row 32767 - 0\n"
           "minbound\n"
           "left 32767, right 32767, ascent 32767, descent 32767, width 32767\n"
           "maxbound\n"
           "left -32767, right -32767, ascent -32767, descent -32767, width -32767\n";
}

CapturedOutput run_tool(const std::vector<const TempFile *> &files, FontToolOptions options,
                        size_t limit = input_size_limit) {
    std::vector<std::string> args = {"probe"};
    for (const TempFile *file : files)
        args.push_back(file->path());
    std::vector<char *> argv;
    for (std::string &arg : args)
        argv.push_back(&arg[0]);
    argv.push_back(nullptr);
    seen.clear();
    stored_sizes.clear();
    int status = -1;
    CapturedOutput output = output_of([&] {
        status =
            run_font_tool_limited(static_cast<int>(args.size()), argv.data(), "rb",
                                  whole_block_reader, "failed to get font in %s\n", options, limit);
    });
    EXPECT_EQ(status, 0);
    return output;
}

FontToolOptions explained() {
    FontToolOptions options;
    options.compressed_messages = COMPRESSED_ON_STDOUT;
    return options;
}

const std::string bdf_text = "STARTFONT 2.1\nFONT -x-fixed-\nSIZE 13 75 75\nENDFONT\n";

// The bytes are the plain file's, the stored size is the file's as it lies:
// the bounds of a compressed file count on its compressed size.
TEST(FontTool, ReadersGetTheBytesOfThePlainFileInEitherForm) {
    TempFile plain(bdf_text);
    const std::string member = gzip_member(bdf_text, GZIP_ALL_FIELDS);
    TempFile packed(member);
    CapturedOutput run = run_tool({&plain, &packed}, explained());
    EXPECT_EQ(seen, std::vector<std::string>(2, bdf_text));
    EXPECT_EQ(stored_sizes, (std::vector<uint64_t>{bdf_text.size(), member.size()}));
    EXPECT_EQ(run.out, report_of_bytes(bdf_text.size()) + report_of_bytes(bdf_text.size()));
    EXPECT_EQ(run.err, "");
}

TEST(FontTool, DamagedFilesNeverReachTheReaderAndTheWalkGoesOn) {
    TempFile next(bdf_text);
    const std::string good = gzip_member(bdf_text);
    for (const std::string &damage : {good.substr(0, 12), good + "junk"}) {
        TempFile damaged(damage);
        const std::string failure = "failed to get font in " + damaged.path() + "\n";

        CapturedOutput run = run_tool({&damaged, &next}, explained());
        EXPECT_EQ(seen, std::vector<std::string>{bdf_text});
        EXPECT_EQ(run.out, "bad compressed data\n" + report_of_bytes(bdf_text.size()));
        EXPECT_EQ(run.err, failure);

        run = run_tool({&damaged, &next}, FontToolOptions());
        EXPECT_EQ(seen, std::vector<std::string>{bdf_text});
        EXPECT_EQ(run.out, report_of_bytes(bdf_text.size()));
        EXPECT_EQ(run.err, failure);
    }
}

TEST(FontTool, OversizedFilesAreRefusedAndTheWalkGoesOn) {
    const std::string at_limit_bytes(100, 'a');
    const std::string plain_bytes(500, 'p'); // plain files are not bounded
    TempFile at_limit(gzip_member(at_limit_bytes));
    TempFile beyond(gzip_member(std::string(101, 'b')));
    TempFile beyond_in_sum(gzip_member(std::string(60, 'c')) + gzip_member(std::string(41, 'd')));
    TempFile plain(plain_bytes);
    CapturedOutput run = run_tool({&at_limit, &beyond, &beyond_in_sum, &plain}, explained(), 100);
    EXPECT_EQ(seen, (std::vector<std::string>{at_limit_bytes, plain_bytes}));
    EXPECT_EQ(run.out, report_of_bytes(100) + "compressed data too large\n" +
                           "compressed data too large\n" + report_of_bytes(500));
    EXPECT_EQ(run.err, "failed to get font in " + beyond.path() + "\n" + "failed to get font in " +
                           beyond_in_sum.path() + "\n");
}

// A device that delivers more than the bound is explained in one line, as a
// file that expands too far is, and only where the options ask for it.
TEST(FontTool, AStreamBeyondTheBoundIsExplainedLikeACompressedOne) {
    TempFile next(bdf_text);
    std::vector<std::string> args = {"probe", "/dev/zero", next.path()};
    std::vector<char *> argv;
    for (std::string &arg : args)
        argv.push_back(&arg[0]);
    argv.push_back(nullptr);
    for (bool explain : {true, false}) {
        SCOPED_TRACE(explain);
        seen.clear();
        CapturedOutput run = output_of([&] {
            EXPECT_EQ(run_font_tool_limited(3, argv.data(), "rb", whole_block_reader,
                                            "failed to get font in %s\n",
                                            explain ? explained() : FontToolOptions(), 100),
                      0);
        });
        EXPECT_EQ(seen, std::vector<std::string>{bdf_text});
        EXPECT_EQ(run.out, (explain ? "input too large\n" : "") + report_of_bytes(bdf_text.size()));
        EXPECT_EQ(run.err, "failed to get font in /dev/zero\n");
    }
}

TEST(FontTool, ExhaustedMemoryIsReportedAndTheWalkGoesOn) {
    TempFile packed(gzip_member(bdf_text));
    TempFile next(bdf_text);
    mem_fail_at(1); // the first allocation is the block for the expanded bytes
    CapturedOutput run = run_tool({&packed, &next}, explained());
    mem_fail_at(0);
    EXPECT_EQ(seen, std::vector<std::string>{bdf_text});
    EXPECT_EQ(run.out, "failed to alloc. compressed data\n" + report_of_bytes(bdf_text.size()));
    EXPECT_EQ(run.err, "failed to get font in " + packed.path() + "\n");
}

std::string read_all(FILE *stream) {
    std::string bytes;
    char chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, stream)) > 0)
        bytes.append(chunk, n);
    return bytes;
}

// The walk's step for one file, as the fuzz targets use it: failure lines go to
// the stream it is given, never to standard error.
TEST(FontTool, OneFileStepWritesFailuresWhereItIsTold) {
    TempFile damaged(gzip_member(bdf_text).substr(0, 12));
    TempFile plain(bdf_text);
    FILE *failures = std::tmpfile();
    ASSERT_NE(failures, nullptr);
    seen.clear();
    CapturedOutput output = output_of([&] {
        for (const TempFile *file : {&damaged, &plain}) {
            FILE *stream = std::fopen(file->path().c_str(), "rb");
            ASSERT_NE(stream, nullptr);
            read_font_file(stream, "given name", whole_block_reader, "failed to get font in %s\n",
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

// A report into a pipe is not held up at every 64 KiB by the reader: the walk
// widens the pipe on standard output, and one wider already stays so. A size
// the system lets no program set (beyond 1 MiB without privilege) is not
// tried.
TEST(FontTool, APipeOnStandardOutputIsWidenedNotNarrowed) {
    const int widened = 1 << 20;
    struct Case {
        int before;
        int after;
    } cases[] = {{64 << 10, widened}, {2 * widened, 2 * widened}};
    int tried = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.before);
        int ends[2];
        ASSERT_EQ(pipe(ends), 0);
        if (fcntl(ends[1], F_SETPIPE_SZ, c.before) == c.before) {
            ++tried;
            std::fflush(stdout);
            int saved = dup(STDOUT_FILENO);
            ASSERT_GE(saved, 0);
            ASSERT_EQ(dup2(ends[1], STDOUT_FILENO), STDOUT_FILENO);
            char name[] = "probe";
            char *argv[] = {name, nullptr};
            int status =
                run_font_tool_limited(1, argv, "rb", whole_block_reader,
                                      "failed to get font in %s\n", explained(), input_size_limit);
            dup2(saved, STDOUT_FILENO);
            close(saved);
            EXPECT_EQ(status, 0);
            EXPECT_EQ(fcntl(ends[0], F_GETPIPE_SZ), c.after);
        }
        close(ends[0]);
        close(ends[1]);
    }
    if (tried == 0)
        GTEST_SKIP() << "the system lets no pipe be set to these sizes";
}

} // namespace
