/*
 * Builds the table of BDF texts for testing the reader, each with the result, line number, line
 * found and diagnostic text expected for it. Nearly every text is minimal_bdf put through one of
 * the small editing helpers, and bdf_fault_cases pairs the edited text with its expectations. Line
 * numbers are written out by hand against the 19-line layout listed above that function, so a line
 * added to or taken from minimal_bdf shifts the numbers in the rows, both in the number field and
 * inside the messages. Two rows rest on a fixture file instead, once as it stands and once with
 * its blank lines taken out. The helpers keep no state and return new strings, so the rows do not
 * depend on each other or on their order.
 */
#include "bdf_fault_cases.h"

#include <sstream>

#include "bdf_text.h"
#include "program_run.h"

namespace {

std::string with(const std::string &line, const std::string &replacement) {
    // Several replacements hold numbers chosen by their low 32 bits. 4294967371 is 2^32 + 75,
    // 4294967298 is 2^32 + 2, 4294967297 is 2^32 + 1 and 4294967361 is 2^32 + 65: cut to 32 bits,
    // each turns into the value that minimal_bdf has in that place, and a reader that wrapped
    // would accept the line. In the metrics rows the sum is what overflows: BBX 1 2 2147483647 0
    // has a right bearing of 2147483647 + 1. Keep these properties when changing a number, or the
    // row tests something weaker.
    return minimal_bdf_with(line, replacement);
}

// minimal_bdf cut right behind the given line.
std::string cut_after(const std::string &line) {
    // A copy, so that the other rows still get minimal_bdf whole.
    std::string text = minimal_bdf;
    return text.substr(0, text.find(line + "\n") + line.size() + 1);
}

// text with every line feed preceded by a carriage return.
std::string crlf(const std::string &text) {
    // Ends up longer than text by one character for each line feed: "F8\n88\n", 6 characters,
    // becomes "F8\r\n88\r\n", 8 characters. The number of lines stays the same, so the rows that
    // use this keep the line numbers of the plain text.
    std::string out;
    // Runs over the string's full size and does not stop at a NUL byte, so a text with NULs in it
    // would come through complete.
    for (char c : text) {
        // The character before the line feed is not looked at: the text handed in must have bare
        // line feeds, as "\r\n" would come out as "\r\r\n". The row nul-bytes-in-line-found.bdf
        // writes its single "\r\n" into the replacement itself and does not go through here.
        if (c == '\n')
            out += '\r';
        // Has to follow the test above: the carriage return must land in front of its line feed.
        // The other way round, each one would open the next line, and the keyword there would no
        // longer stand at the line's start.
        out += c;
    }
    // The rows built from this expect the line found without its carriage return: ENDFONT in
    // crlf-complete.bdf and SIZ 8 75 75 in crlf-line-ends.bdf. They hold the reader to treating
    // "\r\n" as one line end, both when it accepts a font and when it reports a fault.
    return out;
}

// Drops the lines that have no characters at all and keeps the others in order: "A\n\nB\n" becomes
// "A\nB\n". A line of spaces, or one holding just a carriage return, is not empty and stays, so a
// fixture with "\r\n" line ends would keep its blank lines.
std::string without_blank_lines(const std::string &text) {
    std::string out;
    // Reads from a copy of text held by the stream; getline then does the splitting at line feeds.
    std::istringstream in(text);
    // getline takes the line feed off, and a line feed at the very end of the text does not yield
    // one more empty line. An empty text fails on the first call, so the loop body does not run
    // and the result is empty too.
    for (std::string line; std::getline(in, line);) {
        // The line feed that getline took off is put back here. A last line that had none gets one
        // as well, so the result can differ from the input in that place even where there was no
        // blank line to drop.
        if (!line.empty())
            out += line + "\n";
    }
    // Each line of the result ends in a line feed, whatever the input looked like. line_count
    // relies on that when it is given this text.
    return out;
}

uint32_t line_count(const std::string &text) {
    uint32_t count = 0;
    // Compares single characters, so "\r\n" counts once, through its line feed, and a blank line
    // counts like any other.
    for (char c : text)
        count += c == '\n' ? 1 : 0;
    // The table numbers lines in the same way, by line feeds and not by the pieces in which the
    // reader gets a long line. In long-font-line.bdf, "FONT " and 506 letters fill a piece of 511
    // characters; the left-over xyz is then taken where SIZE is due, yet the line expected is
    // still 2. In long-row-before-fault.bdf a row of 1500 characters, more than two such pieces,
    // moves the lines behind it by just one.
    return count;
}

} // namespace

// The lines of minimal_bdf, by number:
//  1 STARTFONT 2.1      6 FONT_ASCENT 2     11 ENCODING 65     16 F8
//  2 FONT Minimal       7 FONT_DESCENT 0    12 SWIDTH 500 0    17 88
//  3 SIZE 12 75 75      8 ENDPROPERTIES     13 DWIDTH 6 0      18 ENDCHAR
//  4 FONTBOUNDINGBOX    9 CHARS 1           14 BBX 5 2 0 0     19 ENDFONT
//  5 STARTPROPERTIES 2 10 STARTCHAR A       15 BITMAP
std::vector<BdfFaultCase> bdf_fault_cases() {
    const std::string a = glyph_section("A", "65", "6 0", "5 2 0 0", "F8\n88\n");
    // What a converter writes for an installed font: a blank line stands where
    // STARTPROPERTIES is due.
    const std::string micro =
        file_text(std::string(TESTS_SOURCE_DIR) + "/tests/textprobe/fixtures/micro-pcf2bdf.bdf");
    const std::string micro_read = without_blank_lines(micro);
    // Values go by position: file name, text, expected result, line number, whether the file ended
    // there, line found, whether that line was cut, and the message, which starts behind the file
    // name and is null where the font is accepted. At the end of the file, the number is that of
    // the last line and the line found is empty; a blank line has an empty line found too, but
    // false before it. Texts with NUL bytes need std::string with a length, 9 for "\0skipped\n",
    // because a plain literal would end at the first NUL.
    return {
        {"complete.bdf", minimal_bdf, read_to_the_end, 19, false, "ENDFONT", false, nullptr},
        {"crlf-complete.bdf", crlf(minimal_bdf), read_to_the_end, 19, false, "ENDFONT", false,
         nullptr},
        {"pcf2bdf-output-without-blank-lines.bdf", micro_read, read_to_the_end,
         line_count(micro_read), false, "ENDFONT", false, nullptr},
        // Header.
        {"empty.bdf", "", BDF_STARTFONT, 0, true, "", false,
         ": error: expected a STARTFONT 2.1 line, found the end of the file [expected-startfont]"},
        {"not-bdf.bdf", "hello\n", BDF_STARTFONT, 1, false, "hello", false,
         ":1: error: expected a STARTFONT 2.1 line, found \"hello\" [expected-startfont]"},
        {"version-2.2.bdf", with("STARTFONT 2.1", "STARTFONT 2.2\n"), BDF_STARTFONT, 1, false,
         "STARTFONT 2.2", false,
         ":1: error: expected a STARTFONT 2.1 line, found \"STARTFONT 2.2\" [expected-startfont]"},
        {"version-2.10.bdf", with("STARTFONT 2.1", "STARTFONT 2.10\n"), BDF_STARTFONT, 1, false,
         "STARTFONT 2.10", false,
         ":1: error: expected a STARTFONT 2.1 line, found \"STARTFONT 2.10\" [expected-startfont]"},
        {"startfont-alone.bdf", with("STARTFONT 2.1", "STARTFONT\n"), BDF_STARTFONT, 1, false,
         "STARTFONT", false,
         ":1: error: expected a STARTFONT 2.1 line, found \"STARTFONT\" [expected-startfont]"},
        {"startfont-indented.bdf", with("STARTFONT 2.1", " STARTFONT 2.1\n"), BDF_STARTFONT, 1,
         false, " STARTFONT 2.1", false,
         ":1: error: expected a STARTFONT 2.1 line, found \" STARTFONT 2.1\" [expected-startfont]"},
        {"font-missing.bdf", with("FONT Minimal", ""), BDF_FONT, 2, false, "SIZE 12 75 75", false,
         ":2: error: expected a FONT line, found \"SIZE 12 75 75\" [expected-font]"},
        {"font-alone.bdf", with("FONT Minimal", "FONT\n"), BDF_FONT, 2, false, "FONT", false,
         ":2: error: expected a FONT line, found \"FONT\" [expected-font]"},
        {"font-blanks-only.bdf", with("FONT Minimal", "FONT   \n"), BDF_FONT, 2, false, "FONT   ",
         false, ":2: error: expected a FONT line, found \"FONT   \" [expected-font]"},
        {"size-before-font.bdf",
         edited(with("FONT Minimal", ""), "SIZE 12 75 75", "SIZE 12 75 75\nFONT Minimal\n"),
         BDF_FONT, 2, false, "SIZE 12 75 75", false,
         ":2: error: expected a FONT line, found \"SIZE 12 75 75\" [expected-font]\n:3: error: "
         "FONT line out of place or given twice [unexpected-line]"},
        {"blank-among-header.bdf", with("SIZE 12 75 75", "SIZE 12 75 75\n\n"), BDF_FONTBOUNDINGBOX,
         4, false, "", false,
         ":4: error: expected a FONTBOUNDINGBOX line, found an empty line (a blank line counts as "
         "a line here) [expected-fontboundingbox]\n:4: note: delete line 4"},
        {"other-keyword-in-header.bdf",
         with("FONTBOUNDINGBOX 5 2 0 0", "FONTBOUNDINGBOX 5 2 0 0\nMETRICSSET 0\n"),
         BDF_STARTPROPERTIES, 5, false, "METRICSSET 0", false,
         ":5: error: expected a STARTPROPERTIES line, found \"METRICSSET 0\" "
         "[expected-startproperties]"},
        {"size-missing.bdf", with("SIZE 12 75 75", ""), BDF_SIZE, 3, false,
         "FONTBOUNDINGBOX 5 2 0 0", false,
         ":3: error: expected a SIZE line with a point size of at least 1 and two equal "
         "resolutions, found \"FONTBOUNDINGBOX 5 2 0 0\" [expected-size]"},
        {"size-misspelt.bdf", with("SIZE 12 75 75", "SIZ 8 75 75\n"), BDF_SIZE, 3, false,
         "SIZ 8 75 75", false,
         ":3: error: expected a SIZE line with a point size of at least 1 and two equal "
         "resolutions, found \"SIZ 8 75 75\" [expected-size]"},
        {"size-two-values.bdf", with("SIZE 12 75 75", "SIZE 12 75\n"), BDF_SIZE, 3, false,
         "SIZE 12 75", false,
         ":3: error: expected a SIZE line with a point size of at least 1 and two equal "
         "resolutions, found \"SIZE 12 75\" [expected-size]"},
        {"size-below-1.bdf", with("SIZE 12 75 75", "SIZE 0.5 75 75\n"), BDF_SIZE, 3, false,
         "SIZE 0.5 75 75", false,
         ":3: error: expected a SIZE line with a point size of at least 1 and two equal "
         "resolutions, found \"SIZE 0.5 75 75\" [expected-size]"},
        {"size-resolution-0.bdf", with("SIZE 12 75 75", "SIZE 12 0 0\n"), BDF_SIZE, 3, false,
         "SIZE 12 0 0", false,
         ":3: error: expected a SIZE line with a point size of at least 1 and two equal "
         "resolutions, found \"SIZE 12 0 0\" [expected-size]"},
        {"size-resolution-negative.bdf", with("SIZE 12 75 75", "SIZE 12 -75 -75\n"), BDF_SIZE, 3,
         false, "SIZE 12 -75 -75", false,
         ":3: error: expected a SIZE line with a point size of at least 1 and two equal "
         "resolutions, found \"SIZE 12 -75 -75\" [expected-size]"},
        {"size-vertical-0.bdf", with("SIZE 12 75 75", "SIZE 12 75 0\n"), BDF_SIZE, 3, false,
         "SIZE 12 75 0", false,
         ":3: error: expected a SIZE line with a point size of at least 1 and two equal "
         "resolutions, found \"SIZE 12 75 0\" [expected-size]"},
        {"size-unequal.bdf", with("SIZE 12 75 75", "SIZE 12 75 100\n"), BDF_SIZE, 3, false,
         "SIZE 12 75 100", false,
         ":3: error: expected a SIZE line with a point size of at least 1 and two equal "
         "resolutions, found \"SIZE 12 75 100\" [expected-size]"},
        {"size-infinite.bdf", with("SIZE 12 75 75", "SIZE inf 75 75\n"), BDF_SIZE, 3, false,
         "SIZE inf 75 75", false,
         ":3: error: expected a SIZE line with a point size of at least 1 and two equal "
         "resolutions, found \"SIZE inf 75 75\" [expected-size]"},
        {"size-nan.bdf", with("SIZE 12 75 75", "SIZE nan 75 75\n"), BDF_SIZE, 3, false,
         "SIZE nan 75 75", false,
         ":3: error: expected a SIZE line with a point size of at least 1 and two equal "
         "resolutions, found \"SIZE nan 75 75\" [expected-size]"},
        {"size-beyond-32-bits.bdf", with("SIZE 12 75 75", "SIZE 12 4294967371 4294967371\n"),
         BDF_SIZE, 3, false, "SIZE 12 4294967371 4294967371", false,
         ":3: error: expected a SIZE line with a point size of at least 1 and two equal "
         "resolutions, found \"SIZE 12 4294967371 4294967371\" [expected-size]"},
        {"boundingbox-missing.bdf", with("FONTBOUNDINGBOX 5 2 0 0", ""), BDF_FONTBOUNDINGBOX, 4,
         false, "STARTPROPERTIES 2", false,
         ":4: error: expected a FONTBOUNDINGBOX line, found \"STARTPROPERTIES 2\" "
         "[expected-fontboundingbox]"},
        {"startproperties-missing.bdf", with("STARTPROPERTIES 2", ""), BDF_STARTPROPERTIES, 5,
         false, "FONT_ASCENT 2", false,
         ":5: error: expected a STARTPROPERTIES line, found \"FONT_ASCENT 2\" "
         "[expected-startproperties]"},
        {"startproperties-no-count.bdf", with("STARTPROPERTIES 2", "STARTPROPERTIES\n"),
         BDF_STARTPROPERTIES, 5, false, "STARTPROPERTIES", false,
         ":5: error: expected a STARTPROPERTIES line, found \"STARTPROPERTIES\" "
         "[expected-startproperties]"},
        {"startproperties-not-a-number.bdf", with("STARTPROPERTIES 2", "STARTPROPERTIES x\n"),
         BDF_STARTPROPERTIES, 5, false, "STARTPROPERTIES x", false,
         ":5: error: expected a STARTPROPERTIES line, found \"STARTPROPERTIES x\" "
         "[expected-startproperties]"},
        {"startproperties-0.bdf", with("STARTPROPERTIES 2", "STARTPROPERTIES 0\n"),
         BDF_ENDPROPERTIES, 6, false, "FONT_ASCENT 2", false,
         ":6: error: expected an ENDPROPERTIES line, the declared properties being given, found "
         "\"FONT_ASCENT 2\" [expected-endproperties]"},
        {"startproperties-negative.bdf", with("STARTPROPERTIES 2", "STARTPROPERTIES -1\n"),
         BDF_ENDPROPERTIES, 6, false, "FONT_ASCENT 2", false,
         ":6: error: expected an ENDPROPERTIES line, the declared properties being given, found "
         "\"FONT_ASCENT 2\" [expected-endproperties]"},
        {"startproperties-beyond-32-bits.bdf",
         with("STARTPROPERTIES 2", "STARTPROPERTIES 4294967298\n"), BDF_STARTPROPERTIES, 5, false,
         "STARTPROPERTIES 4294967298", false,
         ":5: error: expected a STARTPROPERTIES line, found \"STARTPROPERTIES 4294967298\" "
         "[expected-startproperties]"},
        {"property-without-value.bdf", with("STARTPROPERTIES 2", "STARTPROPERTIES 3\nLONELY\n"),
         BDF_PROPERTY, 6, false, "LONELY", false,
         ":6: error: expected a property line (a name and an integer or quoted value) or "
         "ENDPROPERTIES, found \"LONELY\" [expected-property]"},
        {"property-unquoted-word.bdf",
         with("STARTPROPERTIES 2", "STARTPROPERTIES 3\nFAMILY_NAME abc\n"), BDF_PROPERTY, 6, false,
         "FAMILY_NAME abc", false,
         ":6: error: expected a property line (a name and an integer or quoted value) or "
         "ENDPROPERTIES, found \"FAMILY_NAME abc\" [expected-property]"},
        {"property-unquoted-word-in-count.bdf", with("FONT_ASCENT 2", "FAMILY_NAME abc\n"),
         BDF_PROPERTY, 6, false, "FAMILY_NAME abc", false,
         ":6: error: expected a property line (a name and an integer or quoted value) or "
         "ENDPROPERTIES, found \"FAMILY_NAME abc\" [expected-property]\n:8: error: the properties "
         "lack FONT_ASCENT, which the reader needs [missing-property]\n:8: note: add FONT_ASCENT 2 "
         "before line 8 (from FONTBOUNDINGBOX)"},
        {"property-two-numbers.bdf",
         with("STARTPROPERTIES 2", "STARTPROPERTIES 3\nPIXEL_SIZE 12 13\n"), BDF_PROPERTY, 6, false,
         "PIXEL_SIZE 12 13", false,
         ":6: error: expected a property line (a name and an integer or quoted value) or "
         "ENDPROPERTIES, found \"PIXEL_SIZE 12 13\" [expected-property]"},
        {"property-three-words-unquoted.bdf",
         with("STARTPROPERTIES 2", "STARTPROPERTIES 3\nCOPYRIGHT public domain\n"), BDF_PROPERTY, 6,
         false, "COPYRIGHT public domain", false,
         ":6: error: expected a property line (a name and an integer or quoted value) or "
         "ENDPROPERTIES, found \"COPYRIGHT public domain\" [expected-property]"},
        {"more-properties-than-declared.bdf", with("STARTPROPERTIES 2", "STARTPROPERTIES 1\n"),
         BDF_ENDPROPERTIES, 7, false, "FONT_DESCENT 0", false,
         ":7: error: expected an ENDPROPERTIES line, the declared properties being given, found "
         "\"FONT_DESCENT 0\" [expected-endproperties]\n:5: error: STARTPROPERTIES says fewer "
         "properties than the section's 2 lines [property-lines]\n:5: note: change line 5 to "
         "STARTPROPERTIES 2"},
        {"blank-uses-up-count.bdf", with("FONT_ASCENT 2", "FONT_ASCENT 2\n\n"), BDF_ENDPROPERTIES,
         8, false, "FONT_DESCENT 0", false,
         ":8: error: expected an ENDPROPERTIES line, the declared properties being given, found "
         "\"FONT_DESCENT 0\" [expected-endproperties]\n:5: error: STARTPROPERTIES says fewer "
         "properties than the section's 3 lines [property-lines]\n:5: note: change line 5 to "
         "STARTPROPERTIES 3"},
        {"endproperties-missing.bdf", with("ENDPROPERTIES", ""), BDF_ENDPROPERTIES, 8, false,
         "CHARS 1", false,
         ":8: error: expected an ENDPROPERTIES line, the declared properties being given, found "
         "\"CHARS 1\" [expected-endproperties]\n"
         ":8: note: add ENDPROPERTIES before line 8"},
        {"font-ascent-missing.bdf", with("FONT_ASCENT 2", ""), BDF_ASCENT_AND_DESCENT, 7, false,
         "ENDPROPERTIES", false,
         ":5: warning: STARTPROPERTIES declares 2 properties, the section gives 1: bdftopcf "
         "refuses the file [property-count]\n"
         ":5: note: change line 5 to STARTPROPERTIES 1\n"
         ":7: error: FONT_ASCENT and FONT_DESCENT are required properties "
         "[missing-ascent-descent]\n"
         ":7: note: add FONT_ASCENT 2 before line 7 (from FONTBOUNDINGBOX)"},
        {"font-descent-missing.bdf", with("FONT_DESCENT 0", ""), BDF_ASCENT_AND_DESCENT, 7, false,
         "ENDPROPERTIES", false,
         ":5: warning: STARTPROPERTIES declares 2 properties, the section gives 1: bdftopcf "
         "refuses the file [property-count]\n"
         ":5: note: change line 5 to STARTPROPERTIES 1\n"
         ":7: error: FONT_ASCENT and FONT_DESCENT are required properties "
         "[missing-ascent-descent]\n"
         ":7: note: add FONT_DESCENT 0 before line 7 (from FONTBOUNDINGBOX)"},
        {"font-descent-replaced.bdf", with("FONT_DESCENT 0", "FOUNDRY 1\n"), BDF_ASCENT_AND_DESCENT,
         8, false, "ENDPROPERTIES", false,
         ":8: error: FONT_ASCENT and FONT_DESCENT are required properties "
         "[missing-ascent-descent]\n"
         ":8: note: add FONT_DESCENT 0 before line 8 (from FONTBOUNDINGBOX)"},
        {"ends-in-properties.bdf", cut_after("FONT_ASCENT 2"), BDF_PROPERTY, 6, true, "", false,
         ":6: error: expected a property line (a name and an integer or quoted value) or "
         "ENDPROPERTIES, found the end of the file [expected-property]\n"
         ":6: note: add ENDPROPERTIES after line 6\n"
         ":6: note: add FONT_DESCENT 0 before line 6 (from FONTBOUNDINGBOX)\n"
         ":6: note: add ENDFONT after line 6"},
        {"ends-after-header.bdf", cut_after("ENDPROPERTIES"), BDF_CHARS, 8, true, "", false,
         ":8: error: expected a CHARS line with a count of at least 1, found the end of the file "
         "[expected-chars]\n"
         ":8: note: add ENDFONT after line 8"},
        // Glyph sections and the end of the font.
        {"chars-missing.bdf", with("CHARS 1", ""), BDF_CHARS, 9, false, "STARTCHAR A", false,
         ":9: error: expected a CHARS line with a count of at least 1, found \"STARTCHAR A\" "
         "[expected-chars]\n:9: error: no CHARS line; the file has 1 glyph section "
         "[chars-count]\n:9: note: add CHARS 1 before line 9"},
        {"chars-no-count.bdf", with("CHARS 1", "CHARS\n"), BDF_CHARS, 9, false, "CHARS", false,
         ":9: error: expected a CHARS line with a count of at least 1, found \"CHARS\" "
         "[expected-chars]\n:9: error: the CHARS line gives no count; the file has 1 glyph section "
         "[chars-count]\n:9: note: change line 9 to CHARS 1"},
        {"chars-0.bdf", with("CHARS 1", "CHARS 0\n"), BDF_CHARS, 9, false, "CHARS 0", false,
         ":9: error: expected a CHARS line with a count of at least 1, found \"CHARS 0\" "
         "[expected-chars]\n:9: error: CHARS says 0, the file has 1 glyph section "
         "[chars-count]\n:9: note: change line 9 to CHARS 1"},
        {"chars-negative.bdf", with("CHARS 1", "CHARS -1\n"), BDF_CHARS, 9, false, "CHARS -1",
         false,
         ":9: error: expected a CHARS line with a count of at least 1, found \"CHARS -1\" "
         "[expected-chars]\n:9: error: CHARS says -1, the file has 1 glyph section "
         "[chars-count]\n:9: note: change line 9 to CHARS 1"},
        {"chars-beyond-32-bits.bdf", with("CHARS 1", "CHARS 4294967297\n"), BDF_CHARS, 9, false,
         "CHARS 4294967297", false,
         ":9: error: expected a CHARS line with a count of at least 1, found \"CHARS 4294967297\" "
         "[expected-chars]\n:9: error: CHARS says 4294967297, the file has 1 glyph section "
         "[chars-count]\n:9: note: change line 9 to CHARS 1"},
        {"fewer-sections-than-declared.bdf", with("CHARS 1", "CHARS 2\n"), BDF_STARTCHAR, 19, false,
         "ENDFONT", false,
         ":19: error: expected a STARTCHAR line, found \"ENDFONT\" [expected-startchar]\n:9: "
         "error: CHARS says 2, the file has 1 glyph section [chars-count]\n:9: note: change line 9 "
         "to CHARS 1"},
        {"more-sections-than-declared.bdf", with("ENDFONT", a + a + "ENDFONT\n"), BDF_ENDFONT, 19,
         false, "STARTCHAR A", false,
         ":19: error: expected an ENDFONT line, after as many glyphs as CHARS declares, found "
         "\"STARTCHAR A\" [expected-endfont]\n:9: error: CHARS says 1, the file has 3 glyph "
         "sections [chars-count]\n:9: note: change line 9 to CHARS 3"},
        {"startchar-missing.bdf", with("STARTCHAR A", ""), BDF_STARTCHAR, 10, false, "ENCODING 65",
         false,
         ":10: error: expected a STARTCHAR line, found \"ENCODING 65\" [expected-startchar]"},
        {"startchar-misspelt.bdf", with("STARTCHAR A", "STARTCHR A\n"), BDF_STARTCHAR, 10, false,
         "STARTCHR A", false,
         ":10: error: expected a STARTCHAR line, found \"STARTCHR A\" [expected-startchar]"},
        {"startchar-no-name.bdf", with("STARTCHAR A", "STARTCHAR\n"), BDF_STARTCHAR, 10, false,
         "STARTCHAR", false,
         ":10: error: expected a STARTCHAR line, found \"STARTCHAR\" [expected-startchar]"},
        {"encoding-missing.bdf", with("ENCODING 65", ""), BDF_ENCODING, 11, false, "SWIDTH 500 0",
         false,
         ":11: error: expected an ENCODING line, found \"SWIDTH 500 0\" [expected-encoding]"},
        {"encoding-no-number.bdf", with("ENCODING 65", "ENCODING\n"), BDF_ENCODING, 11, false,
         "ENCODING", false,
         ":11: error: expected an ENCODING line, found \"ENCODING\" [expected-encoding]"},
        {"encoding-below-minus-1.bdf", with("ENCODING 65", "ENCODING -2\n"), BDF_CODE, 11, false,
         "ENCODING -2", false,
         ":11: error: expected an ENCODING line with codes of -1 or more, found \"ENCODING -2\" "
         "[expected-code]"},
        {"encoding-second-below-minus-1.bdf", with("ENCODING 65", "ENCODING 65 -2\n"), BDF_CODE, 11,
         false, "ENCODING 65 -2", false,
         ":11: error: expected an ENCODING line with codes of -1 or more, found \"ENCODING 65 -2\" "
         "[expected-code]"},
        {"encoding-unencoded-second-below-minus-1.bdf", with("ENCODING 65", "ENCODING -1 -2\n"),
         BDF_CODE, 11, false, "ENCODING -1 -2", false,
         ":11: error: expected an ENCODING line with codes of -1 or more, found \"ENCODING -1 -2\" "
         "[expected-code]"},
        {"encoding-beyond-32-bits.bdf", with("ENCODING 65", "ENCODING 4294967361\n"), BDF_ENCODING,
         11, false, "ENCODING 4294967361", false,
         ":11: error: expected an ENCODING line, found \"ENCODING 4294967361\" "
         "[expected-encoding]"},
        {"unencoded-without-endchar.bdf",
         edited(with("CHARS 1", "CHARS 2\n"), "ENDFONT",
                "STARTCHAR u\nENCODING -1\nSWIDTH 500 0\nBITMAP\nENDFONT\n"),
         BDF_ENDCHAR, 23, true, "", false,
         ":23: error: expected an ENDCHAR line, found the end of the file [expected-endchar]\n"
         ":23: note: add ENDCHAR before line 23"},
        {"swidth-second-not-0.bdf", with("SWIDTH 500 0", "SWIDTH 500 10\n"), BDF_SWIDTH, 12, false,
         "SWIDTH 500 10", false,
         ":12: error: expected an SWIDTH line of two numbers, the second 0, found \"SWIDTH 500 "
         "10\" [expected-swidth]"},
        {"swidth-one-number.bdf", with("SWIDTH 500 0", "SWIDTH 500\n"), BDF_SWIDTH, 12, false,
         "SWIDTH 500", false,
         ":12: error: expected an SWIDTH line of two numbers, the second 0, found \"SWIDTH 500\" "
         "[expected-swidth]"},
        {"swidth-missing.bdf", with("SWIDTH 500 0", ""), BDF_SWIDTH, 12, false, "DWIDTH 6 0", false,
         ":12: error: expected an SWIDTH line of two numbers, the second 0, found \"DWIDTH 6 0\" "
         "[expected-swidth]\n"
         ":12: note: add SWIDTH 480 0 before line 12 (from DWIDTH 6 at 12 points, 75 dpi)\n"
         ": note: every glyph's SWIDTH is its DWIDTH times 72000 / (12 points * 75 dpi), rounded: "
         "give each glyph that lacks one its own"},
        {"dwidth-second-not-0.bdf", with("DWIDTH 6 0", "DWIDTH 6 1\n"), BDF_DWIDTH, 13, false,
         "DWIDTH 6 1", false,
         ":13: error: expected a DWIDTH line of two numbers, the second 0, found \"DWIDTH 6 1\" "
         "[expected-dwidth]"},
        {"dwidth-one-number.bdf", with("DWIDTH 6 0", "DWIDTH 6\n"), BDF_DWIDTH, 13, false,
         "DWIDTH 6", false,
         ":13: error: expected a DWIDTH line of two numbers, the second 0, found \"DWIDTH 6\" "
         "[expected-dwidth]"},
        {"dwidth-missing.bdf", with("DWIDTH 6 0", ""), BDF_DWIDTH, 13, false, "BBX 5 2 0 0", false,
         ":13: error: expected a DWIDTH line of two numbers, the second 0, found \"BBX 5 2 0 0\" "
         "[expected-dwidth]"},
        {"bbx-three-numbers.bdf", with("BBX 5 2 0 0", "BBX 5 2 0\n"), BDF_BBX, 14, false,
         "BBX 5 2 0", false,
         ":14: error: expected a BBX line of four numbers, width and height not negative, found "
         "\"BBX 5 2 0\" [expected-bbx]"},
        {"bbx-missing.bdf", with("BBX 5 2 0 0", ""), BDF_BBX, 14, false, "BITMAP", false,
         ":14: error: expected a BBX line of four numbers, width and height not negative, found "
         "\"BITMAP\" [expected-bbx]"},
        {"bbx-negative-height.bdf", with("BBX 5 2 0 0", "BBX 5 -2 0 0\n"), BDF_BBX, 14, false,
         "BBX 5 -2 0 0", false,
         ":14: error: expected a BBX line of four numbers, width and height not negative, found "
         "\"BBX 5 -2 0 0\" [expected-bbx]"},
        {"bbx-negative-width.bdf", with("BBX 5 2 0 0", "BBX -5 2 0 0\n"), BDF_BBX, 14, false,
         "BBX -5 2 0 0", false,
         ":14: error: expected a BBX line of four numbers, width and height not negative, found "
         "\"BBX -5 2 0 0\" [expected-bbx]"},
        {"bitmap-missing.bdf", with("BITMAP", ""), BDF_ATTRIBUTES_OR_BITMAP, 15, false, "F8", false,
         ":15: error: expected an ATTRIBUTES or BITMAP line, found \"F8\" "
         "[expected-attributes-or-bitmap]"},
        {"bitmap-misspelt.bdf", with("BITMAP", "BITMAQ\n"), BDF_ATTRIBUTES_OR_BITMAP, 15, false,
         "BITMAQ", false,
         ":15: error: expected an ATTRIBUTES or BITMAP line, found \"BITMAQ\" "
         "[expected-attributes-or-bitmap]"},
        {"vertical-metrics-line.bdf", with("BITMAP", "VVECTOR 1 2\nBITMAP\n"),
         BDF_ATTRIBUTES_OR_BITMAP, 15, false, "VVECTOR 1 2", false,
         ":15: error: expected an ATTRIBUTES or BITMAP line, found \"VVECTOR 1 2\" "
         "[expected-attributes-or-bitmap]"},
        {"attributes-twice.bdf", with("BITMAP", "ATTRIBUTES 0000\nATTRIBUTES 0000\nBITMAP\n"),
         BDF_BITMAP, 16, false, "ATTRIBUTES 0000", false,
         ":16: error: expected a BITMAP line, found \"ATTRIBUTES 0000\" [expected-bitmap]"},
        {"bitmap-line-short.bdf", with("88", ""), BDF_ENDCHAR, 18, false, "ENDFONT", false,
         ":18: error: expected an ENDCHAR line, found \"ENDFONT\" [expected-endchar]\n:17: error: "
         "glyph A (line 10): 1 row, BBX says 2 [bitmap-rows]"},
        {"bitmap-line-long.bdf", with("88", "88\n00\n"), BDF_ENDCHAR, 18, false, "00", false,
         ":18: error: expected an ENDCHAR line, found \"00\" [expected-endchar]\n:19: error: glyph "
         "A (line 10): 3 rows, BBX says 2 [bitmap-rows]"},
        {"ends-in-bitmap.bdf", cut_after("F8"), BDF_BITMAP_ROW, 16, true, "", false,
         ":16: error: expected a bitmap row, found the end of the file [expected-bitmap-row]\n"
         ":16: note: add ENDCHAR after line 16\n"
         ":16: note: add ENDFONT after line 16"},
        {"endchar-missing.bdf", with("ENDCHAR", ""), BDF_ENDCHAR, 18, false, "ENDFONT", false,
         ":18: error: expected an ENDCHAR line, found \"ENDFONT\" [expected-endchar]\n"
         ":18: note: add ENDCHAR before line 18"},
        {"endfont-missing.bdf", with("ENDFONT", ""), BDF_ENDFONT, 18, true, "", false,
         ":18: error: expected an ENDFONT line, after as many glyphs as CHARS declares, found the "
         "end of the file [expected-endfont]\n"
         ":18: note: add ENDFONT after line 18"},
        {"endfont-other-line.bdf", with("ENDFONT", "END\n"), BDF_ENDFONT, 19, false, "END", false,
         ":19: error: expected an ENDFONT line, after as many glyphs as CHARS declares, found "
         "\"END\" [expected-endfont]\n"
         ":19: note: add ENDFONT after line 19"},
        {"blank-before-endfont.bdf", with("ENDFONT", "\nENDFONT\n"), BDF_ENDFONT, 19, false, "",
         false,
         ":19: error: expected an ENDFONT line, after as many glyphs as CHARS declares, found an "
         "empty line (a blank line counts as a line here) [expected-endfont]\n:19: note: delete "
         "line 19"},
        // Metrics the glyph table cannot hold.
        {"right-bearing-beyond-16-bits.bdf", with("BBX 5 2 0 0", "BBX 40000 1 0 0\n"), BDF_METRICS,
         14, false, "BBX 40000 1 0 0", false,
         ":14: error: glyph metrics out of range: each must fit 16 bits [metrics-out-of-range]"},
        {"left-bearing-beyond-16-bits.bdf", with("BBX 5 2 0 0", "BBX 1 2 -40000 0\n"), BDF_METRICS,
         14, false, "BBX 1 2 -40000 0", false,
         ":14: error: glyph metrics out of range: each must fit 16 bits [metrics-out-of-range]"},
        {"ascent-beyond-16-bits.bdf", with("BBX 5 2 0 0", "BBX 5 2 0 40000\n"), BDF_METRICS, 14,
         false, "BBX 5 2 0 40000", false,
         ":14: error: glyph metrics out of range: each must fit 16 bits [metrics-out-of-range]"},
        {"descent-beyond-16-bits.bdf", with("BBX 5 2 0 0", "BBX 5 2 0 -40000\n"), BDF_METRICS, 14,
         false, "BBX 5 2 0 -40000", false,
         ":14: error: glyph metrics out of range: each must fit 16 bits [metrics-out-of-range]"},
        {"width-beyond-16-bits.bdf", with("DWIDTH 6 0", "DWIDTH 40000 0\n"), BDF_METRICS, 13, false,
         "DWIDTH 40000 0", false,
         ":13: error: glyph metrics out of range: each must fit 16 bits [metrics-out-of-range]"},
        {"right-bearing-beyond-32-bits.bdf", with("BBX 5 2 0 0", "BBX 1 2 2147483647 0\n"),
         BDF_METRICS, 14, false, "BBX 1 2 2147483647 0", false,
         ":14: error: glyph metrics out of range: each must fit 16 bits [metrics-out-of-range]"},
        {"ascent-beyond-32-bits.bdf", with("BBX 5 2 0 0", "BBX 5 2147483647 0 1\n"), BDF_METRICS,
         14, false, "BBX 5 2147483647 0 1", false,
         ":14: error: glyph metrics out of range: each must fit 16 bits [metrics-out-of-range]"},
        {"descent-beyond-32-bits.bdf", with("BBX 5 2 0 0", "BBX 5 2 0 -2147483648\n"), BDF_METRICS,
         14, false, "BBX 5 2 0 -2147483648", false,
         ":14: error: glyph metrics out of range: each must fit 16 bits [metrics-out-of-range]"},
        // Lines that count though the reader passes over them or gets them in pieces, and how the
        // line found is shown.
        {"comments-before-fault.bdf",
         "COMMENT one\nCOMMENT two\n" + with("SIZE 12 75 75", "COMMENT three\nSIZ 8 75 75\n"),
         BDF_SIZE, 6, false, "SIZ 8 75 75", false,
         ":6: error: expected a SIZE line with a point size of at least 1 and two equal "
         "resolutions, found \"SIZ 8 75 75\" [expected-size]"},
        {"nul-line-before-fault.bdf",
         std::string("\0skipped\n", 9) + with("SWIDTH 500 0", "SWIDTH 500 10\n"), BDF_SWIDTH, 13,
         false, "SWIDTH 500 10", false,
         ":13: error: expected an SWIDTH line of two numbers, the second 0, found \"SWIDTH 500 "
         "10\" [expected-swidth]"},
        {"crlf-line-ends.bdf", crlf(with("SIZE 12 75 75", "SIZ 8 75 75\n")), BDF_SIZE, 3, false,
         "SIZ 8 75 75", false,
         ":3: error: expected a SIZE line with a point size of at least 1 and two equal "
         "resolutions, found \"SIZ 8 75 75\" [expected-size]"},
        {"control-characters.bdf", with("SIZE 12 75 75", "SIZE\t8 75\x1b[2J\n"), BDF_SIZE, 3, false,
         "SIZE\t8 75\x1b[2J", false,
         ":3: error: expected a SIZE line with a point size of at least 1 and two equal "
         "resolutions, found \"SIZE\\x098 75\\x1b[2J\" [expected-size]"},
        {"nul-bytes-in-line-found.bdf", with("SIZE 12 75 75", std::string("SIZ\0E\0 8\r\n", 10)),
         BDF_SIZE, 3, false, std::string("SIZ\0E\0 8", 8), false,
         ":3: error: expected a SIZE line with a point size of at least 1 and two equal "
         "resolutions, found \"SIZ\\x00E\\x00 8\" [expected-size]"},
        {"line-found-cut.bdf", with("SIZE 12 75 75", "SIZE 0 " + std::string(100, '7') + "\n"),
         BDF_SIZE, 3, false, "SIZE 0 " + std::string(73, '7'), true,
         ":3: error: expected a SIZE line with a point size of at least 1 and two equal "
         "resolutions, found \"SIZE 0 77777777777777777777777777777777777777777777777777777...\" "
         "[expected-size]"},
        {"long-row-before-fault.bdf",
         edited(edited(with("SWIDTH 500 0", "SWIDTH 500 10\n"), "CHARS 1", "CHARS 2\n"),
                "STARTCHAR A",
                "STARTCHAR u\nENCODING -1\n" + std::string(1500, 'F') + "\nENDCHAR\nSTARTCHAR A\n"),
         BDF_SWIDTH, 16, false, "SWIDTH 500 10", false,
         ":16: error: expected an SWIDTH line of two numbers, the second 0, found \"SWIDTH 500 "
         "10\" [expected-swidth]"},
        {"long-font-line.bdf", with("FONT Minimal", "FONT " + std::string(506, 'n') + "xyz\n"),
         BDF_SIZE, 2, false, "xyz", false,
         ":2: error: expected a SIZE line with a point size of at least 1 and two equal "
         "resolutions, found \"xyz\", the rest of a line of more than 511 characters (longer lines "
         "are read in pieces of 511 characters, each as a line) [expected-size]"},
        {"line-of-511-characters.bdf",
         with("SIZE 12 75 75", "COMMENT" + std::string(504, 'x') + "\nSIZE 12 75 75\n"), BDF_SIZE,
         3, false, "", false,
         ":3: error: expected a SIZE line with a point size of at least 1 and two equal "
         "resolutions, found the line end of a line of 511 characters or more (longer lines are "
         "read in pieces of 511 characters, each as a line) [expected-size]"},
        {"pcf2bdf-output.bdf", micro, BDF_STARTPROPERTIES, 5, false, "", false,
         ":5: error: expected a STARTPROPERTIES line, found an empty line (a blank line counts as "
         "a line here) [expected-startproperties]\n:5: note: delete line 5\n:18: error: 130 blank "
         "lines, where the format "
         "has none: lines 18, 20, 33, 46, 59, ... [blank-line]\n:18: note: delete every blank line "
         "outside the property section, from line 18 on\n: note: bdftopcf and FreeType read a font "
         "with blank lines; textprobe refuses it"},
    };
}
