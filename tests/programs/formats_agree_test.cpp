// A BDF font and its PCF form, made by Debian's converter, must give the same
// glyph range, bounds and glyph sections. Only the property lines may differ:
// the text reader supplies some properties and keeps BDF quotes, the converter
// adds others.
#include <gtest/gtest.h>

#include <string>

#include "program_run.h"

namespace {

struct Report {
    std::string head;   // the font line and both bounds: five lines
    std::string glyphs; // everything from the first glyph section on
};

Report split_report(const std::string &text) {
    size_t head_end = 0;
    for (int line = 0; line < 5 && head_end != std::string::npos; ++line) {
        head_end = text.find('\n', head_end);
        if (head_end != std::string::npos)
            ++head_end;
    }
    size_t glyphs_start = text.find("\n\nCHAR ");
    EXPECT_NE(head_end, std::string::npos);
    EXPECT_NE(glyphs_start, std::string::npos) << "no glyph section in\n" << text;
    if (head_end == std::string::npos || glyphs_start == std::string::npos)
        return {};
    return {text.substr(0, head_end), text.substr(glyphs_start + 1)};
}

struct FormatPair {
    const char *bdf;
    const char *pcf;
};

TEST(FormatsAgree, BdfAndItsConvertedPcfShowTheSameGlyphs) {
    const FormatPair pairs[] = {
        {"samples/probe6x9.bdf", "samples/probe6x9.pcf"},
        {"samples/probe-unicode.bdf", "samples/probe-unicode.pcf"},
        {"tests/fixtures/pcf/probe.bdf", "tests/fixtures/pcf/probe-p2-u2-Ml.pcf"},
    };
    for (const FormatPair &pair : pairs) {
        SCOPED_TRACE(pair.bdf);
        ProgramRun text = run_program(TEXTPROBE_PATH, SOURCE_DIR, {pair.bdf});
        ProgramRun binary = run_program(BINPROBE_PATH, SOURCE_DIR, {pair.pcf});
        ASSERT_EQ(text.err, "");
        ASSERT_EQ(binary.err, "");
        Report from_text = split_report(text.out);
        Report from_binary = split_report(binary.out);
        EXPECT_EQ(from_text.head, from_binary.head);
        EXPECT_EQ(from_text.glyphs, from_binary.glyphs);
    }
}

} // namespace
