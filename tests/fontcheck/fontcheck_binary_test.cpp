// fontcheck on binary fonts: the line each refusal of a PCF file gets (the
// binary reader's own message, then what was found where), each warning, and
// the summary of an accepted font.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include "pcf_writer.h"
#include "program_run.h"

namespace {

// Two glyphs at 0x41 and 0x42, three properties; laid out MSB first, pad 4.
TestFont small_font() {
    // Laid out in the default layout, this font gives the offsets the cases below expect. The
    // directory takes 8 + 4 * 16 = 72 bytes, so the properties table starts at 0x48. It takes 76
    // bytes, the metrics 32, the bitmaps 48 and the encodings 18, which puts the later tables at
    // 0x94, 0xb4 and 0xe4 and ends the file at byte 246. A change to a glyph, a property or a name
    // here moves those numbers in the expected messages.
    TestFont font;
    font.properties = {string_property("FONT", "Small"), int_property("FONT_ASCENT", 2),
                       int_property("FONT_DESCENT", 1)};
    font.glyphs = {
        make_glyph(0x41, 0, 3, 4, 2, 0, {"#-#", "-#-"}),
        make_glyph(0x42, 0, 2, 3, 1, 1, {"##", "-#"}),
    };
    return font;
}

// Breaks one value inside a table while the writer builds the file, so the rest stays as the
// default layout gives it. Faults of the directory, such as a wrong type or size, go through
// tables_with instead.
Bytes file_with(const std::function<void(PcfBreaks &)> &edit) {
    PcfBreaks breaks;
    edit(breaks);
    return pcf_font_file(small_font(), PcfLayout{}, breaks);
}

// Edits the finished tables before they are joined into a file, so a case can change a table's
// type, its declared size or its raw bytes, or add another table. The order the cases rely on is
// t[0] properties, t[1] metrics, t[2] bitmaps and t[3] encodings.
Bytes tables_with(const std::function<void(std::vector<PcfTableBlob> &)> &edit,
                  const PcfFileOptions &options = {}) {
    std::vector<PcfTableBlob> tables = pcf_tables(small_font(), PcfLayout{});
    edit(tables);
    return pcf_file(tables, options);
}

// Keeps zero bytes, since it copies the whole range of the string. A caller with a zero byte in
// its literal must build the string with an explicit length, or the string would end at the first
// zero.
Bytes bytes_of(const std::string &text) {
    return Bytes(text.begin(), text.end());
}

// Runs fontcheck on the bytes under the relative name font.pcf, so its messages begin with that
// name and not with the path of the scratch folder. Options go in front of the file name.
ProgramRun check(const Bytes &bytes, const std::vector<std::string> &options = {}) {
    std::string dir = scratch_dir("fontcheck");
    write_file(dir + "/font.pcf", std::string(bytes.begin(), bytes.end()));
    std::vector<std::string> args = options;
    args.push_back("font.pcf");
    return run_program(FONTCHECK_PATH, dir, args);
}

// One broken or odd file and what fontcheck prints for it. The refusal test compares out with the
// whole output; the warning test compares it with the first line alone, because the summary of the
// accepted font follows.
struct Case {
    const char *what;
    Bytes bytes;
    const char *out; // fontcheck's whole output, each line behind the file name
};

// Puts the file name before each line of the table, which keeps the cases short. The text must end
// in a line feed, because the next line is taken to start just past the one found. "1: error: x"
// becomes "font.pcf:1: error: x", while "error: x" becomes "font.pcf: error: x".
std::string expected_output(const char *lines) {
    std::string out;
    std::string text = lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        std::string line = text.substr(start, end - start);
        // A line number follows the name directly, as in "font.pcf:1: error".
        out += (line[0] >= '0' && line[0] <= '9' ? "font.pcf:" : "font.pcf: ") + line + "\n";
        start = end + 1;
    }
    return out;
}

TEST(FontcheckBinary, EachRefusalGivesTheReadersMessageAndWhere) {
    // The magic is written as two literals, "\x01" and "fcp", because a hex escape takes in as
    // many hex digits as follow, and f and c are hex digits. The sizes in the messages can be
    // worked out from the table layouts: 95 metrics of 12 bytes after 8 bytes of format and count
    // need 1148, and property 1's record lies at 8 + 9 = 0x11 inside its table.
    const Case cases[] = {
        // Only a file that begins with the PCF magic is read as PCF: one shorter
        // than the magic, or with another, is read as BDF and refused there.
        {"three bytes",
         bytes_of("\x01"
                  "fc"),
         "1: error: expected a STARTFONT 2.1 line, found \"\\x01fc\" [expected-startfont]\n"},
        {"six bytes",
         bytes_of(std::string("\x01"
                              "fcp\x04\0",
                              6)),
         "error: failed to read ntables: the file ends after 2 of the 4 bytes of the table count "
         "(at file offset 0x4) [no-table-count]\n"},
        {"wrong magic",
         bytes_of(std::string("\x01"
                              "fcq\x04\0\0\0",
                              8)),
         "1: error: expected a STARTFONT 2.1 line, found \"\\x01fcq\\x04\\x00\\x00\\x00\" "
         "[expected-startfont]\n"},
        {"no tables",
         bytes_of(std::string("\x01"
                              "fcp\0\0\0\0",
                              8)),
         "error: no tables: the table count is 0 (at file offset 0x4) [no-tables]\n"},
        {"directory cut in its first entry",
         bytes_of(std::string("\x01"
                              "fcp\x04\0\0\0\x01\0\0",
                              11)),
         "error: prematured EOF: directory entry 0 of 4 ends after 3 of its 16 bytes (at file "
         "offset 0x8) [directory-cut-short]\n"},
        {"first table larger than the file",
         tables_with([](std::vector<PcfTableBlob> &t) { t[0].declared_size = 100000; }),
         "error: failed to alloc. data block: directory entry 0 declares 100000 bytes, more than "
         "the file's 246 (properties table at offset 0x48, at 0x0 inside it) "
         "[table-not-allocated]\n"},
        {"last table larger than the file",
         tables_with([](std::vector<PcfTableBlob> &t) { t[3].declared_size = 100000; }),
         "warning: failed to alloc. data block: the table directory ends early: directory entry 3 "
         "declares 100000 bytes, more than the file's 246 (encodings table at offset 0xe4, at 0x0 "
         "inside it) [directory-ends-early]\n"
         "error: no Encoding Block: the 3 directory entries read hold no table of type 32 "
         "(encodings table) [missing-encodings]\n"},
        {"no properties table", tables_with([](std::vector<PcfTableBlob> &t) { t[0].type = 2; }),
         "error: no Property Block: the 4 directory entries read hold no table of type 1 "
         "(properties table) [missing-properties]\n"},
        {"properties kind", file_with([](PcfBreaks &b) { b.properties_kind = 0x100; }),
         "error: bad format in Props: the format word 0x0000010e gives layout kind 0x100; the "
         "table "
         "has only kind 0 (properties table at offset 0x48, at 0x0 inside it) "
         "[bad-properties-format]\n"},
        {"property name outside the string area",
         file_with([](PcfBreaks &b) { b.name_offsets[1] = 0x1f40; }),
         "error: bad size in Props: property 1's name offset 0x1f40 is outside the 36-byte string "
         "area (properties table at offset 0x48, at 0x11 inside it) [bad-properties-size]\n"},
        {"no metrics table", tables_with([](std::vector<PcfTableBlob> &t) { t[1].type = 2; }),
         "error: no Metrics Block: the 4 directory entries read hold no table of type 4 (metrics "
         "table) [missing-metrics]\n"},
        {"metrics kind", file_with([](PcfBreaks &b) { b.metrics_kind = 0x200; }),
         "error: bad metrics format: the format word 0x0000020e gives layout kind 0x200; the table "
         "has kind 0 or 0x100 (metrics table at offset 0x94, at 0x0 inside it) "
         "[bad-metrics-format]\n"},
        {"metrics count past the table", file_with([](PcfBreaks &b) { b.metrics_count = 95; }),
         "error: bad size in Metrics: the table holds 32 bytes, 95 entries of 12 bytes need 1148 "
         "(metrics table at offset 0x94, at 0x8 inside it) [bad-metrics-size]\n"},
        {"no bitmaps table", tables_with([](std::vector<PcfTableBlob> &t) { t[2].type = 2; }),
         "error: no Bitmap Block: the 4 directory entries read hold no table of type 8 (bitmaps "
         "table) [missing-bitmaps]\n"},
        {"bitmaps kind", file_with([](PcfBreaks &b) { b.bitmaps_kind = 0x100; }),
         "error: bad Bitmap Format: the format word 0x0000010e gives layout kind 0x100; the table "
         "has only kind 0 (bitmaps table at offset 0xb4, at 0x0 inside it) [bad-bitmaps-format]\n"},
        {"bitmaps count", file_with([](PcfBreaks &b) { b.bitmaps_count = 3; }),
         "error: unmatched Metrics/Glyph counts: the table has 3 glyphs, the metrics table 2 "
         "(bitmaps table at offset 0xb4, at 0x4 inside it) [glyph-count-mismatch]\n"},
        {"bitmap sizes past the table", file_with([](PcfBreaks &b) {
             // The four sizes belong to glyph pads 1, 2, 4 and 8. Setting them alike makes the
             // fault show whichever pad the format names. The bitmap data starts after 4 + 4 + 2 *
             // 4 + 4 * 4 = 32 bytes, so 100 bytes of data need 132, and the table holds 48.
             b.bitmap_sizes = std::array<uint32_t, 4>{100, 100, 100, 100};
         }),
         "error: bad size in Bitmaps: the table holds 48 bytes, 100 bytes of bitmap data need 132 "
         "(bitmaps table at offset 0xb4, at 0x20 inside it) [bad-bitmaps-size]\n"},
        {"no encodings table", tables_with([](std::vector<PcfTableBlob> &t) { t[3].type = 2; }),
         "error: no Encoding Block: the 4 directory entries read hold no table of type 32 "
         "(encodings table) [missing-encodings]\n"},
        {"encodings kind", file_with([](PcfBreaks &b) { b.encodings_kind = 0x100; }),
         "error: bad encoding format: the format word 0x0000010e gives layout kind 0x100; the "
         "table has only kind 0 (encodings table at offset 0xe4, at 0x0 inside it) "
         "[bad-encodings-format]\n"},
        {"encodings index past the table", tables_with([](std::vector<PcfTableBlob> &t) {
             // Byte 10 holds the last row, after the format word and the first column, last column
             // and first row. The columns stay 0x41 and 0x42, so 256 rows of 2 columns make 512
             // entries, and 14 + 512 * 2 = 1038 bytes.
             pcf_patch16(t[3], 10, 0xff); // last row 255: 256 rows of index entries
         }),
         "error: bad size in Encodings: the table holds 18 bytes, 512 index entries of 2 bytes "
         "need 1038 (encodings table at offset 0xe4, at 0xe inside it) [bad-encodings-size]\n"},
    };
    // A refusal is a finding about the font, so it goes to standard output with status 1, and
    // standard error stays empty. The whole output is compared, which also shows that no summary
    // follows a refusal.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ProgramRun run = check(c.bytes);
        EXPECT_EQ(run.out, expected_output(c.out));
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "");
    }
}

TEST(FontcheckBinary, EachWarningSaysWhatWasPassedOver) {
    // These files are damaged in a part that can be left out, so the font is still accepted. A
    // declared size decides between the two outcomes: 26 bytes for the 18 of the last table is cut
    // short and filled with zeros, while the 100000 of the refusal cases is more than the whole
    // file and ends the directory there.
    const Case cases[] = {
        // Left out by binprobe, refused by converters to BDF: the line says so.
        {"glyph number beyond the metrics", file_with([](PcfBreaks &b) { b.index_entries[1] = 7; }),
         "warning: encodings table: 1 code names a glyph past the glyphs of the metrics table "
         "(first: code 0x0042, glyph 7): binprobe leaves it out, and converters to BDF such as "
         "pcf2bdf "
         "refuse the whole file [encoding-past-glyphs]\n"},
        {"two glyph numbers beyond the metrics", file_with([](PcfBreaks &b) {
             // Both codes now name glyphs the metrics table lacks, as it has glyphs 0 and 1. The
             // message turns to the plural and shows the first in code order, 0x0041 with glyph 9,
             // not the one with the lowest glyph number.
             b.index_entries[0] = 9;
             b.index_entries[1] = 7;
         }),
         "warning: encodings table: 2 codes name glyphs past the glyphs of the metrics table "
         "(first: code 0x0041, glyph 9): binprobe leaves them out, and converters to BDF such as "
         "pcf2bdf "
         "refuse the whole file [encoding-past-glyphs]\n"},
        {"rows outside the bitmap data",
         file_with([](PcfBreaks &b) { b.glyph_offsets[1] = 0xfffffff0u; }),
         "warning: 1 glyph skipped: rows outside the bitmap data (first: code 0x0042, glyph 1) "
         "[glyph-skipped]\n"},
        {"a second table of a type",
         tables_with([](std::vector<PcfTableBlob> &t) { t.push_back(t[1]); }),
         "warning: second metrics table at offset 0x108 is ignored [second-table]\n"},
        {"the last table cut short", tables_with([](std::vector<PcfTableBlob> &t) {
             // Declares 8 bytes more than the table has. It must be the last table in the file,
             // since after an earlier one the missing bytes would be found in the table that
             // follows.
             t[3].declared_size = static_cast<uint32_t>(t[3].bytes.size()) + 8;
         }),
         "warning: encodings table at offset 0xe4 is cut short by the end of the file: 18 of 26 "
         "bytes; the rest reads as zero [table-cut-short]\n"},
    };
    // A warning leaves the status at 0 and the summary in place; the same file under --strict
    // gives 1. Without a line feed in the output, find gives npos, npos + 1 wraps to 0, and the
    // empty first line fails the comparison instead of throwing.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ProgramRun run = check(c.bytes);
        std::string out = run.out;
        std::string warning = expected_output(c.out);
        EXPECT_EQ(out.substr(0, out.find('\n') + 1), warning);
        EXPECT_NE(out.find("font.pcf: ok: PCF"), std::string::npos) << out;
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(check(c.bytes, {"--strict"}).status, 1);
    }
}

// The lines of a run that carry the rule.
std::string lines_with(const std::string &out, const std::string &rule) {
    // Lets a test look at one rule while other findings about the same font may come and go. The
    // brackets around the rule keep its words in a message from matching, and the lines keep their
    // line feeds, so the result compares directly with a literal, or with "" when the rule is
    // absent.
    std::string found;
    for (size_t start = 0; start < out.size();) {
        size_t end = out.find('\n', start);
        std::string line = out.substr(start, end - start + 1);
        if (line.find("[" + rule + "]") != std::string::npos)
            found += line;
        start = end + 1;
    }
    return found;
}

// The bitmaps table against the glyph pad its format names, in the small font
// (glyph pad 4; two glyphs of 2 rows of 1 byte: 4, 8, 16 and 32 bytes for the
// four pads), and in what bdftopcf -p8 writes.
TEST(FontcheckBinary, ABitmapTableOffItsPadIsToldWithTheReadersItMisleads) {
    // The ending shared by the cases in which the format names the wrong pad or a size is too
    // small. The bdftopcf -p8 case has its own ending, because there binprobe is among the readers
    // that go wrong.
    const char *const misread =
        ": other PCF readers draw the glyphs cut and shifted, or refuse the file [bitmap-pad]\n";
    std::string p8 = file_text(std::string(SOURCE_DIR) + "/tests/fixtures/pcf/broken-p8-u1-Mm.pcf");
    const struct {
        const char *what;
        Bytes bytes;
        std::string line; // the bitmap-pad line behind "font.pcf: warning: bitmaps table: "
    } cases[] = {
        {"offsets of pad 4 in a table that names pad 1",
         tables_with([](std::vector<PcfTableBlob> &t) {
             // Changes the name of the pad and leaves the data as it is. The format word is stored
             // least significant byte first, so byte 0 holds the pad bits, and 0x0e becomes 0x0c.
             // The second glyph still starts at offset 8, two rows of 4 bytes, where pad 1 would
             // put it at 2, and from this fontcheck can tell the pad in use.
             PcfLayout pad1;
             pad1.glyph_pad = 1;
             t[2].bytes[0] = static_cast<unsigned char>(pcf_layout_format(pad1, 0));
         }),
         "the glyph offsets are those of rows padded to 4 bytes, but the format names glyph pad "
         "1" +
             std::string(misread)},
        {"the size of the pad in use", file_with([](PcfBreaks &b) {
             // The third size is the one for pad 4, which the format names. Four rows of 4 bytes
             // take 16, so a reader that trusts 12 would lose the last row.
             b.bitmap_sizes = std::array<uint32_t, 4>{4, 8, 12, 32};
         }),
         "the data size given for glyph pad 4 is 12 bytes, but the glyphs padded to 4 take 16 "
         "(the pad the format names)" +
             std::string(misread)},
        {"the size of another pad", file_with([](PcfBreaks &b) {
             // The size for pad 4 is right here and the one for pad 2 is a byte short of 4 * 2 =
             // 8. It is still told, but without the remark that the format names this pad.
             b.bitmap_sizes = std::array<uint32_t, 4>{4, 7, 16, 32};
         }),
         "the data size given for glyph pad 2 is 7 bytes, but the glyphs padded to 2 take 8" +
             std::string(misread)},
        {"bdftopcf -p8", Bytes(p8.begin(), p8.end()),
         "the rows read as padded to 8 bytes, but the format names glyph pad 1 (all 46 bytes the "
         "wider pad adds are zero): binprobe and other PCF readers draw the glyphs cut and "
         "shifted, "
         "and some refuse the file [bitmap-pad]\n"},
        // A larger size leaves bytes no glyph uses, and cuts no glyph.
        {"larger sizes", file_with([](PcfBreaks &b) {
             b.bitmap_sizes = std::array<uint32_t, 4>{5, 9, 16, 33};
         }),
         ""},
        // Glyphs that share a bitmap fit no layout of consecutive glyphs: nothing to tell.
        {"a shared bitmap", file_with([](PcfBreaks &b) { b.glyph_offsets[1] = 0; }), ""},
    };
    // An empty line in a case means that no bitmap-pad line may appear. Other rules are filtered
    // out, and the status must be 0 in both kinds of case, since a pad that misleads other readers
    // does not refuse the font here.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ProgramRun run = check(c.bytes, {"-q"});
        EXPECT_EQ(lines_with(run.out, "bitmap-pad"),
                  c.line.empty() ? "" : "font.pcf: warning: bitmaps table: " + c.line)
            << run.out;
        EXPECT_EQ(run.status, 0);
    }
}

// Every layout bdftopcf writes soundly fits its pad, however its bytes and
// bits are ordered and its scan units swapped.
TEST(FontcheckBinary, SoundLayoutsFitTheirPad) {
    for (int pad : {1, 2, 4})
        for (int unit : {1, 2, 4})
            for (const char *order : {"Mm", "Ml", "Lm", "Ll"}) {
                // A scan unit wider than the pad would reach across the end of a row, so there is
                // no such fixture. Six pairs of pad and unit remain, which with four orders makes
                // 24 files.
                if (unit > pad)
                    continue;
                std::string name = "probe-p" + std::to_string(pad) + "-u" + std::to_string(unit) +
                                   "-" + order + ".pcf";
                SCOPED_TRACE(name);
                std::string font =
                    file_text(std::string(SOURCE_DIR) + "/tests/fixtures/pcf/" + name);
                ProgramRun run = check(Bytes(font.begin(), font.end()), {"-q"});
                EXPECT_EQ(lines_with(run.out, "bitmap-pad"), "");
                EXPECT_EQ(run.status, 0);
            }
}

// An accelerators table with ink bounds, most significant byte first: the
// flags (none set: the widths differ), ascent 2, descent 1, no overlap, then
// minbounds, maxbounds, ink minbounds and ink maxbounds.
PcfTableBlob accelerators(const std::vector<std::array<int16_t, 5>> &bounds) {
    // Builds the table by hand, in the order of its fields: 4 bytes of format, 8 of flags, 12 for
    // the three numbers and 12 for each set of bounds, 72 bytes with four sets. The kind 0x100 in
    // the format says that the ink bounds follow the plain ones; with two sets alone the format
    // would promise more than the table holds.
    PcfTableBlob table;
    table.type = 2;
    uint32_t format = pcf_layout_format(PcfLayout{}, 0x100);
    Bytes &b = table.bytes;
    // The format word is stored least significant byte first in a PCF file, whatever byte order it
    // names for the rest of the table. The numbers after it are therefore written by a loop that
    // runs the other way.
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<unsigned char>(format >> (8 * i)));
    b.resize(b.size() + 8, 0);
    for (uint32_t value : {2u, 1u, 0u})
        for (int i = 3; i >= 0; --i)
            b.push_back(static_cast<unsigned char>(value >> (8 * i)));
    for (const auto &metrics : bounds) {
        for (int16_t value : metrics) {
            // The value goes through uint16_t so that a negative bearing is split as its 16-bit
            // pattern: -1 gives 0xff and 0xff.
            b.push_back(static_cast<unsigned char>(static_cast<uint16_t>(value) >> 8));
            b.push_back(static_cast<unsigned char>(value));
        }
        b.resize(b.size() + 2, 0); // attributes
    }
    return table;
}

// A glyph without ink counts in the ink bounds, as bdftopcf counts it: its
// ink metrics hold its width and nothing else, and every installed font with
// an ink metrics table counts such glyphs so. Passing over them would warn of
// all those fonts.
TEST(FontcheckBinary, AGlyphWithoutInkCountsInTheInkBounds) {
    // The third glyph has two blank rows and a right bearing of 4, which sets the plain bounds. In
    // the ink font the same glyph has zeros but for its width of 4, so the two metrics tables
    // differ in this glyph alone.
    TestFont font = small_font();
    font.glyphs.push_back(make_glyph(0x43, 0, 4, 4, 2, 0, {"----", "----"}));
    TestFont ink = font;
    ink.glyphs[2] = make_glyph(0x43, 0, 0, 4, 0, 0, {});
    // Left and right bearing, width, ascent and descent.
    const std::array<int16_t, 5> min = {0, 2, 3, 1, 0}, max = {0, 4, 4, 2, 1};
    // The largest right bearing with ink is 3, from the first glyph; the blank glyph's 4 counts in
    // the plain bounds only.
    const std::array<int16_t, 5> ink_max = {0, 3, 4, 2, 1};
    // Counting the blank glyph, the smallest ink right bearing is min(3, 2, 0) = 0 and the
    // smallest ascent min(2, 1, 0) = 0. Passing over it gives 2 and 1. Left bearing, width and
    // descent come out as 0, 3 and 0 either way, so the warning names just the two that differ.
    const struct {
        const char *what;
        std::array<int16_t, 5> ink_min;
        const char *line;
    } cases[] = {
        {"counted", {0, 0, 3, 0, 0}, ""},
        {"passed over",
         {0, 2, 3, 1, 0},
         "font.pcf: warning: accelerators table: ink minbounds: right bearing 2 (the glyphs: 0), "
         "ascent 1 (the glyphs: 0) [accelerator-bounds]\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<PcfTableBlob> tables = pcf_tables(font, PcfLayout{});
        // Takes the metrics table of the ink font, index 1, and gives it type 16, the ink metrics.
        // It has the same form as the plain table, so the type is what tells a reader which one it
        // is.
        PcfTableBlob ink_metrics = pcf_tables(ink, PcfLayout{})[1];
        ink_metrics.type = 16;
        tables.push_back(ink_metrics);
        tables.push_back(accelerators({min, max, c.ink_min, ink_max}));
        ProgramRun run = check(pcf_file(tables), {"-q"});
        EXPECT_EQ(run.out, c.line);
    }
}

// A cell font whose glyphs fill one cell or two is a dual-width font, not a
// fault, whichever width comes first; a width that fills no whole number of
// cells is told, and SPACING "M" is one width.
TEST(FontcheckBinary, DualWidthCellFontsAreLetBe) {
    // The cell is the smaller width, not the first one: with 16, 8, 16 the cell is 8 and the font
    // passes. With 8 and 12 the second glyph fills one and a half cells and is told. Under "M" a
    // width of 16 beside 8 is told although it is two cells.
    const struct {
        const char *spacing;
        std::vector<int> widths;
        const char *line;
    } cases[] = {
        {"C", {8, 16, 8}, ""},
        {"C", {16, 8, 16}, ""},
        {"C",
         {8, 12},
         "font.pcf: warning: SPACING \"C\", but the glyph of code 0x0042 is 12 wide, not a whole "
         "number of cells of 8 (that of 0x0041) [spacing-width]\n"},
        {"M",
         {8, 16},
         "font.pcf: warning: SPACING \"M\", but the glyph of code 0x0042 is 16 wide, that of "
         "0x0041 8 [spacing-width]\n"},
    };
    for (const auto &c : cases) {
        // The label shows the second width, so a case needs at least two widths.
        SCOPED_TRACE(std::string(c.spacing) + " " + std::to_string(c.widths[1]));
        TestFont font = small_font();
        font.properties.push_back(string_property("SPACING", c.spacing));
        // The glyphs of the small font have widths 4 and 3, which would be told themselves under
        // SPACING "C". They are replaced by glyphs with the same picture and codes from 0x41 up,
        // so that the widths of the case are what is judged.
        font.glyphs.clear();
        for (size_t i = 0; i < c.widths.size(); ++i)
            font.glyphs.push_back(
                make_glyph(0x41 + static_cast<int>(i), 0, 2, c.widths[i], 2, 0, {"#-", "-#"}));
        ProgramRun run = check(pcf_font_file(font, PcfLayout{}, PcfBreaks{}), {"-q"});
        EXPECT_EQ(run.out, c.line);
    }
}

// A column above 255 has no 16-bit code, so the glyph is named by its place.
TEST(FontcheckBinary, AGlyphBeyondColumn255IsNamedByRowAndColumn) {
    std::string fixture =
        file_text(std::string(SOURCE_DIR) + "/tests/fixtures/regression/last-column-1ff.pcf");
    // Written as a 16-bit code, row 0 and column 321 would give 0x0141, which is also row 1 and
    // column 65. The message therefore gives row, column and glyph number apart.
    ProgramRun run = check(Bytes(fixture.begin(), fixture.end()));
    EXPECT_EQ(run.out.substr(0, run.out.find('\n') + 1),
              "font.pcf: warning: 1 glyph skipped: position above row or column 255 (first: row "
              "0, column 321, glyph 0) [glyph-skipped]\n");
    EXPECT_EQ(run.status, 0);
}

TEST(FontcheckBinary, AnAcceptedFontGetsOneSummaryLine) {
    // Differs from the default layout in everything but the bit order, so the two summaries
    // together show both wordings of byte order, pad, scan unit and metrics. The plain run below
    // pins what PcfLayout gives by default, on which the offsets in the other tests rest.
    PcfLayout layout;
    layout.msb_byte_first = false;
    layout.msb_bit_first = true;
    layout.glyph_pad = 2;
    layout.scan_unit = 2;
    layout.compressed_metrics = true;
    ProgramRun run = check(pcf_font_file(small_font(), layout));
    EXPECT_EQ(run.out,
              "font.pcf: ok: PCF, LSB byte first, MSB bit first, glyph pad 2, scan unit 2, "
              "compressed metrics, 2 glyphs, 4 tables\n");
    EXPECT_EQ(run.status, 0);
    ProgramRun plain = check(pcf_font_file(small_font()));
    EXPECT_EQ(plain.out, "font.pcf: ok: PCF, MSB byte first, MSB bit first, glyph pad 4, scan unit "
                         "1, full metrics, 2 glyphs, 4 tables\n");
}

} // namespace
