// Edits of BDF text for the cases of the tests: a line replaced, a glyph
// section made.
#pragma once

#include <string>

#include "minimal_bdf.h"

// text with the first line that equals line replaced by replacement, which holds
// whole lines with their line feeds (empty to delete the line). Fails the test
// when text has no such line.
std::string edited(const std::string &text, const std::string &line,
                   const std::string &replacement);

// minimal_bdf edited so.
std::string minimal_bdf_with(const std::string &line, const std::string &replacement);

// One encoded glyph section.
std::string glyph_section(const std::string &name, const std::string &encoding,
                          const std::string &dwidth, const std::string &bbx,
                          const std::string &bitmap_lines);
