// gzip-compressed fonts through the built programs: the same report as the
// plain file, whatever the file is called, and a refusal of damaged,
// truncated and oversized files that leaves the next file unharmed.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <zlib.h>

#include "drawn_font.h"
#include "fontmodel/resource_limits.h"
#include "gzip_fixture.h"
#include "program_run.h"

namespace {

std::string source(const std::string &path) {
    return std::string(SOURCE_DIR) + "/" + path;
}

struct ProgramCase {
    const char *program;
    std::vector<const char *> fonts;
};

const ProgramCase programs[] = {
    {TEXTPROBE_PATH,
     {"tests/fixtures/bdf/good.bdf", "samples/probe6x9.bdf", "samples/probe-unicode.bdf"}},
    {BINPROBE_PATH,
     {"samples/probe6x9.pcf", "samples/probe-unicode.pcf", "tests/fixtures/pcf/probe-p4-u4-Ll.pcf",
      "tests/fixtures/pcf/truncated.pcf"}},
};

TEST(CompressedFonts, GiveTheSameReportAsThePlainFile) {
    std::string dir = scratch_dir("compressed");
    for (const ProgramCase &program : programs) {
        for (const char *font : program.fonts) {
            SCOPED_TRACE(font);
            std::string plain = file_text(source(font));
            // The names say the opposite of the content: only the bytes count.
            write_file(dir + "/plain.gz", plain);
            write_file(dir + "/packed.font", gzip_member(plain));
            write_file(dir + "/fields.font", gzip_member(plain, GZIP_ALL_FIELDS));
            ProgramRun expected = run_program(program.program, dir, {"plain.gz"});
            ASSERT_NE(expected.out, ""); // a report, or a failing font's diagnostics
            for (const char *name : {"packed.font", "fields.font"}) {
                ProgramRun run = run_program(program.program, dir, {name});
                EXPECT_EQ(run.out, expected.out);
                std::string expected_err = expected.err;
                size_t at = expected_err.find("plain.gz");
                if (at != std::string::npos)
                    expected_err.replace(at, std::strlen("plain.gz"), name);
                EXPECT_EQ(run.err, expected_err);
                EXPECT_EQ(run.status, 0);
            }
        }
    }
}

// A 32-pixel font over all 65,536 codes: 16 MB of BDF that gzip packs about 17
// times, as it packs real 32-pixel fonts. Eight times its packed size and
// 8 MiB would not hold it; what its memory budget holds does, and its packed
// form reads like the plain file. Its PCF form reads alike, packed or not.
TEST(CompressedFonts, ALargeFontPackedSeventeenTimesReadsLikeThePlainFile) {
    std::string dir = scratch_dir("compressed");
    std::string bdf = drawn_bmp_font_bdf();
    std::string packed = gzip_member(bdf);
    double ratio = static_cast<double>(bdf.size()) / static_cast<double>(packed.size());
    EXPECT_GT(bdf.size(), 16000000u);
    EXPECT_GT(ratio, 15.5);
    EXPECT_LT(ratio, 18.5);
    EXPECT_GT(bdf.size(), 8 * packed.size() + (8 << 20));
    EXPECT_LE(bdf.size(), expanded_size_allowance(packed.size()));
    write_file(dir + "/font.bdf", bdf);
    write_file(dir + "/font.bdf.gz", packed);
    Bytes pcf = drawn_bmp_font_pcf();
    std::string pcf_text(pcf.begin(), pcf.end());
    write_file(dir + "/font.pcf", pcf_text);
    write_file(dir + "/font.pcf.gz", gzip_member(pcf_text));

    ProgramRun plain = run_program(TEXTPROBE_PATH, dir, {"font.bdf"});
    ASSERT_EQ(plain.err, "");
    ASSERT_EQ(plain.out.rfind("-drawn-terminal-medium-r-normal--32-320-72-72-c-160-iso10646-1 : "
                              "col 0 - 255 row 0 - 255\n",
                              0),
              0u);
    const std::pair<const char *, const char *> others[] = {{TEXTPROBE_PATH, "font.bdf.gz"},
                                                            {BINPROBE_PATH, "font.pcf"},
                                                            {BINPROBE_PATH, "font.pcf.gz"}};
    for (const auto &other : others) {
        SCOPED_TRACE(other.second);
        ProgramRun run = run_program(other.first, dir, {other.second});
        EXPECT_EQ(run.err, "");
        EXPECT_TRUE(run.out == plain.out)
            << "reports differ, " << run.out.size() << " bytes against " << plain.out.size();
    }
}

// The deflate data with one byte of its middle flipped, the checksum wrong, or
// the last bytes cut off.
std::vector<std::pair<std::string, std::string>> damaged_forms(const std::string &plain) {
    std::string member = gzip_member(plain);
    std::string flipped = member;
    flipped[member.size() / 2] = static_cast<char>(flipped[member.size() / 2] ^ 0x55);
    std::string bad_checksum = member;
    bad_checksum[member.size() - 8] = static_cast<char>(bad_checksum[member.size() - 8] ^ 1);
    return {{"flipped", flipped},
            {"checksum", bad_checksum},
            {"cut", member.substr(0, member.size() - 5)},
            {"header-only", member.substr(0, 10)}};
}

TEST(CompressedFonts, DamagedFilesFailAndTheNextFileIsStillRead) {
    std::string dir = scratch_dir("compressed");
    struct Expectation {
        const char *program;
        const char *font;
        const char *failure;    // the driver's line on standard error
        const char *diagnostic; // written on standard output first
    };
    const Expectation cases[] = {
        {TEXTPROBE_PATH, "samples/probe6x9.bdf", "failed to get BDF font in %s\n", ""},
        {BINPROBE_PATH, "samples/probe6x9.pcf", "failed to get PCF font in %s\n",
         "bad compressed data\n"},
    };
    for (const Expectation &c : cases) {
        SCOPED_TRACE(c.program);
        std::string plain = file_text(source(c.font));
        write_file(dir + "/good", gzip_member(plain));
        std::vector<std::string> args;
        std::string expected_out, expected_err;
        for (const auto &form : damaged_forms(plain)) {
            write_file(dir + "/" + form.first, form.second);
            args.push_back(form.first);
            expected_out += c.diagnostic;
            char line[200];
            std::snprintf(line, sizeof line, c.failure, form.first.c_str());
            expected_err += line;
        }
        args.push_back("good");
        ProgramRun good = run_program(c.program, dir, {"good"});
        ASSERT_NE(good.out, "");
        ProgramRun run = run_program(c.program, dir, args);
        EXPECT_EQ(run.out, expected_out + good.out);
        EXPECT_EQ(run.err, expected_err);
        EXPECT_EQ(run.status, 0);
    }
}

// A gzip member of size zero bytes, written in blocks so the test never holds
// them all.
std::string gzip_of_zeros(size_t size) {
    z_stream z;
    std::memset(&z, 0, sizeof z);
    EXPECT_EQ(deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY),
              Z_OK);
    std::vector<unsigned char> zeros(1 << 20, 0);
    std::string out;
    unsigned char block[1 << 16];
    size_t left = size;
    int flush = Z_NO_FLUSH;
    while (flush != Z_FINISH) {
        size_t take = left < zeros.size() ? left : zeros.size();
        left -= take;
        flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        z.next_in = zeros.data();
        z.avail_in = static_cast<uInt>(take);
        do {
            z.next_out = block;
            z.avail_out = sizeof block;
            deflate(&z, flush);
            out.append(reinterpret_cast<char *>(block), sizeof block - z.avail_out);
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    return out;
}

TEST(CompressedFonts, FileExpandingBeyondOneGibibyteIsRefused) {
    std::string dir = scratch_dir("compressed");
    write_file(dir + "/bomb", gzip_of_zeros((size_t(1) << 30) + 1));
    write_file(dir + "/good", file_text(source("samples/probe6x9.pcf")));
    ProgramRun good = run_program(BINPROBE_PATH, dir, {"good"});
    ProgramRun run = run_program(BINPROBE_PATH, dir, {"bomb", "good"});
    EXPECT_EQ(run.out, "compressed data too large\n" + good.out);
    EXPECT_EQ(run.err, "failed to get PCF font in bomb\n");
    run = run_program(TEXTPROBE_PATH, dir, {"bomb"});
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "failed to get BDF font in bomb\n");
}

} // namespace
