// Reports leave in large blocks straight to standard output. Through a pipe
// and into a file they are the same bytes: each file's output in the order of
// the arguments, with the lines that the programs print through stdio in their
// places among the blocks. Output that cannot be written still ends the run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pcf_writer.h"
#include "program_run.h"

namespace {

const int glyph_count = 600;
const int glyph_side = 64; // 600 glyphs of 64 x 64: a report of about 2.5 MB

// A picture row that does not repeat from glyph to glyph.
std::string picture_row(uint32_t *state) {
    std::string row;
    for (int x = 0; x < glyph_side; ++x) {
        *state = *state * 1103515245u + 12345u;
        row += (*state >> 31) != 0 ? '#' : '-';
    }
    return row;
}

std::string large_bdf() {
    std::string text = "STARTFONT 2.1\nFONT large\nSIZE 16 75 75\nFONTBOUNDINGBOX 64 64 0 0\n"
                       "STARTPROPERTIES 2\nFONT_ASCENT 64\nFONT_DESCENT 0\nENDPROPERTIES\n"
                       "CHARS " +
                       std::to_string(glyph_count) + "\n";
    const char digits[] = "0123456789ABCDEF";
    uint32_t state = 1;
    for (int code = 0; code < glyph_count; ++code) {
        text += "STARTCHAR g" + std::to_string(code) + "\nENCODING " + std::to_string(code) +
                "\nSWIDTH 1000 0\nDWIDTH 64 0\nBBX 64 64 0 0\nBITMAP\n";
        for (int y = 0; y < glyph_side; ++y) {
            std::string row = picture_row(&state);
            for (int x = 0; x < glyph_side; x += 4) {
                int nibble = 0;
                for (int bit = 0; bit < 4; ++bit)
                    nibble = nibble << 1 | (row[x + bit] == '#');
                text += digits[nibble];
            }
            text += "\n";
        }
        text += "ENDCHAR\n";
    }
    return text + "ENDFONT\n";
}

std::string large_pcf() {
    TestFont font;
    font.properties = {string_property("FONT", "large"), int_property("FONT_ASCENT", 64)};
    uint32_t state = 1;
    for (int code = 0; code < glyph_count; ++code) {
        std::vector<std::string> picture;
        for (int y = 0; y < glyph_side; ++y)
            picture.push_back(picture_row(&state));
        font.glyphs.push_back(make_glyph(code, 0, glyph_side, glyph_side, glyph_side, 0, picture));
    }
    Bytes file = pcf_font_file(font);
    return std::string(file.begin(), file.end());
}

struct ProgramCase {
    const char *program;
    std::string large;
    const char *small; // a font of the samples
};

void expect_reports_in_order(const ProgramCase &c) {
    std::string dir = scratch_dir("report_output");
    write_file(dir + "/large", c.large);
    write_file(dir + "/damaged", "not a font, and long enough for a magic");
    const std::string small = std::string(SOURCE_DIR) + "/" + c.small;
    const std::vector<std::string> files = {"large", "damaged", "missing", small, "large"};

    std::string expected_out;
    std::string expected_err;
    std::string arguments;
    for (const std::string &file : files) {
        ProgramRun alone = run_program(c.program, dir, {file});
        expected_out += alone.out;
        expected_err += alone.err;
        arguments += " " + shell_quoted(file);
    }
    ASSERT_GT(expected_out.size(), size_t(4) << 20) << "the reports must take many blocks";
    ASSERT_NE(expected_err, "");

    const std::string program = shell_quoted(c.program);
    for (const std::string &form : {program + arguments, program + arguments + " | cat"}) {
        SCOPED_TRACE(form);
        ProgramRun run = run_shell(dir, form);
        EXPECT_EQ(run.status, 0);
        EXPECT_TRUE(run.out == expected_out)
            << "outputs differ, " << run.out.size() << " bytes against " << expected_out.size();
        EXPECT_EQ(run.err, expected_err);
    }

    ProgramRun full = run_shell(dir, program + arguments + " > /dev/full");
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(full.err, "write error: No space left on device\n");
}

TEST(ReportOutput, TextReportsKeepTheirBytesAndOrderThroughPipesAndFiles) {
    expect_reports_in_order({TEXTPROBE_PATH, large_bdf(), "samples/probe6x9.bdf"});
}

TEST(ReportOutput, BinaryReportsKeepTheirBytesAndOrderThroughPipesAndFiles) {
    expect_reports_in_order({BINPROBE_PATH, large_pcf(), "samples/probe6x9.pcf"});
}

} // namespace
