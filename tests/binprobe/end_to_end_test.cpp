// Runs the built program on fixture files and compares standard output,
// standard error and exit status with expected files byte for byte.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "program_run.h"

namespace {

// Runs the program in the fixture folder, so file names in messages are short.
ProgramRun run_binprobe(const std::string &arguments) {
    std::vector<std::string> args;
    std::istringstream words(arguments);
    for (std::string word; words >> word;)
        args.push_back(word);
    return run_program(BINPROBE_PATH, PCF_FIXTURES_DIR, args);
}

TEST(EndToEnd, NoArgumentsPrintNothing) {
    ProgramRun run = run_binprobe("");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 0);
}

// The fixtures bdftopcf made from probe.bdf in every glyph pad, scan unit, byte
// order and bit order all give the one report checked against the BDF source.
TEST(EndToEnd, EveryConverterLayoutGivesTheExpectedReport) {
    const std::string expected = file_text(std::string(PCF_FIXTURES_DIR) + "/probe.expected");
    ASSERT_NE(expected.find("\nCHAR 01 41\n"), std::string::npos);
    for (int pad : {1, 2, 4}) {
        for (int unit : {1, 2, 4}) {
            if (unit > pad)
                continue;
            for (const char *order : {"Mm", "Ml", "Lm", "Ll"}) {
                std::string name = "probe-p" + std::to_string(pad) + "-u" + std::to_string(unit) +
                                   "-" + order + ".pcf";
                ProgramRun run = run_binprobe(name);
                EXPECT_EQ(run.out, expected) << name;
                EXPECT_EQ(run.err, "") << name;
                EXPECT_EQ(run.status, 0) << name;
            }
        }
    }
}

TEST(EndToEnd, BadFilesAreNamedAndGoodOnesReportedInArgumentOrder) {
    ProgramRun run =
        run_binprobe("missing.pcf probe.bdf short.pcf probe-p4-u1-Mm.pcf truncated.pcf");
    EXPECT_EQ(run.out, file_text(std::string(EXPECTED_DIR) + "/mixed.stdout"));
    EXPECT_EQ(run.err, file_text(std::string(EXPECTED_DIR) + "/mixed.stderr"));
    EXPECT_EQ(run.status, 0);
}

// With both streams on one file, as in a terminal or "2>&1", each message stands
// after the report of the file before it.
TEST(EndToEnd, MessagesFollowEarlierReportsOnASharedStream) {
    std::string both = testing::TempDir() + "binprobe_shared_stream.out";
    std::string command = std::string("cd '") + PCF_FIXTURES_DIR + "' && '" + BINPROBE_PATH +
                          "' probe-p4-u1-Mm.pcf missing.pcf probe-p4-u1-Mm.pcf probe.bdf >'" +
                          both + "' 2>&1 </dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::string text = file_text(both);
    std::remove(both.c_str());
    const std::string report = file_text(std::string(PCF_FIXTURES_DIR) + "/probe.expected");
    EXPECT_EQ(text, report + "cannot open missing.pcf\n" + report +
                        "PCF version mismatch\nfailed to get PCF font in probe.bdf\n");
}

} // namespace
