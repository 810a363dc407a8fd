// Builds PCF files for tests and benchmarks from a list of glyphs and
// properties, in any byte order, bit order, glyph pad and scan unit, with
// default or compressed metrics, and with knobs that break single fields.
//
// Files are laid out the way common writers lay them out: each table starts on
// a 4-byte boundary, and the bytes of each bitmap scan unit are stored in the
// byte order that matches the bit order.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

using Bytes = std::vector<unsigned char>;

struct TestGlyph {
    int code; // row << 8 | column; -1 for a glyph that no code maps to
    int16_t left_bearing;
    int16_t right_bearing;
    int16_t width;
    int16_t ascent;
    int16_t descent;
    uint16_t attributes;
    Bytes bitmap; // the model's layout: rows of (right - left + 7) / 8 bytes, MSB leftmost
};

// A glyph drawn as rows of '#' (ink) and '-'; each row is right - left pixels.
TestGlyph make_glyph(int code, int left, int right, int width, int ascent, int descent,
                     const std::vector<std::string> &picture, uint16_t attributes = 0);

struct TestProperty {
    std::string name;
    unsigned char flag; // 0: integer property; any other value: string property
    std::string string_value;
    int32_t int_value;
};

TestProperty string_property(const std::string &name, const std::string &value);
TestProperty int_property(const std::string &name, int32_t value);

struct TestFont {
    std::vector<TestProperty> properties;
    // In glyph-number order. Index entries are 16 bits and 0xFFFF stands for
    // "no glyph", so glyph number 65535 cannot be encoded; compressed metrics
    // count at most 65535 glyphs.
    std::vector<TestGlyph> glyphs;
    // The encodings range; each one left unset is the smallest that holds
    // every code.
    std::optional<uint16_t> first_col, last_col, first_row, last_row;
};

struct PcfLayout {
    bool msb_byte_first = true;
    bool msb_bit_first = true;
    int glyph_pad = 4; // 1, 2, 4 or 8
    int scan_unit = 1; // 1, 2 or 4 (8 is written like 1)
    bool compressed_metrics = false;
};

// Values written in place of the ones the font implies. Indexes count glyphs,
// properties or index entries from 0.
struct PcfBreaks {
    std::optional<uint32_t> properties_kind, metrics_kind, bitmaps_kind, encodings_kind;
    std::optional<uint32_t> properties_count;
    std::optional<uint32_t> strings_size;
    std::map<size_t, uint32_t> name_offsets;
    std::map<size_t, uint32_t> value_offsets;
    std::optional<uint32_t> metrics_count;
    std::optional<uint32_t> bitmaps_count;
    std::map<size_t, uint32_t> glyph_offsets;
    std::optional<std::array<uint32_t, 4>> bitmap_sizes;
    std::map<size_t, uint16_t> index_entries;
};

struct PcfTableBlob {
    uint32_t type;
    Bytes bytes; // the table's data, format word first
    // Directory values written in place of the true size and offset.
    std::optional<uint32_t> declared_size, declared_offset;
};

// The properties, metrics, bitmaps and encodings tables, in that order.
std::vector<PcfTableBlob> pcf_tables(const TestFont &font, const PcfLayout &layout,
                                     const PcfBreaks &breaks = {});

// A table of a type the readers never look at, e.g. accelerators (2).
PcfTableBlob pcf_other_table(uint32_t type, size_t size);

struct PcfFileOptions {
    std::optional<uint32_t> magic;
    std::optional<uint32_t> table_count;
};

// Header, directory and tables, each table at a 4-byte aligned offset.
Bytes pcf_file(const std::vector<PcfTableBlob> &tables, const PcfFileOptions &options = {});

// Where pcf_file places the data of table i.
uint32_t pcf_file_offset(const std::vector<PcfTableBlob> &tables, size_t i);

inline Bytes pcf_font_file(const TestFont &font, const PcfLayout &layout = {},
                           const PcfBreaks &breaks = {}) {
    return pcf_file(pcf_tables(font, layout, breaks));
}

// Overwrite a value of a built table in the table's own byte order.
void pcf_patch16(PcfTableBlob &table, size_t at, uint16_t value);
void pcf_patch32(PcfTableBlob &table, size_t at, uint32_t value);

// Format word of a layout and table kind.
uint32_t pcf_layout_format(const PcfLayout &layout, uint32_t kind);
