// The properties table: layout checks, byte order and what reaches the Font.
#include <gtest/gtest.h>

#include "binprobe/pcf_tables.h"
#include "pcf_test_support.h"

namespace {

// Reads only the properties table of a file made of the given tables.
struct PropertiesRead {
    int result; // 1 when the table was read
    std::string messages;
    Font *font;
    PcfStop stop;
};

PropertiesRead read_properties(const std::vector<PcfTableBlob> &blobs) {
    FILE *stream = stream_of(pcf_file(blobs));
    PcfTables tables;
    PcfReadResult result = {};
    Font *font = font_new();
    bool read =
        pcf_load_tables(stream, &tables, &result) && pcf_read_properties(&tables, font, &result);
    pcf_free_tables(&tables);
    std::fclose(stream);
    return {read ? 1 : 0, message_lines(result), font, result.stop};
}

PropertiesRead read_properties(const TestFont &font, const PcfLayout &layout = {},
                               const PcfBreaks &breaks = {}) {
    return read_properties({pcf_tables(font, layout, breaks)[0]});
}

std::string listed(Font *font) {
    std::string text;
    for (int32_t i = 0; i < font->prop_count; ++i) {
        const FontProperty &p = font->props[i];
        text += std::string(p.name) + "=" +
                (p.string_value != nullptr ? "'" + std::string(p.string_value) + "'"
                                           : std::to_string(p.int_value)) +
                ";";
    }
    return text;
}

TEST(Properties, StoresEveryEntryInEitherByteOrder) {
    TestFont font;
    font.properties = {string_property("FONT", "Sample"), int_property("NEG", -1),
                       int_property("MAX", INT32_MAX), string_property("EMPTY", ""),
                       TestProperty{"FLAG_TWO", 2, "text", 0}};
    const char *expected = "FONT='Sample';NEG=-1;MAX=2147483647;EMPTY='';FLAG_TWO='text';";
    for (bool msb : {true, false}) {
        PcfLayout layout;
        layout.msb_byte_first = msb;
        PropertiesRead read = read_properties(font, layout);
        EXPECT_EQ(read.result, 1);
        EXPECT_EQ(read.messages, "");
        EXPECT_EQ(listed(read.font), expected) << "msb " << msb;
        font_free(read.font);
    }
}

TEST(Properties, ALaterEntryOfTheSameNameReplacesTheFirstInItsPlace) {
    TestFont font;
    font.properties = {string_property("FONT", "First"), int_property("SIZE", 9),
                       string_property("FONT", "Second")};
    PropertiesRead read = read_properties(font);
    EXPECT_EQ(listed(read.font), "FONT='Second';SIZE=9;");
    font_free(read.font);

    // And through the whole reader the later value names the font.
    TestFont whole = sample_font();
    whole.properties.push_back(string_property("FONT", "Renamed"));
    std::string report = probe(pcf_font_file(whole));
    EXPECT_EQ(report.rfind("Renamed : col", 0), 0u) << report;
}

TEST(Properties, ZeroEntriesGiveNoProperties) {
    PropertiesRead read = read_properties(TestFont{});
    EXPECT_EQ(read.result, 1);
    EXPECT_EQ(read.font->prop_count, 0);
    EXPECT_EQ(read.font->props, nullptr);
    font_free(read.font);
}

TEST(Properties, EntriesTheModelRefusesAreLeftOut) {
    TestFont font;
    font.properties = {int_property("", 5), int_property("KEPT", 1)};
    PropertiesRead read = read_properties(font);
    EXPECT_EQ(read.result, 1);
    EXPECT_EQ(listed(read.font), "KEPT=1;");
    font_free(read.font);
}

TEST(Properties, TheStringAreaMayEndExactlyAtTheTablesEnd) {
    TestFont font;
    font.properties = {string_property("FONT", "x")};
    std::vector<PcfTableBlob> blobs = {pcf_tables(font, PcfLayout{})[0]};
    PropertiesRead read = read_properties(blobs);
    EXPECT_EQ(read.result, 1);
    font_free(read.font);

    blobs[0].declared_size = static_cast<uint32_t>(blobs[0].bytes.size() - 1);
    read = read_properties(blobs);
    EXPECT_EQ(read.result, 0);
    EXPECT_EQ(read.messages, "bad size in Props\n");
    font_free(read.font);
}

TEST(Properties, AMissingTableFailsTheWholeFont) {
    std::vector<PcfTableBlob> blobs = pcf_tables(sample_font(), PcfLayout{});
    blobs.erase(blobs.begin());
    EXPECT_EQ(probe(pcf_file(blobs)), "no Property Block\n");
}

struct BrokenCase {
    const char *what;
    PcfBreaks breaks;
    const char *message;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const BrokenCase &c, std::ostream *os) {
    *os << c.what;
}

class BrokenProperties : public testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenProperties, RefuseTheTableBeforeStoringAnything) {
    TestFont font;
    font.properties = {string_property("FONT", "Sample"), int_property("SIZE", 9),
                       string_property("LAST", "end")};
    PropertiesRead read = read_properties(font, PcfLayout{}, GetParam().breaks);
    EXPECT_EQ(read.result, 0);
    EXPECT_EQ(read.messages, GetParam().message);
    EXPECT_EQ(read.font->prop_count, 0);
    font_free(read.font);
}

PcfBreaks with(void (*change)(PcfBreaks &)) {
    PcfBreaks breaks;
    change(breaks);
    return breaks;
}

// The string area of the font above: "FONT\0Sample\0SIZE\0LAST\0end\0", 26 bytes.
INSTANTIATE_TEST_SUITE_P(
    Layout, BrokenProperties,
    testing::Values(
        BrokenCase{"compressed kind", with([](PcfBreaks &b) { b.properties_kind = 0x100; }),
                   "bad format in Props\n"},
        BrokenCase{"other kind", with([](PcfBreaks &b) { b.properties_kind = 0x200; }),
                   "bad format in Props\n"},
        BrokenCase{"string area one byte past the end",
                   with([](PcfBreaks &b) { b.strings_size = 27; }), "bad size in Props\n"},
        BrokenCase{"string area size wrapping", with([](PcfBreaks &b) { b.strings_size = ~0u; }),
                   "bad size in Props\n"},
        BrokenCase{"entries past the end", with([](PcfBreaks &b) { b.properties_count = 4; }),
                   "bad size in Props\n"},
        BrokenCase{"huge count", with([](PcfBreaks &b) { b.properties_count = 0xFFFFFFFFu; }),
                   "bad size in Props\n"},
        BrokenCase{"name outside the area", with([](PcfBreaks &b) { b.name_offsets[1] = 26; }),
                   "bad size in Props\n"},
        BrokenCase{"name offset far outside",
                   with([](PcfBreaks &b) { b.name_offsets[1] = 0xFFFFFFF0u; }),
                   "bad size in Props\n"},
        BrokenCase{"value outside the area", with([](PcfBreaks &b) { b.value_offsets[2] = 40; }),
                   "bad size in Props\n"},
        BrokenCase{"last string not terminated in the area",
                   with([](PcfBreaks &b) { b.strings_size = 25; }), "bad size in Props\n"}),
    [](const testing::TestParamInfo<BrokenCase> &info) {
        std::string name = info.param.what;
        for (char &c : name)
            if (!isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

TEST(Properties, EntriesMayShareStringsUpToACopyAllowance) {
    // Several entries naming the value of the first: each gets its own copy.
    TestFont font;
    for (int i = 0; i < 8; ++i)
        font.properties.push_back(string_property("P" + std::to_string(i), "shared"));
    PcfBreaks breaks;
    PropertiesRead plain = read_properties(font);
    for (size_t i = 1; i < 8; ++i)
        breaks.value_offsets[i] = 3; // "shared", right after "P0"
    PropertiesRead shared = read_properties(font, PcfLayout{}, breaks);
    EXPECT_EQ(shared.result, 1);
    EXPECT_EQ(listed(shared.font), listed(plain.font));
    font_free(plain.font);
    font_free(shared.font);

    // Sixteen entries naming one 300 kB value would copy 4.8 MB out of a table
    // of about 300 kB.
    font.properties.clear();
    for (int i = 0; i < 16; ++i)
        font.properties.push_back(
            string_property("P" + std::to_string(i), i == 0 ? std::string(300000, 'v') : ""));
    breaks.value_offsets.clear();
    for (size_t i = 1; i < 16; ++i)
        breaks.value_offsets[i] = 3;
    PropertiesRead refused = read_properties(font, PcfLayout{}, breaks);
    EXPECT_EQ(refused.result, 0);
    EXPECT_EQ(refused.messages, "bad size in Props\n");
    EXPECT_EQ(refused.font->prop_count, 0);
    font_free(refused.font);
}

TEST(Properties, TablesTooShortForTheirFixedFieldsAreRefused) {
    for (size_t size : {0, 3, 4, 7, 8, 11}) {
        PcfTableBlob table = pcf_tables(TestFont{}, PcfLayout{})[0];
        table.bytes.resize(std::min(size, table.bytes.size()));
        table.declared_size = static_cast<uint32_t>(size);
        PropertiesRead read = read_properties({table});
        EXPECT_EQ(read.result, 0) << size;
        EXPECT_EQ(read.messages, "bad size in Props\n") << size;
        font_free(read.font);
    }
}

TEST(Properties, TheFillBeforeTheStringAreaSizeFollowsTheEntryCount) {
    // 1 entry: entries end at 17, the size stands at 20; 4 entries: at 44.
    for (size_t count : {1, 2, 3, 4}) {
        TestFont font;
        for (size_t i = 0; i < count; ++i)
            font.properties.push_back(int_property("P" + std::to_string(i), int32_t(i)));
        PcfLayout lsb_first;
        lsb_first.msb_byte_first = false;
        PcfTableBlob table = pcf_tables(font, lsb_first)[0];
        size_t size_at = (8 + 9 * count + 3) / 4 * 4;
        const unsigned char *size = table.bytes.data() + size_at;
        EXPECT_EQ(size[0] | size[1] << 8 | size[2] << 16 | size[3] << 24, int(3 * count)) << count;
        PropertiesRead read = read_properties({table});
        EXPECT_EQ(read.font->prop_count, int32_t(count));
        font_free(read.font);
    }
}

} // namespace
