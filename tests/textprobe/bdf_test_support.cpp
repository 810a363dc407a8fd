/*
 * Turns BDF text into what the tests check: a Font, one integer property, or the property list as
 * lines. Text is copied into a block of its own size, which bdf_read_font reads and which is freed
 * on return, so a Font must not point into it. The tests free the Font.
 */
#include "bdf_test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

Font *read_bdf_text(const std::string &text) {
    return read_bdf_text(text, nullptr);
}

std::vector<unsigned char> block_of(const std::string &text) {
    return std::vector<unsigned char>(text.begin(), text.end());
}

Font *read_bdf_text(const std::string &text, BdfReadResult *result) {
    std::vector<unsigned char> block = block_of(text);
    return bdf_read_font(block.data(), text.size(), result);
}

std::string font_with(const std::string &properties, int property_count,
                      const std::string &sections, int section_count) {
    return "STARTFONT 2.1\nFONT Test\nSIZE 12 75 75\nFONTBOUNDINGBOX 8 8 0 0\n"
           "STARTPROPERTIES " +
           std::to_string(property_count) + "\n" + properties + "ENDPROPERTIES\nCHARS " +
           std::to_string(section_count) + "\n" + sections + "ENDFONT\n";
}

int32_t int_property(Font *font, const char *name) {
    FontProperty *property = props_find(font, name);
    if (property == nullptr) {
        ADD_FAILURE() << "no property " << name;
        // ADD_FAILURE does not end the test, so a value is still needed.
        return INT32_MIN;
    }
    EXPECT_EQ(property->string_value, nullptr) << name << " is a string property";
    return property->int_value;
}

ProgramRun run_textprobe(const std::string &dir, const std::vector<std::string> &args) {
    return run_program(TEXTPROBE_PATH, dir, args);
}

std::vector<std::string> property_lines(Font *font) {
    std::vector<std::string> lines;
    for (int32_t i = 0; i < font->prop_count; ++i) {
        const FontProperty &p = font->props[i];
        lines.push_back(std::string(p.name) + " : " +
                        (p.string_value != nullptr ? std::string(p.string_value)
                                                   : std::to_string(p.int_value)));
    }
    return lines;
}
