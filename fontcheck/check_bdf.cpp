// The verdict on a text font: the reader's stop as "FILE:LINE: error: expected
// ..., found ...", its warnings, or the summary of an accepted font.
#include <cstring>

#include "adapter/block_readers.h" // ADAPTER: removed when the branches meet
#include "fontcheck/check_file.h"
#include "fontcheck/check_output.h"
#include "fontmodel/font.h"
#include "textprobe/bdf_reader.h"

namespace {

// How many bytes of a line found are shown.
const size_t shown_bytes = 60;

// What the reader wanted, as the error line names it; null for the stops that
// are not a line.
const char *expected_line(BdfExpected expected) {
    // The null from the default case is a signal as well as a result: print_stop then turns to
    // stop_reason. A BdfExpected value given no case here or there ends in the general text "the
    // reader stopped here".
    switch (expected) {
    case BDF_STARTFONT:
        return "a STARTFONT 2.1 line";
    case BDF_FONT:
        return "a FONT line";
    case BDF_SIZE:
        return "a SIZE line with a point size of at least 1 and two equal resolutions";
    case BDF_FONTBOUNDINGBOX:
        return "a FONTBOUNDINGBOX line";
    case BDF_STARTPROPERTIES:
        return "a STARTPROPERTIES line";
    case BDF_PROPERTY:
        return "a property line (a name and an integer or quoted value) or ENDPROPERTIES";
    case BDF_ENDPROPERTIES:
        return "an ENDPROPERTIES line, the declared properties being given";
    case BDF_CHARS:
        return "a CHARS line with a count of at least 1";
    case BDF_STARTCHAR:
        return "a STARTCHAR line";
    case BDF_ENCODING:
        return "an ENCODING line";
    case BDF_CODE:
        return "an ENCODING line with codes of -1 or more";
    case BDF_SWIDTH:
        return "an SWIDTH line of two numbers, the second 0";
    case BDF_DWIDTH:
        return "a DWIDTH line of two numbers, the second 0";
    case BDF_BBX:
        return "a BBX line of four numbers, width and height not negative";
    case BDF_ATTRIBUTES_OR_BITMAP:
        return "an ATTRIBUTES or BITMAP line";
    case BDF_BITMAP:
        return "a BITMAP line";
    case BDF_BITMAP_ROW:
        return "a bitmap row";
    case BDF_ENDCHAR:
        return "an ENDCHAR line";
    case BDF_ENDFONT:
        return "an ENDFONT line, after as many glyphs as CHARS declares";
    default:
        return nullptr;
    }
}

// The stops that are not a line of the wrong kind.
const char *stop_reason(BdfExpected expected) {
    switch (expected) {
    case BDF_ASCENT_AND_DESCENT:
        return "FONT_ASCENT and FONT_DESCENT are required properties";
    case BDF_METRICS:
        return "glyph metrics out of range: each must fit 16 bits";
    case BDF_READ_ERROR:
        return "the file could not be read";
    case BDF_OUT_OF_MEMORY:
        return "memory ran out";
    case BDF_BITMAP_ALLOWANCE:
        // For 1 MiB read so far this allows 10 MiB. The figures are plain text here, not taken
        // from the reader's own limit, so a change of that limit has to be repeated in this
        // message.
        return "glyph bitmaps need more memory than the file justifies: twice the bytes read "
               "so far plus 8 MiB";
    default:
        return "the reader stopped here";
    }
}

void print_stop(const char *path, const BdfStop &stop) {
    const char *expected = expected_line(stop.expected);
    if (expected == nullptr) {
        print_error(path, stop.line, "%s", stop_reason(stop.expected));
    } else if (stop.at_end) {
        // Tested before stop.found is looked at, so that the end of the file is not reported as an
        // empty line.
        print_error(path, stop.line, "expected %s, found the end of the file", expected);
    } else if (stop.found_continues && stop.found[0] == '\0') {
        // A line of exactly 511 characters comes here: its first piece takes all the characters,
        // and the next piece holds nothing but the line end.
        print_error(path, stop.line,
                    "expected %s, found the line end of a line of 511 characters or more (longer "
                    "lines are read in pieces of 511 characters, each as a line)",
                    expected);
    } else if (stop.found_continues) {
        // 244 characters: four for each of the 60 bytes shown, and four over. The buffer and the
        // limit given to quote_text both come from shown_bytes, so they change together.
        char quoted[4 * shown_bytes + 4];
        quote_text(stop.found, stop.found_cut, shown_bytes, quoted);
        print_error(path, stop.line,
                    "expected %s, found \"%s\", the rest of a line of more than 511 characters "
                    "(longer lines are read in pieces of 511 characters, each as a line)",
                    expected, quoted);
    } else if (stop.found[0] == '\0') {
        // An empty line gets its own words, as quoting it would show only a pair of quotes with
        // nothing between.
        print_error(path, stop.line,
                    "expected %s, found an empty line (a blank line counts as a line here)",
                    expected);
    } else {
        char quoted[4 * shown_bytes + 4];
        quote_text(stop.found, stop.found_cut, shown_bytes, quoted);
        print_error(path, stop.line, "expected %s, found \"%s\"", expected, quoted);
    }
}

// Returns how many kinds of warning were printed, not how many places they concern: three
// properties given twice and one glyph name cut make 2. Each block stands alone, so one file can
// bring out all five kinds.
unsigned print_warnings(const char *path, const BdfWarnings &w) {
    unsigned kinds = 0;
    // The mismatch is a flag for the whole section, with no count of occurrences, so no print_more
    // follows.
    if (w.property_count.differs) {
        print_warning(path, w.property_count.line,
                      "STARTPROPERTIES declares %d properties, the section gives %d",
                      w.property_count.declared, w.property_count.given);
        ++kinds;
    }
    if (w.property_twice.count != 0) {
        char quoted[4 * shown_bytes + 4];
        quote_text(w.property_twice.name, w.property_twice.name_cut, shown_bytes, quoted);
        print_warning(path, w.property_twice.line,
                      "property \"%s\" given twice: the later value is kept", quoted);
        // The count includes the occurrence just printed, since the block is entered only when it
        // is not 0; a count of 1 means that there are no others.
        print_more(path, w.property_twice.count, "properties given twice", "property given twice");
        ++kinds;
    }
    if (w.name_cut.count != 0) {
        print_warning(path, w.name_cut.line, "glyph name cut to 99 characters");
        print_more(path, w.name_cut.count, "glyph names cut", "glyph name cut");
        ++kinds;
    }
    if (w.code_twice.count != 0) {
        // An earlier_line of 0 means that no line is recorded for the replaced glyph, and the
        // message then leaves it out.
        if (w.code_twice.earlier_line != 0)
            print_warning(path, w.code_twice.later_line,
                          "code 0x%04x given twice: this glyph replaces the one at line %u",
                          static_cast<unsigned>(w.code_twice.code), w.code_twice.earlier_line);
        else
            print_warning(path, w.code_twice.later_line,
                          "code 0x%04x given twice: this glyph replaces an earlier one",
                          static_cast<unsigned>(w.code_twice.code));
        print_more(path, w.code_twice.count, "codes given twice", "code given twice");
        ++kinds;
    }
    if (w.code_not_shown.count != 0) {
        // No padding to four digits here, unlike the codes above: a code over 65535 has at least
        // five, as in 0x10000.
        print_warning(path, w.code_not_shown.line, "code 0x%x is above 65535 and not shown",
                      static_cast<unsigned>(w.code_not_shown.code));
        print_more(path, w.code_not_shown.count, "codes above 65535", "code above 65535");
        ++kinds;
    }
    return kinds;
}

// The glyph numbers come from the reader's result, but the code range and the property count from
// the font, which must therefore still be held.
void print_summary(const char *path, Font *font, const BdfReadResult &result) {
    GlyphSpan span = glyph_span(font);
    char codes[40] = "no codes shown";
    // Stays as it is when the span is empty, and the span's first and last code are then not used.
    // Otherwise it is overwritten, for example with "codes 0x0020-0x007e"; even two codes of eight
    // digits fit in the 40 characters.
    if (span.count != 0)
        std::snprintf(codes, sizeof codes, "codes 0x%04x-0x%04x",
                      static_cast<unsigned>(span.first_code),
                      static_cast<unsigned>(span.last_code));
    print_ok(path, "BDF 2.1, %d glyphs (%d unencoded), %s, %d properties", result.glyph_sections,
             result.unencoded, codes, font->prop_count);
}

} // namespace

// Runs the reader once and prints from what it leaves behind. A refused file gives its warnings
// and then the stop; an accepted one gives its warnings and then the summary. quiet holds back the
// summary alone.
Verdict check_bdf(const unsigned char *data, size_t size, const char *path, bool quiet) {
    BdfReadResult result;
    Font *font = bdf_read_font(data, size, &result);
    // Filled by position: first whether the file was refused, then the number of warning kinds,
    // which the next line sets.
    Verdict verdict = {font == nullptr, 0};
    // Printed before the font is tested, so that a refused file also shows what the reader noted
    // before it stopped.
    verdict.warnings = print_warnings(path, result.warnings);
    if (font == nullptr) {
        print_stop(path, result.stop);
        // There is no font to release on this path.
        return verdict;
    }
    if (!quiet)
        print_summary(path, font, result);
    // Released only now, because print_summary reads the font.
    font_free(font);
    return verdict;
}
