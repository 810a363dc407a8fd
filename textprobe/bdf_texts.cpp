// The words for each stop of the BDF reader, one row for each BdfExpected.
#include <iterator>

#include "textprobe/bdf_reader.h"

namespace {

// Each row of the table sets exactly one of the two pointers and leaves the other null, so
// whichever is set tells which kind of stop it was.
struct StopText {
    const char *line;   // the line that was due, or null
    const char *reason; // why no line would have cured the stop, or null
};

// Indexed by BdfExpected.
const StopText stop_texts[] = {
    {"a STARTFONT 2.1 line", nullptr},
    {"a FONT line", nullptr},
    {"a SIZE line with a point size of at least 1 and two equal resolutions", nullptr},
    {"a FONTBOUNDINGBOX line", nullptr},
    {"a STARTPROPERTIES line", nullptr},
    {"a property line (a name and an integer or quoted value) or ENDPROPERTIES", nullptr},
    {"an ENDPROPERTIES line, the declared properties being given", nullptr},
    {nullptr, "FONT_ASCENT and FONT_DESCENT are required properties"},
    {"a CHARS line with a count of at least 1", nullptr},
    {"a STARTCHAR line", nullptr},
    {"an ENCODING line", nullptr},
    {"an ENCODING line with codes of -1 or more", nullptr},
    {"an SWIDTH line of two numbers, the second 0", nullptr},
    {"a DWIDTH line of two numbers, the second 0", nullptr},
    {"a BBX line of four numbers, width and height not negative", nullptr},
    {nullptr, "glyph metrics out of range: each must fit 16 bits"},
    {"an ATTRIBUTES or BITMAP line", nullptr},
    {"a BITMAP line", nullptr},
    {"a bitmap row", nullptr},
    {"an ENDCHAR line", nullptr},
    {"an ENDFONT line, after as many glyphs as CHARS declares", nullptr},
    {nullptr, "glyph bitmaps need more memory than the file justifies"},
};
// The array takes its size from its rows, so a missing or surplus row fails to compile. Rows in
// the wrong order still pass: a new enumerator needs its row at the same position.
static_assert(std::size(stop_texts) == BDF_EXPECTED_COUNT, "one row for each BdfExpected");

const StopText &text_of(BdfExpected expected) {
    // Static because a reference to it is returned and must outlive the call.
    static const StopText none = {nullptr, nullptr};
    // The range test comes before the indexing, so a value outside the table yields two nulls.
    return expected >= 0 && expected < BDF_EXPECTED_COUNT ? stop_texts[expected] : none;
}

} // namespace

// Null for a stop that has a reason instead: value 7 gives null here and the FONT_ASCENT text from
// bdf_stop_reason.
const char *bdf_expected_line(BdfExpected expected) {
    return text_of(expected).line;
}

const char *bdf_stop_reason(BdfExpected expected) {
    return text_of(expected).reason;
}
