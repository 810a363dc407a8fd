// Writes the regression fixtures made by program: small files that hold the
// damage known to have hurt font readers, one kind of damage each.
// Usage: make_regression_fixtures OUTPUT_DIR
//
// The fixtures are committed beside their expected output; a test runs this
// program again and checks that the committed files are still what it makes.
#include <cstdio>
#include <string>
#include <vector>

#include "minimal_bdf.h"
#include "pcf_writer.h"

namespace {

struct Fixture {
    std::string name;
    Bytes bytes;
};

Bytes text_bytes(const std::string &text) {
    return Bytes(text.begin(), text.end());
}

// A font of three glyphs in row 0, columns 0x41 to 0x43, most significant
// byte and bit first, rows padded to 4 bytes.
TestFont small_font() {
    TestFont font;
    font.properties = {string_property("FONT", "Reg"), int_property("FONT_ASCENT", 2),
                       int_property("FONT_DESCENT", 1)};
    font.glyphs = {
        make_glyph(0x41, 0, 3, 4, 2, 0, {"#-#", "-#-"}),
        make_glyph(0x42, 0, 2, 3, 1, 1, {"##", "-#"}),
        make_glyph(0x43, 1, 4, 5, 2, 1, {"###", "#--", "###"}),
    };
    return font;
}

Bytes small_font_with(const PcfBreaks &breaks) {
    return pcf_font_file(small_font(), PcfLayout{}, breaks);
}

// A directory that claims 4 billion tables, each of 4 GiB, in a 100-byte file.
Bytes huge_table_count() {
    Bytes file = {0x01, 0x66, 0x63, 0x70, 0xFF, 0xFF, 0xFF, 0xFF};
    while (file.size() < 100) {
        // Type 2 (accelerators, never read), format 0, size 0xFFFFFFFF, offset 0.
        for (unsigned char byte : {2, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0})
            file.push_back(byte);
    }
    file.resize(100);
    return file;
}

// The encodings table placed at 0xFFFFFFF0: its offset plus its size wraps
// around 32 bits.
Bytes offset_wraps() {
    std::vector<PcfTableBlob> tables = pcf_tables(small_font(), PcfLayout{});
    tables[3].declared_offset = 0xFFFFFFF0u;
    return pcf_file(tables);
}

// The last table declared 16 bytes longer than what the file has left: the
// bytes past the end read as zeros, and the encodings reader never looks there.
Bytes table_past_end() {
    std::vector<PcfTableBlob> tables = pcf_tables(small_font(), PcfLayout{});
    tables[3].declared_size = static_cast<uint32_t>(tables[3].bytes.size() + 16);
    return pcf_file(tables);
}

// Every table declared to reach the end of the file, so that each one holds
// the bytes of those behind it.
Bytes overlapping_tables() {
    std::vector<PcfTableBlob> tables = pcf_tables(small_font(), PcfLayout{});
    size_t end = pcf_file(tables).size();
    size_t offset = 8 + 16 * tables.size();
    for (PcfTableBlob &table : tables) {
        offset = (offset + 3) / 4 * 4;
        table.declared_size = static_cast<uint32_t>(end - offset);
        offset += table.bytes.size();
    }
    return pcf_file(tables);
}

// The string area's size in the properties table of small_font.
uint32_t small_font_strings_size() {
    return static_cast<uint32_t>(std::string("FONT").size() + 1 + std::string("Reg").size() + 1 +
                                 std::string("FONT_ASCENT").size() + 1 +
                                 std::string("FONT_DESCENT").size() + 1);
}

Bytes name_offset_at_area_end() {
    PcfBreaks breaks;
    breaks.name_offsets[1] = small_font_strings_size();
    return small_font_with(breaks);
}

Bytes value_offset_at_area_end() {
    PcfBreaks breaks;
    breaks.value_offsets[0] = small_font_strings_size();
    return small_font_with(breaks);
}

// The last name, FONT_DESCENT, without its zero: the area and the table end
// right behind its last letter.
Bytes strings_unterminated() {
    PcfBreaks breaks;
    breaks.strings_size = small_font_strings_size() - 1;
    std::vector<PcfTableBlob> tables = pcf_tables(small_font(), PcfLayout{}, breaks);
    tables[0].bytes.pop_back();
    return pcf_file(tables);
}

Bytes property_count_7fffffff() {
    PcfBreaks breaks;
    breaks.properties_count = 0x7FFFFFFFu;
    return small_font_with(breaks);
}

Bytes with_range(uint16_t first_col, uint16_t last_col, const PcfBreaks &breaks = {}) {
    TestFont font = small_font();
    font.first_col = first_col;
    font.last_col = last_col;
    return pcf_font_file(font, PcfLayout{}, breaks);
}

// Columns 0x41 to 0x1FF: entry 0xBE (column 0xFF) maps glyph 1 and entry
// 0x100 (column 0x141) glyph 0.
Bytes last_column_1ff() {
    PcfBreaks breaks;
    breaks.index_entries[0xBE] = 1;
    breaks.index_entries[0x100] = 0;
    return with_range(0x41, 0x1FF, breaks);
}

Bytes index_equals_metrics_count() {
    PcfBreaks breaks;
    breaks.index_entries[1] = 3;
    return small_font_with(breaks);
}

Bytes glyph_offset_ffffffff() {
    PcfBreaks breaks;
    breaks.glyph_offsets[1] = 0xFFFFFFFFu;
    return small_font_with(breaks);
}

// Glyph 2's rows start at byte 16 of the bitmap data, 4 bytes apart; its last
// row's one byte is byte 24, just behind the 24 bytes declared for pad 4.
Bytes last_glyph_overruns_data() {
    PcfBreaks breaks;
    breaks.bitmap_sizes = std::array<uint32_t, 4>{7, 14, 24, 56};
    return small_font_with(breaks);
}

// Glyph 1 is 3 pixels narrower than nothing, glyph 2 9 pixels.
Bytes right_below_left() {
    TestFont font = small_font();
    font.glyphs[1] = make_glyph(0x42, 5, 2, 3, 1, 1, {});
    font.glyphs[2] = make_glyph(0x43, 10, 1, 5, 2, 1, {});
    return pcf_font_file(font);
}

// Glyph 0 one row high at the far ends of 16 bits; glyph 1 of height -1.
Bytes metrics_extremes() {
    TestFont font = small_font();
    font.glyphs = {
        make_glyph(0x41, -32768, -32760, -32768, 32767, -32766, {"#------#"}, 0xFFFF),
        make_glyph(0x42, 32760, 32767, 32767, -32768, 32767, {}),
    };
    return pcf_font_file(font);
}

// text with the first "line\n" in it replaced by replacement, which holds
// whole lines with their line feeds.
std::string with_line(std::string text, const std::string &line, const std::string &replacement) {
    size_t at = text.find(line + "\n");
    return text.replace(at, line.size() + 1, replacement);
}

// The BDF fixtures start from the tests' minimal font, named Reg like the PCF
// one, and change one line.
const std::string small_bdf = with_line(minimal_bdf, "FONT Minimal", "FONT Reg\n");

std::string bdf_with(const std::string &line, const std::string &replacement) {
    return with_line(small_bdf, line, replacement);
}

// One section without a code holding a line of a megabyte, then glyph A.
Bytes megabyte_line() {
    std::string big = "STARTCHAR big\nENCODING -1\n" + std::string(1 << 20, 'F') + "\nENDCHAR\n";
    return text_bytes(bdf_with("CHARS 1", "CHARS 2\n" + big));
}

// 4000 rows of 8192 bytes, each given by a two-digit line: 32 MiB from 12 kB.
Bytes wide_rows() {
    std::string rows;
    for (int i = 0; i < 4000; ++i)
        rows += "01\n";
    std::string text = bdf_with("BBX 5 2 0 0", "BBX 65535 4000 -32768 0\n");
    return text_bytes(text.replace(text.find("F8\n88\n"), 6, rows));
}

std::vector<Fixture> fixtures() {
    return {
        {"table-count-ffffffff.pcf", huge_table_count()},
        {"offset-wraps.pcf", offset_wraps()},
        {"table-past-end.pcf", table_past_end()},
        {"overlapping-tables.pcf", overlapping_tables()},
        {"name-offset-at-area-end.pcf", name_offset_at_area_end()},
        {"value-offset-at-area-end.pcf", value_offset_at_area_end()},
        {"strings-unterminated.pcf", strings_unterminated()},
        {"property-count-7fffffff.pcf", property_count_7fffffff()},
        {"first-column-above-last.pcf", with_range(0x43, 0x41)},
        {"last-column-1ff.pcf", last_column_1ff()},
        {"index-equals-metrics-count.pcf", index_equals_metrics_count()},
        {"glyph-offset-ffffffff.pcf", glyph_offset_ffffffff()},
        {"last-glyph-overruns-data.pcf", last_glyph_overruns_data()},
        {"right-below-left.pcf", right_below_left()},
        {"metrics-extremes.pcf", metrics_extremes()},
        {"chars-4294967295.bdf", text_bytes(bdf_with("CHARS 1", "CHARS 4294967295\n"))},
        {"bbx-2147483647.bdf", text_bytes(bdf_with("BBX 5 2 0 0", "BBX 2147483647 1 0 0\n"))},
        {"bbx-65536.bdf", text_bytes(bdf_with("BBX 5 2 0 0", "BBX 65536 65536 0 0\n"))},
        {"encoding-huge.bdf",
         text_bytes(bdf_with("ENCODING 65", "ENCODING 99999999999999999999\n"))},
        {"glyph-name-10000.bdf",
         text_bytes(bdf_with("STARTCHAR A", "STARTCHAR " + std::string(10000, 'A') + "\n"))},
        {"glyph-name-400.bdf",
         text_bytes(bdf_with("STARTCHAR A", "STARTCHAR " + std::string(400, 'A') + "\n"))},
        {"line-1mb.bdf", megabyte_line()},
        {"cut-in-bitmap.bdf", text_bytes(small_bdf.substr(0, small_bdf.find("88\n")))},
        {"wide-rows.bdf", wide_rows()},
    };
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_regression_fixtures OUTPUT_DIR\n");
        return 2;
    }
    for (const Fixture &fixture : fixtures()) {
        std::string path = std::string(argv[1]) + "/" + fixture.name;
        FILE *file = std::fopen(path.c_str(), "wb");
        if (file == nullptr ||
            std::fwrite(fixture.bytes.data(), 1, fixture.bytes.size(), file) !=
                fixture.bytes.size() ||
            std::fclose(file) != 0) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
        std::printf("%s\n", fixture.name.c_str());
    }
    return 0;
}
