// The forgiving walk against the reader, whose pass the lint of an accepted
// font reads, and the walk of one glyph section alone (bdf_walk_glyph) against the walk of
// the whole text: the lint compares two glyphs of one name by walking each
// again, so each section must come out as it did in the whole.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "bdf_fault_cases.h"
#include "fontcheck/engine/bdf_walk.h"
#include "fontmodel/font.h"
#include "program_run.h"
#include "textprobe/bdf_reader.h"

namespace {

// What a section gives: its rows, as the walk hands them over, and its values
// at its end.
struct Section {
    const char *start = nullptr;
    std::string name;
    std::vector<std::string> rows;
    std::string values;
};

std::string values_of(const BdfGlyph &g) {
    std::string v = std::to_string(g.has_code) + " " + std::to_string(g.code) + " |";
    for (int64_t n : {g.swidth[0], g.swidth[1], g.dwidth[0], g.dwidth[1]})
        v += " " + std::to_string(n);
    v += " |";
    for (int64_t n : g.bbx)
        v += " " + std::to_string(n);
    return v + " | " + std::to_string(g.has_swidth) + std::to_string(g.has_dwidth) +
           std::to_string(g.has_bbx) + std::to_string(g.has_bitmap) + " " + std::to_string(g.rows);
}

struct Sections {
    std::vector<Section> done;
    Section current;
    bool ended = false; // the walk of one section: its end has come
};

void collect(const BdfEvent &e, const BdfHeader &, void *context) {
    Sections *s = static_cast<Sections *>(context);
    if (s->ended || e.glyph == nullptr)
        return;
    if (e.kind == BDF_EVENT_ROW) {
        s->current.rows.emplace_back(e.text.start, e.text.length);
        // The common row is told as such, and only it.
        bool hex = e.text.length != 0;
        for (size_t i = 0; i < e.text.length; ++i)
            hex = hex && std::isxdigit(static_cast<unsigned char>(e.text.start[i]));
        if (e.hex_only) {
            EXPECT_TRUE(hex) << s->current.rows.back();
        }
    } else if (e.kind == BDF_EVENT_GLYPH_END) {
        s->current.start = e.glyph->start;
        s->current.name = std::string(e.glyph->name.start, e.glyph->name.length);
        s->current.values = values_of(*e.glyph);
        s->done.push_back(s->current);
        s->current = Section{};
    }
}

void collect_one(const BdfEvent &e, const BdfHeader &h, void *context) {
    collect(e, h, context);
    Sections *s = static_cast<Sections *>(context);
    s->ended = s->ended || e.kind == BDF_EVENT_GLYPH_END;
}

std::vector<std::string> texts() {
    std::vector<std::string> all;
    for (const BdfFaultCase &c : bdf_fault_cases())
        all.push_back(c.text);
    std::string sample = file_text(std::string(SOURCE_DIR) + "/samples/probe6x9.bdf");
    all.push_back(sample);
    // Sections cut short, run together, with rows of every form and lines out
    // of place.
    std::string edits[] = {
        "STARTCHAR a\nENCODING 97\nSWIDTH 480 0\nDWIDTH 4 0\nBBX 4 3 0 0\nBITMAP\nf0\n \n"
        "COMMENT x\nzz\r\nENDCHAR\nENDCHAR\nSTARTCHAR b\nENCODING -1\nBITMAP\nENDCHAR\n"
        "STARTCHAR c\nSWIDTH 1 0\nBBX 8 1 0 0\nf0\nf0\nSTARTCHAR d\nENCODING 100\nBITMAP\n"
        "00\nENDFONT\n",
        "STARTCHAR e\nENCODING 101\nSWIDTH 480 0\nDWIDTH 4 0\nBBX 4 2 0 0\nBITMAP\n8",
    };
    size_t glyphs = sample.find("STARTCHAR exclam");
    for (const std::string &edit : edits)
        all.push_back(sample.substr(0, glyphs) + edit);
    return all;
}

TEST(BdfWalk, OneGlyphSectionWalkedAloneComesOutAsInTheWhole) {
    int sections = 0;
    for (const std::string &text : texts()) {
        SCOPED_TRACE(text.substr(0, 200));
        const unsigned char *data = reinterpret_cast<const unsigned char *>(text.data());
        Sections whole;
        BdfHeader header;
        bdf_walk(data, text.size(), collect, &whole, &header);
        for (const Section &expected : whole.done) {
            if (expected.start == nullptr)
                continue;
            SCOPED_TRACE(expected.name);
            Sections alone;
            bdf_walk_glyph(data, text.size(), expected.start, collect_one, &alone);
            ASSERT_EQ(alone.done.size(), 1u);
            EXPECT_EQ(alone.done[0].start, expected.start);
            EXPECT_EQ(alone.done[0].name, expected.name);
            EXPECT_EQ(alone.done[0].rows, expected.rows);
            EXPECT_EQ(alone.done[0].values, expected.values);
            ++sections;
        }
    }
    EXPECT_GT(sections, 80);
}

void ignore(const BdfEvent &, const BdfHeader &, void *) {}

// Lines that begin with a keyword of another version, a blank, NUL or
// COMMENT are none; a keyword glued to its value is one.
TEST(BdfWalk, ATextWithoutKeywordLinesIsNoFont) {
    struct Case {
        std::string text;
        bool keyword;
    };
    const Case cases[] = {
        {"", false},
        {"\n\n", false},
        {"hello\nworld\n", false},
        {" STARTFONT 2.1\n", false},
        {"COMMENT STARTFONT\n", false},
        {std::string("\0STARTFONT 2.1\n", 15), false},
        {"METRICSSET 0\nSWIDTH1 0 0\n", false},
        {"STARTFONTS\n", false},
        {"hello\nSTARTFONT 2.1", true},
        {"x\nENDFONT\n", true},
        {"BBX", true},
        {"METRICSSET 0\nSTARTFONT2.1\n", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        BdfHeader header;
        bdf_walk(reinterpret_cast<const unsigned char *>(c.text.data()), c.text.size(), ignore,
                 nullptr, &header);
        EXPECT_EQ(header.has_keyword_line, c.keyword);
    }
}

} // namespace

namespace {

// What the lint is given of a text, as one line for each event it reads: the
// properties, the ATTRIBUTES lines, the rows that are not of the common form
// and the values of each glyph section, then the header.
struct Transcript {
    std::vector<std::string> lines;
};

bool plain_row(const BdfEvent &e) {
    if (e.glyph == nullptr || !e.glyph->has_bbx)
        return false;
    for (size_t i = 0; i < e.text.length; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(e.text.start[i])))
            return false;
    return static_cast<int64_t>(e.text.length) == 2 * ((e.glyph->bbx[0] + 7) / 8);
}

std::string text_of(BdfText text) {
    return std::string(text.start, text.length);
}

void transcribe(const BdfEvent &e, const BdfHeader &, void *context) {
    Transcript *t = static_cast<Transcript *>(context);
    std::string at = std::to_string(e.line) + " ";
    switch (e.kind) {
    case BDF_EVENT_PROPERTY:
        t->lines.push_back(at + "property " + text_of(e.name) + "|" + text_of(e.value_text) + "|" +
                           std::to_string(e.quoted));
        break;
    case BDF_EVENT_ATTRIBUTES:
        t->lines.push_back(at + "attributes " + text_of(e.text));
        break;
    case BDF_EVENT_ROW:
        if (!plain_row(e))
            t->lines.push_back(at + "row " + text_of(e.text));
        break;
    case BDF_EVENT_GLYPH_END: {
        const BdfGlyph &g = *e.glyph;
        std::string lines = std::to_string(g.line) + " " + std::to_string(g.swidth_line) + " " +
                            std::to_string(g.dwidth_line) + " " + std::to_string(g.bbx_line);
        t->lines.push_back("glyph " + text_of(g.name) + " " + lines + " " +
                           values_of(g).substr(0, values_of(g).rfind(' ')));
        break;
    }
    case BDF_EVENT_FONT_END:
        t->lines.push_back(at + "end " + std::to_string(e.value) + " " + text_of(e.text));
        break;
    case BDF_EVENT_FAULT:
        break;
    }
}

std::string header_of(const BdfHeader &h) {
    std::string box;
    for (int64_t n : h.bounding_box)
        box += " " + std::to_string(n);
    return "header " + text_of(h.font_name) + " " + std::to_string(h.font_line) + " " +
           std::to_string(h.has_size) + " " + std::to_string(h.point_size) + " " +
           std::to_string(h.resolution_x) + " " + std::to_string(h.has_bounding_box) + box + " " +
           std::to_string(h.bounding_box_line);
}

// The header with its CHARS line, which follows it, changed to count.
std::string chars_of(std::string header, int count) {
    size_t at = header.find("CHARS ");
    size_t end = header.find('\n', at);
    return header.replace(at, end - at, "CHARS " + std::to_string(count));
}

// The lint of an accepted font reads the reader's own pass: it must be given
// what the forgiving walk gives of the same text, line for line.
TEST(BdfGrammar, TheReaderGivesTheLintWhatTheWalkGives) {
    std::string sample = file_text(std::string(SOURCE_DIR) + "/samples/probe6x9.bdf");
    size_t glyphs = sample.find("STARTCHAR exclam");
    std::vector<std::string> fonts = {
        sample,
        file_text(std::string(SOURCE_DIR) + "/samples/probe-unicode.bdf"),
        // Comments and blank rows inside sections, rows that are not digits
        // or not as wide as the box, ATTRIBUTES, codes beyond 16 bits and
        // unencoded sections, values with blanks and open strings, names
        // ended by a carriage return or followed by more words.
        chars_of(sample.substr(0, glyphs), 5) +
            "STARTCHAR \tc d\nENCODING 99\nSWIDTH 480 0\nDWIDTH 4 0\nBBX 4 1 0 0\nBITMAP\nf0\n"
            "ENDCHAR\n"
            "STARTCHAR a\r\nENCODING 97\nCOMMENT x\nSWIDTH 480 0\nDWIDTH 4 0\nBBX 4 3 0 0\n"
            "ATTRIBUTES  01a0 \nBITMAP\nf0\n \nCOMMENT y\nzz\r\nENDCHAR\nSTARTCHAR b\nENCODING -1\n"
            "SWIDTH 1 0\nBITMAP\nzz\nENDCHAR\nSTARTCHAR uni10000\nENCODING 65536\nSWIDTH 480 0\n"
            "DWIDTH 4 0\nBBX 12 2 -1 -1\nBITMAP\nfff0\n8\nENDCHAR\nENDFONT\n",
    };
    std::string properties = "COPYRIGHT  \"a \"\"b\"\" c\"  \nNOTICE \"open\nPOINT_SIZE +80\n";
    size_t end = sample.find("ENDPROPERTIES");
    std::string more = sample.substr(0, end) + properties + sample.substr(end);
    more.replace(more.find("STARTPROPERTIES 17"), 18, "STARTPROPERTIES 20");
    fonts.push_back(more);
    for (const std::string &text : fonts) {
        const unsigned char *data = reinterpret_cast<const unsigned char *>(text.data());
        Transcript walked, read;
        BdfHeader header;
        bdf_walk(data, text.size(), transcribe, &walked, &header);
        walked.lines.push_back(header_of(header));
        BdfReadOptions options{};
        options.skip_bitmaps = true;
        options.events = transcribe;
        options.events_context = &read;
        BdfReadResult result;
        Font *font = bdf_read_font(data, text.size(), ReadContext{}, &result, options);
        ASSERT_NE(font, nullptr) << text;
        font_free(font);
        read.lines.push_back(header_of(result.header));
        EXPECT_EQ(read.lines.size(), walked.lines.size());
        for (size_t i = 0; i < read.lines.size() && i < walked.lines.size(); ++i)
            EXPECT_EQ(read.lines[i], walked.lines[i]);
        EXPECT_GT(read.lines.size(), 20u);
    }
}

} // namespace
