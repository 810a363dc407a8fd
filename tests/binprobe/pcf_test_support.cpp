/*
 * Turns PCF bytes into text that tests can compare. read_pcf hands the reader a private copy of
 * the bytes and stores its font, result and message lines; probe appends the font's report and
 * frees the font. Callers of read_pcf itself must free the font.
 */
#include "pcf_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>

ExactBlock::ExactBlock(const Bytes &bytes)
    : data(new unsigned char[bytes.size()]), size(bytes.size()) {
    std::copy(bytes.begin(), bytes.end(), data.get());
}

std::string message_lines(const PcfReadResult &result) {
    std::string lines;
    // Both may speak: a directory stopped by an oversized metrics table gives "failed to alloc.
    // data block", then "no Metrics Block".
    for (const PcfStop *stop : {&result.directory_note, &result.stop}) {
        std::string message = pcf_status_message(stop->status);
        if (!message.empty())
            lines += message + "\n";
    }
    return lines;
}

ReadOutcome read_pcf(const Bytes &bytes, const ReadContext &context,
                     const PcfReadOptions &options) {
    ReadOutcome outcome = {nullptr, "", {}};
    // The block dies on return, before probe makes its report, so the font must not point into it.
    ExactBlock block(bytes);
    // The reader itself prints nothing.
    EXPECT_EQ(stdout_of([&] {
                  outcome.font = pcf_read_font(block.data.get(), block.size, context,
                                               &outcome.result, options);
              }),
              "");
    outcome.messages = message_lines(outcome.result);
    return outcome;
}

std::string probe(const Bytes &bytes) {
    ReadOutcome outcome = read_pcf(bytes);
    std::string text = outcome.messages;
    if (outcome.font != nullptr) {
        text += report_text(outcome.font);
        font_free(outcome.font);
    }
    return text;
}

TestFont sample_font() {
    TestFont font;
    font.properties = {
        string_property("FONT", "-test-sample-medium-r-normal--9-90-75-75-c-60-iso10646-1"),
        string_property("FAMILY_NAME", "Sample"),
        int_property("FONT_ASCENT", 7),
        int_property("FONT_DESCENT", 2),
        int_property("UNDERLINE_POSITION", -1),
        string_property("COPYRIGHT", ""),
    };
    // The second and third numbers bound the columns, and the fifth and sixth add up to the rows:
    // 0x67 has 4 - (-1) = 5 columns and 3 + 2 = 5 rows, 0x7E has 6 - 4 = 2 rows. Keep the bitmaps
    // in step.
    font.glyphs = {
        make_glyph(0x20, 0, 0, 4, 0, 0, {}),
        make_glyph(0x41, 0, 5, 6, 7, 0,
                   {"--#--", "-#-#-", "#---#", "#---#", "#####", "#---#", "#---#"}, 0x0001),
        make_glyph(0x57, 0, 11, 12, 4, 0,
                   {"#----#----#", "#---#-#---#", "-#-#---#-#-", "--#-----#--"}),
        make_glyph(0x67, -1, 4, 5, 3, 2, {"-###-", "#--#-", "-###-", "---#-", "###--"}),
        make_glyph(0x7E, 0, 3, 4, 6, -4, {"#-#", "-#-"}),
        make_glyph(0x141, 0, 19, 20, 3, 0,
                   {"###################", "#-#-#-#-#-#-#-#-#-#", "-#################-"}, 0x8000),
        make_glyph(0x142, 2, 3, 4, 9, 0, {"#", "-", "#", "-", "#", "-", "#", "-", "#"}),
    };
    return font;
}
