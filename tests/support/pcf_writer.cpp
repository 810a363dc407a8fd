/*
 * Builds PCF font files in memory from a described font. pcf_tables turns the font into four
 * tables, each beginning with its own format word, and pcf_file puts a directory in front of them
 * and aligns them. Counts, offsets and sizes are worked out from the font, and a value set in
 * PcfBreaks, in a table's declared fields or in PcfFileOptions replaces just the field it stands
 * for, so a file can be wrong in one chosen place. The patch functions change bytes of a finished
 * table, so they must run before pcf_file copies it.
 */
#include "pcf_writer.h"

#include <algorithm>

namespace {

// Written low byte first, the magic gives the bytes 01 66 63 70, a 1 followed by "fcp".
const uint32_t magic = 0x70636601u;
const uint32_t properties_type = 1, metrics_type = 4, bitmaps_type = 8, encodings_type = 32;
const uint32_t compressed_kind = 0x100;

// Appends values in one byte order.
class Writer {
  public:
    explicit Writer(bool msb_first) : msb_first_(msb_first) {}
    void u8(unsigned value) {
        bytes.push_back(static_cast<unsigned char>(value));
    }
    void u16(uint32_t value) {
        put(value, 2);
    }
    void u32(uint32_t value) {
        put(value, 4);
    }
    // Counts from the start of bytes, format word included, and adds nothing when the length
    // already fits.
    void pad_to(size_t multiple) {
        while (bytes.size() % multiple != 0)
            bytes.push_back(0);
    }
    Bytes bytes;

  private:
    void put(uint32_t value, int size) {
        for (int i = 0; i < size; ++i) {
            // For 0x1234 in two bytes the shifts are 8 then 0 with the high byte first (12 34),
            // and 0 then 8 otherwise (34 12).
            int shift = 8 * (msb_first_ ? size - 1 - i : i);
            bytes.push_back(static_cast<unsigned char>(value >> shift));
        }
    }
    bool msb_first_;
};

// Bytes that hold one row before padding: 5 pixels need 1, 9 need 2. A box without width, or with
// its bearings reversed, needs 0.
int row_bytes(const TestGlyph &glyph) {
    int bytes = (glyph.right_bearing - glyph.left_bearing + 7) / 8;
    return bytes > 0 ? bytes : 0;
}

int height(const TestGlyph &glyph) {
    int rows = glyph.ascent + glyph.descent;
    return rows > 0 ? rows : 0;
}

// 5 rounded up to a multiple of 4 is 8, and 8 stays 8. multiple must not be zero.
size_t round_up(size_t value, size_t multiple) {
    return (value + multiple - 1) / multiple * multiple;
}

// The power of two that the format word stores: 1, 2, 4 and 8 give 0, 1, 2 and 3. A value in
// between counts as the lower one, so 3 gives 1.
int pad_bits(int glyph_pad) {
    return glyph_pad >= 8 ? 3 : glyph_pad >= 4 ? 2 : glyph_pad >= 2 ? 1 : 0;
}

// The format word is always written least significant byte first.
Writer table_writer(const PcfLayout &layout, uint32_t kind) {
    // Two writers are needed because what follows the format word is in the layout's byte order;
    // the word's bytes are moved over as they are.
    Writer writer(layout.msb_byte_first);
    Writer format_word(false);
    format_word.u32(pcf_layout_format(layout, kind));
    writer.bytes = format_word.bytes;
    return writer;
}

// Offsets count from the start of the string block, where names and string values stand in turn,
// each ended by a zero byte. FONT with the value ab has its name at 0 and its value at 5, and the
// next name starts at 8.
PcfTableBlob properties_table(const TestFont &font, const PcfLayout &layout,
                              const PcfBreaks &breaks) {
    std::string strings;
    std::vector<uint32_t> name_at, value_at;
    for (const TestProperty &property : font.properties) {
        name_at.push_back(static_cast<uint32_t>(strings.size()));
        strings += property.name;
        strings += '\0';
        value_at.push_back(static_cast<uint32_t>(strings.size()));
        if (property.flag != 0) {
            strings += property.string_value;
            strings += '\0';
        }
    }
    Writer w = table_writer(layout, breaks.properties_kind.value_or(0));
    w.u32(breaks.properties_count.value_or(static_cast<uint32_t>(font.properties.size())));
    for (size_t i = 0; i < font.properties.size(); ++i) {
        const TestProperty &property = font.properties[i];
        auto name = breaks.name_offsets.find(i);
        w.u32(name != breaks.name_offsets.end() ? name->second : name_at[i]);
        w.u8(property.flag);
        auto value = breaks.value_offsets.find(i);
        // A broken value replaces an integer property's number as well as a string's offset.
        if (value != breaks.value_offsets.end())
            w.u32(value->second);
        else
            w.u32(property.flag != 0 ? value_at[i] : static_cast<uint32_t>(property.int_value));
    }
    // Each record takes 9 bytes, so the string size needs padding before it: two properties end at
    // 4 + 4 + 18 = 26 and get 2 bytes.
    w.pad_to(4);
    w.u32(breaks.strings_size.value_or(static_cast<uint32_t>(strings.size())));
    w.bytes.insert(w.bytes.end(), strings.begin(), strings.end());
    return {properties_type, w.bytes, {}, {}};
}

PcfTableBlob metrics_table(const TestFont &font, const PcfLayout &layout, const PcfBreaks &breaks) {
    // metrics_kind changes only the format word. The count and the records still follow
    // layout.compressed_metrics, so the two can be made to disagree.
    uint32_t kind = layout.compressed_metrics ? compressed_kind : 0;
    Writer w = table_writer(layout, breaks.metrics_kind.value_or(kind));
    uint32_t count = breaks.metrics_count.value_or(static_cast<uint32_t>(font.glyphs.size()));
    if (layout.compressed_metrics)
        w.u16(count);
    else
        w.u32(count);
    for (const TestGlyph &g : font.glyphs) {
        if (layout.compressed_metrics) {
            // Compressed metrics are bytes with 128 added: -2 is stored as 126. Only -128 to 127
            // fits, other values wrap, and the attributes are not stored.
            for (int value : {g.left_bearing, g.right_bearing, g.width, g.ascent, g.descent})
                w.u8(static_cast<unsigned>(value + 128) & 0xFFu);
        } else {
            for (int value : {g.left_bearing, g.right_bearing, g.width, g.ascent, g.descent})
                w.u16(static_cast<uint16_t>(value));
            w.u16(g.attributes);
        }
    }
    return {metrics_type, w.bytes, {}, {}};
}

// Mirrors each byte, so F8 becomes 1F.
void reverse_bits(Bytes &data) {
    for (unsigned char &byte : data) {
        unsigned char reversed = 0;
        for (int bit = 0; bit < 8; ++bit)
            reversed |= static_cast<unsigned char>(((byte >> bit) & 1) << (7 - bit));
        byte = reversed;
    }
}

// Bitmap data in the model's order (rows padded) turned into the file's order.
void store_in_file_order(Bytes &data, const PcfLayout &layout) {
    if (!layout.msb_bit_first)
        reverse_bits(data);
    size_t unit = static_cast<size_t>(layout.scan_unit);
    // Bytes change places within a scan unit only when byte order and bit order differ, and a unit
    // of one byte has nothing to swap. With units of 2, the bytes A B C D become B A D C.
    if (layout.msb_byte_first == layout.msb_bit_first || (unit != 2 && unit != 4))
        return;
    for (size_t at = 0; at + unit <= data.size(); at += unit)
        std::reverse(data.begin() + static_cast<long>(at),
                     data.begin() + static_cast<long>(at + unit));
}

PcfTableBlob bitmaps_table(const TestFont &font, const PcfLayout &layout, const PcfBreaks &breaks) {
    size_t pad = static_cast<size_t>(layout.glyph_pad);
    Bytes data;
    std::vector<uint32_t> offsets;
    // The data size under each of the four possible row paddings, whichever one the layout uses. A
    // glyph 5 pixels wide and 2 rows high adds 2, 4, 8 and 16.
    std::array<uint32_t, 4> sizes{};
    for (const TestGlyph &g : font.glyphs) {
        offsets.push_back(static_cast<uint32_t>(data.size()));
        size_t bytes = static_cast<size_t>(row_bytes(g));
        for (int y = 0; y < height(g); ++y) {
            size_t from = bytes * static_cast<size_t>(y);
            // Padding is zero, and so are bytes that the glyph's bitmap is too short to supply;
            // the rows still fill the space that the offsets and sizes count on.
            for (size_t x = 0; x < round_up(bytes, pad); ++x)
                data.push_back(x < bytes && from + x < g.bitmap.size() ? g.bitmap[from + x] : 0);
        }
        for (int i = 0; i < 4; ++i)
            sizes[i] += static_cast<uint32_t>(height(g) * round_up(bytes, size_t(1) << i));
    }
    store_in_file_order(data, layout);

    Writer w = table_writer(layout, breaks.bitmaps_kind.value_or(0));
    w.u32(breaks.bitmaps_count.value_or(static_cast<uint32_t>(font.glyphs.size())));
    for (size_t i = 0; i < offsets.size(); ++i) {
        auto broken = breaks.glyph_offsets.find(i);
        w.u32(broken != breaks.glyph_offsets.end() ? broken->second : offsets[i]);
    }
    for (uint32_t size : breaks.bitmap_sizes.value_or(sizes))
        w.u32(size);
    w.bytes.insert(w.bytes.end(), data.begin(), data.end());
    return {bitmaps_type, w.bytes, {}, {}};
}

PcfTableBlob encodings_table(const TestFont &font, const PcfLayout &layout,
                             const PcfBreaks &breaks) {
    // The ranges start reversed so that the first encoded glyph sets both ends. When no glyph has
    // a code and the font sets no range, they stay reversed and the index is empty.
    int first_col = 255, last_col = 0, first_row = 255, last_row = 0;
    for (const TestGlyph &g : font.glyphs) {
        if (g.code < 0)
            continue;
        first_col = std::min(first_col, g.code & 0xFF);
        last_col = std::max(last_col, g.code & 0xFF);
        first_row = std::min(first_row, g.code >> 8);
        last_row = std::max(last_row, g.code >> 8);
    }
    // A range set in the font wins over the one found. It can be wider, which adds empty entries,
    // or narrower, which leaves glyphs out of the index.
    first_col = font.first_col.value_or(static_cast<uint16_t>(first_col));
    last_col = font.last_col.value_or(static_cast<uint16_t>(last_col));
    first_row = font.first_row.value_or(static_cast<uint16_t>(first_row));
    last_row = font.last_row.value_or(static_cast<uint16_t>(last_row));

    Writer w = table_writer(layout, breaks.encodings_kind.value_or(0));
    // The last value, 0, is the default character.
    for (int value : {first_col, last_col, first_row, last_row, 0})
        w.u16(static_cast<uint32_t>(value));
    size_t columns = last_col >= first_col ? static_cast<size_t>(last_col - first_col + 1) : 0;
    size_t rows = last_row >= first_row ? static_cast<size_t>(last_row - first_row + 1) : 0;
    // 0xFFFF marks a code without a glyph.
    std::vector<uint16_t> index(rows * columns, 0xFFFF);
    for (size_t number = 0; number < font.glyphs.size(); ++number) {
        int code = font.glyphs[number].code;
        int row = code >> 8, col = code & 0xFF;
        if (code < 0 || row < first_row || row > last_row || col < first_col || col > last_col)
            continue;
        // The index runs row by row: with both ranges starting at 0 and 256 columns, code 0x0141
        // lands at 256 + 65 = 321. When two glyphs share a code, the later one stays.
        index[static_cast<size_t>(row - first_row) * columns +
              static_cast<size_t>(col - first_col)] = static_cast<uint16_t>(number);
    }
    // These come after the glyphs' own entries so that they win. The key is a position in the
    // index, which equals the code only when both ranges start at 0 and there are 256 columns;
    // positions past the end are dropped.
    for (const auto &broken : breaks.index_entries) {
        if (broken.first < index.size())
            index[broken.first] = broken.second;
    }
    for (uint16_t entry : index)
        w.u16(entry);
    return {encodings_type, w.bytes, {}, {}};
}

} // namespace

// Each picture line becomes one row with # for a set pixel, so "#...#" gives 88. Row length comes
// from the bearings: pixels past its last byte are ignored and short lines are filled with blanks.
// The number of lines is not compared with ascent + descent.
TestGlyph make_glyph(int code, int left, int right, int width, int ascent, int descent,
                     const std::vector<std::string> &picture, uint16_t attributes) {
    TestGlyph glyph{code,
                    static_cast<int16_t>(left),
                    static_cast<int16_t>(right),
                    static_cast<int16_t>(width),
                    static_cast<int16_t>(ascent),
                    static_cast<int16_t>(descent),
                    attributes,
                    {}};
    size_t bytes = static_cast<size_t>(row_bytes(glyph));
    for (const std::string &line : picture) {
        Bytes row(bytes, 0);
        for (size_t x = 0; x < line.size() && x / 8 < bytes; ++x) {
            if (line[x] == '#')
                row[x / 8] |= static_cast<unsigned char>(0x80 >> (x % 8));
        }
        glyph.bitmap.insert(glyph.bitmap.end(), row.begin(), row.end());
    }
    return glyph;
}

TestProperty string_property(const std::string &name, const std::string &value) {
    return {name, 1, value, 0};
}

TestProperty int_property(const std::string &name, int32_t value) {
    return {name, 0, "", value};
}

// The glyph padding goes in bits 0 and 1, byte order in bit 2, bit order in bit 3 and the scan
// unit from bit 4. Padding 4 and unit 4 with both orders high first give 2 + 4 + 8 + 0x20 = 0x2E.
uint32_t pcf_layout_format(const PcfLayout &layout, uint32_t kind) {
    uint32_t unit_bits = static_cast<uint32_t>(pad_bits(layout.scan_unit)) << 4;
    return kind | static_cast<uint32_t>(pad_bits(layout.glyph_pad)) | unit_bits |
           (layout.msb_byte_first ? 4u : 0u) | (layout.msb_bit_first ? 8u : 0u);
}

std::vector<PcfTableBlob> pcf_tables(const TestFont &font, const PcfLayout &layout,
                                     const PcfBreaks &breaks) {
    // The order is fixed, so a caller can pick a table to patch by its index, as 2 for the
    // bitmaps.
    return {properties_table(font, layout, breaks), metrics_table(font, layout, breaks),
            bitmaps_table(font, layout, breaks), encodings_table(font, layout, breaks)};
}

PcfTableBlob pcf_other_table(uint32_t type, size_t size) {
    Bytes bytes(size, 0);
    // The filler runs 1, 8, 15, 22 and so on; pcf_file reads its first four bytes as a format word
    // like any other table's.
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<unsigned char>(i * 7 + 1);
    return {type, bytes, {}, {}};
}

Bytes pcf_file(const std::vector<PcfTableBlob> &tables, const PcfFileOptions &options) {
    // The header and directory are low byte first whatever order the tables use.
    Writer w(false);
    w.u32(options.magic.value_or(magic));
    w.u32(options.table_count.value_or(static_cast<uint32_t>(tables.size())));
    // As pcf_file_offset places them, all in one pass.
    size_t offset = 8 + 16 * tables.size();
    std::vector<size_t> offsets;
    for (const PcfTableBlob &table : tables) {
        // Four tables make the directory end at 8 + 64 = 72, where the first one starts. If it has
        // 26 bytes it ends at 98, and the next starts at 100.
        offset = round_up(offset, 4);
        offsets.push_back(offset);
        offset += table.bytes.size();
    }
    for (size_t i = 0; i < tables.size(); ++i) {
        const PcfTableBlob &table = tables[i];
        uint32_t format = 0;
        // The directory repeats the table's own format word, so a changed kind or a patched word
        // shows in both places. A table of fewer than four bytes gets 0.
        if (table.bytes.size() >= 4)
            format = table.bytes[0] | table.bytes[1] << 8 | table.bytes[2] << 16 |
                     static_cast<uint32_t>(table.bytes[3]) << 24;
        w.u32(table.type);
        w.u32(format);
        // Declared values change only the directory; the bytes stay where the computed offsets put
        // them.
        w.u32(table.declared_size.value_or(static_cast<uint32_t>(table.bytes.size())));
        w.u32(table.declared_offset.value_or(static_cast<uint32_t>(offsets[i])));
    }
    for (size_t i = 0; i < tables.size(); ++i) {
        // This padding must match the rounding of the offsets above, or the directory would point
        // beside the tables.
        w.pad_to(4);
        w.bytes.insert(w.bytes.end(), tables[i].bytes.begin(), tables[i].bytes.end());
    }
    return w.bytes;
}

// Gives the place where the table's bytes really start, without regard to declared_offset.
uint32_t pcf_file_offset(const std::vector<PcfTableBlob> &tables, size_t i) {
    size_t offset = 8 + 16 * tables.size();
    for (size_t j = 0; j < i; ++j)
        offset = round_up(offset, 4) + tables[j].bytes.size();
    return static_cast<uint32_t>(round_up(offset, 4));
}

namespace {

// Takes the byte order from bit 2 of the table's format word, so a patched value reads like its
// neighbours. Bytes that would fall past the end are dropped and the table does not grow.
void patch(PcfTableBlob &table, size_t at, uint32_t value, int size) {
    bool msb_first = table.bytes.size() >= 4 && (table.bytes[0] & 4) != 0;
    for (int i = 0; i < size && at + static_cast<size_t>(i) < table.bytes.size(); ++i) {
        int shift = 8 * (msb_first ? size - 1 - i : i);
        table.bytes[at + static_cast<size_t>(i)] = static_cast<unsigned char>(value >> shift);
    }
}

} // namespace

// at counts from the start of the table, format word included: 4 is the first column in an
// encodings table.
void pcf_patch16(PcfTableBlob &table, size_t at, uint16_t value) {
    patch(table, at, value, 2);
}

// At 4 this replaces the count in a properties or bitmaps table.
void pcf_patch32(PcfTableBlob &table, size_t at, uint32_t value) {
    patch(table, at, value, 4);
}
