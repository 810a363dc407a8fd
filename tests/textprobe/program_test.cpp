// The built program on fixture files: standard output, standard error and exit
// status, byte for byte.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>

#include "bdf_test_support.h"

namespace {

const std::string fixtures = BDF_FIXTURES_DIR;

TEST(Program, NoArgumentsWritesNothing) {
    ProgramRun run = run_textprobe(fixtures, {});
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 0);
}

TEST(Program, ReportsAGoodFont) {
    ProgramRun run = run_textprobe(fixtures, {"good.bdf"});
    EXPECT_EQ(run.out, file_text(fixtures + "/good.stdout"));
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 0);
}

TEST(Program, GoesOnPastFilesItCannotOpenOrRead) {
    // A name that begins with a minus sign is a file name too.
    ProgramRun run =
        run_textprobe(fixtures, {"missing.bdf", "bad.bdf", "good.bdf", "-x", "good.bdf"});
    std::string report = file_text(fixtures + "/good.stdout");
    EXPECT_EQ(run.out, report + report);
    EXPECT_EQ(run.err, file_text(fixtures + "/several.stderr"));
    EXPECT_EQ(run.status, 0);
}

TEST(Program, CarriageReturnLineEndsGiveTheSameReport) {
    std::string text = file_text(fixtures + "/good.bdf");
    std::string crlf;
    for (char c : text) {
        if (c == '\n')
            crlf += '\r';
        crlf += c;
    }
    std::string path = testing::TempDir() + "textprobe_crlf_" + std::to_string(getpid()) + ".bdf";
    write_file(path, crlf);
    ProgramRun run = run_textprobe(fixtures, {path});
    std::remove(path.c_str());
    EXPECT_EQ(run.out, file_text(fixtures + "/good.stdout"));
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 0);
}

} // namespace
