// Small BDF fonts as text, edited line by line, and read as the bytes of a
// file.
#pragma once

#include <string>
#include <vector>

#include "bdf_text.h"
#include "fontmodel/fontmodel.h"
#include "program_run.h"
#include "textprobe/bdf_reader.h"

// text as a block of exactly its bytes, so that the sanitizer build catches a
// read outside: the text reader reads not even the byte behind the block.
std::vector<unsigned char> block_of(const std::string &text);

// bdf_read_font over block_of(text).
Font *read_bdf_text(const std::string &text);

// read_bdf_text, with a result record.
Font *read_bdf_text(const std::string &text, BdfReadResult *result);

// A font with the properties and glyph sections given, each as whole lines with
// their line feeds; header lines as in minimal_bdf.
std::string font_with(const std::string &properties, int property_count,
                      const std::string &sections, int section_count);

// The integer value of a property; fails the test when it is absent or a string.
int32_t int_property(Font *font, const char *name);

// Runs textprobe in directory dir with the given arguments.
ProgramRun run_textprobe(const std::string &dir, const std::vector<std::string> &args);

// Every property of font in list order, as "NAME : value" (strings as stored).
std::vector<std::string> property_lines(Font *font);
