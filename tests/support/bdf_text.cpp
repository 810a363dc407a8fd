/*
 * Makes test cases from BDF text by swapping one whole line of a font or by filling in the lines
 * of a glyph section.
 */
#include "bdf_text.h"

#include <gtest/gtest.h>

std::string edited(const std::string &text, const std::string &line,
                   const std::string &replacement) {
    std::string whole = line + "\n";
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            break;
        // The line feed is compared too, so CHARS 1 does not match CHARS 10, and a last line
        // without a line feed is not found.
        if (text.compare(at, end + 1 - at, whole) == 0)
            return text.substr(0, at) + replacement + text.substr(end + 1);
        at = end + 1;
    }
    ADD_FAILURE() << "no line \"" << line << "\" to edit";
    return text;
}

std::string minimal_bdf_with(const std::string &line, const std::string &replacement) {
    return edited(minimal_bdf, line, replacement);
}

std::string glyph_section(const std::string &name, const std::string &encoding,
                          const std::string &dwidth, const std::string &bbx,
                          const std::string &bitmap_lines) {
    return "STARTCHAR " + name + "\nENCODING " + encoding + "\nSWIDTH 500 0\nDWIDTH " + dwidth +
           "\nBBX " + bbx + "\nBITMAP\n" + bitmap_lines + "ENDCHAR\n";
}
