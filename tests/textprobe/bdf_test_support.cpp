#include "bdf_test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

FILE *text_stream(const std::string &text) {
    // A temporary file rather than fmemopen: the stream then owns its bytes, and
    // the text may hold NUL bytes.
    FILE *stream = std::tmpfile();
    if (stream == nullptr)
        return nullptr;
    std::fwrite(text.data(), 1, text.size(), stream);
    std::rewind(stream);
    return stream;
}

Font *read_bdf_text(const std::string &text) {
    return read_bdf_text(text, nullptr);
}

Font *read_bdf_text(const std::string &text, BdfReadResult *result) {
    FILE *stream = text_stream(text);
    if (stream == nullptr) {
        ADD_FAILURE() << "no temporary stream";
        return nullptr;
    }
    Font *font = bdf_read_font(stream, result);
    std::fclose(stream);
    return font;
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
