// The properties table: layout checks, byte order and what reaches the Font.
#include <gtest/gtest.h>

#include "binprobe/pcf_tables.h"
#include "fontmodel/resource_limits.h"
#include "param_names.h"
#include "pcf_test_support.h"

namespace {

// Reads only the properties table of a file made of the given tables.
struct PropertiesRead {
    int result; // 1 when the table was read
    std::string messages;
    // Set even when the read failed, so that a test can check what was stored; the test frees it
    // in both cases.
    Font *font;
    PcfStop stop;
};

// Runs the two reader steps directly, without the whole reader, so the file needs no other tables.
// The font is made before the read and handed back whatever the outcome.
PropertiesRead read_properties(const std::vector<PcfTableBlob> &blobs) {
    ExactBlock file(pcf_file(blobs));
    PcfTables tables;
    // Starts zeroed, since the messages are built from it even when a step leaves parts of it
    // unset.
    PcfReadResult result = {};
    Font *font = font_new();
    // The properties are read only after the directory has loaded; if loading fails, the stop it
    // recorded is the one returned.
    bool read = pcf_load_tables(file.data.get(), file.size, &tables, &result) &&
                pcf_read_properties(tables, font, &result);
    return {read ? 1 : 0, message_lines(result), font, result.stop};
}

// The writer puts the properties table first, so index 0 picks it out. It becomes the only table
// of the file, which fixes its offset at 24: 8 bytes of header and one directory entry of 16.
PropertiesRead read_properties(const TestFont &font, const PcfLayout &layout = {},
                               const PcfBreaks &breaks = {}) {
    return read_properties({pcf_tables(font, layout, breaks)[0]});
}

// Writes the properties in stored order, so a comparison also checks their order. Strings are
// quoted and integers are not, which tells an empty string ('') from a number and the string '9'
// from the integer 9.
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
    // The last entry has 2 as its string flag instead of the usual 1, and is still expected as a
    // string: any nonzero flag counts. The integers -1 and INT32_MAX check that the sign and all
    // four bytes survive both byte orders.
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
    // The sample already has a FONT entry, so this one is a duplicate placed at the very end of
    // the list.
    whole.properties.push_back(string_property("FONT", "Renamed"));
    std::string report = probe(pcf_font_file(whole));
    // A find result of 0 means that the report starts with the new name, with no message line
    // before it.
    EXPECT_EQ(report.rfind("Renamed : col", 0), 0u) << report;
}

TEST(Properties, ZeroEntriesGiveNoProperties) {
    PropertiesRead read = read_properties(TestFont{});
    EXPECT_EQ(read.result, 1);
    EXPECT_EQ(read.font->prop_count, 0);
    // The array stays null, so code that walks the properties has to go by the count.
    EXPECT_EQ(read.font->props, nullptr);
    font_free(read.font);
}

TEST(Properties, EntriesTheModelRefusesAreLeftOut) {
    TestFont font;
    // An empty name is well formed in the file, but the font model refuses it. The read still
    // succeeds and goes on to the next entry.
    font.properties = {int_property("", 5), int_property("KEPT", 1)};
    PropertiesRead read = read_properties(font);
    EXPECT_EQ(read.result, 1);
    EXPECT_EQ(listed(read.font), "KEPT=1;");
    font_free(read.font);
}

TEST(Properties, TheStringAreaMayEndExactlyAtTheTablesEnd) {
    TestFont font;
    font.properties = {string_property("FONT", "x")};
    // The one entry ends at 17 and is filled to 20, the size field takes 4 bytes, and the string
    // area "FONT\0x\0" runs from 24 to 31, the table's end.
    std::vector<PcfTableBlob> blobs = {pcf_tables(font, PcfLayout{})[0]};
    PropertiesRead read = read_properties(blobs);
    EXPECT_EQ(read.result, 1);
    font_free(read.font);

    // Only the size declared in the directory shrinks, to 30; the last byte is still in the file.
    // The reader must hold to the declared size and not to the bytes it could reach.
    blobs[0].declared_size = static_cast<uint32_t>(blobs[0].bytes.size() - 1);
    read = read_properties(blobs);
    EXPECT_EQ(read.result, 0);
    EXPECT_EQ(read.messages, "bad size in Props\n");
    font_free(read.font);
}

TEST(Properties, AMissingTableFailsTheWholeFont) {
    std::vector<PcfTableBlob> blobs = pcf_tables(sample_font(), PcfLayout{});
    // Removes the properties table and leaves the other three, which is the count the detail text
    // gives.
    blobs.erase(blobs.begin());
    ReadOutcome read = read_pcf(pcf_file(blobs));
    EXPECT_EQ(read.font, nullptr);
    EXPECT_EQ(read.messages, "no Property Block\n");
    const PcfStop &stop = read.result.stop;
    EXPECT_EQ(stop.status, PCF_NO_PROPERTIES);
    EXPECT_EQ(stop.table_type, PCF_TYPE_PROPERTIES);
    // With no table to point at, both offsets stay 0.
    EXPECT_EQ(stop.table_offset, 0u);
    EXPECT_EQ(stop.offset_in_table, 0u);
    EXPECT_STREQ(stop.detail, "the 3 directory entries read hold no table of type 1");
}

struct BrokenCase {
    // Also passed to names_from for the test names, so it must differ between cases.
    const char *what;
    PcfBreaks breaks;
    PcfStatus status;
    // Points at the field at fault, counted from the table's start. A bad name offset in entry 1
    // gives 8 + 9 * 1 = 17, a bad value in entry 2 gives 8 + 9 * 2 + 5 = 31. When the string area
    // does not fit, it is the area's start: 40 with 3 entries, 48 with 4.
    uint64_t offset_in_table;
    const char *detail;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const BrokenCase &c, std::ostream *os) {
    *os << c.what;
}

class BrokenProperties : public testing::TestWithParam<BrokenCase> {};

// Each case breaks one field of the same table. The size sums must be made in 64 bits: a string
// area of 4294967295 bytes from 40 needs 4294967335, which in 32 bits would wrap to 39 and seem to
// fit in the 66 bytes. A name offset of 26 is the first one outside a 26-byte area. With the area
// cut to 25 bytes, the last string still starts inside, at 22, but its zero at 25 is outside.
TEST_P(BrokenProperties, RefuseTheTableBeforeStoringAnything) {
    const BrokenCase &c = GetParam();
    TestFont font;
    font.properties = {string_property("FONT", "Sample"), int_property("SIZE", 9),
                       string_property("LAST", "end")};
    std::vector<PcfTableBlob> blobs = {pcf_tables(font, PcfLayout{}, c.breaks)[0]};
    PropertiesRead read = read_properties(blobs);
    EXPECT_EQ(read.result, 0);
    EXPECT_EQ(read.messages, std::string(pcf_status_message(c.status)) + "\n");
    // Holds even when only the last entry is bad, so every entry has to be checked before the
    // first one is stored.
    EXPECT_EQ(read.font->prop_count, 0);
    EXPECT_EQ(read.stop.status, c.status);
    EXPECT_EQ(read.stop.table_type, PCF_TYPE_PROPERTIES);
    EXPECT_EQ(read.stop.table_offset, 8 + 16u); // behind the header and one entry
    EXPECT_EQ(read.stop.offset_in_table, c.offset_in_table);
    EXPECT_STREQ(read.stop.detail, c.detail);
    font_free(read.font);
}

// Lets a case set one field inside the table of values. The parameter is a plain function pointer,
// so the lambdas passed in cannot capture anything.
PcfBreaks with(void (*change)(PcfBreaks &)) {
    PcfBreaks breaks;
    change(breaks);
    return breaks;
}

// The table of the font above: the format word 0x0000000e (most significant
// byte and bit first, rows padded to 4 bytes), 3 entries from 8 to 35, the
// string-area size at 36 and the string area "FONT\0Sample\0SIZE\0LAST\0end\0"
// of 26 bytes from 40 to the table's end at 66. Entry i starts at 8 + 9 * i,
// its value at 8 + 9 * i + 5.
INSTANTIATE_TEST_SUITE_P(
    Layout, BrokenProperties,
    testing::Values(
        BrokenCase{"compressed kind", with([](PcfBreaks &b) { b.properties_kind = 0x100; }),
                   PCF_BAD_PROPERTIES_FORMAT, 0,
                   "the format word 0x0000010e gives layout kind 0x100; the table has only kind 0"},
        BrokenCase{"other kind", with([](PcfBreaks &b) { b.properties_kind = 0x200; }),
                   PCF_BAD_PROPERTIES_FORMAT, 0,
                   "the format word 0x0000020e gives layout kind 0x200; the table has only kind 0"},
        BrokenCase{"string area one byte past the end",
                   with([](PcfBreaks &b) { b.strings_size = 27; }), PCF_BAD_PROPERTIES_SIZE, 40,
                   "the table holds 66 bytes, a string area of 27 bytes needs 67"},
        BrokenCase{"string area size wrapping", with([](PcfBreaks &b) { b.strings_size = ~0u; }),
                   PCF_BAD_PROPERTIES_SIZE, 40,
                   "the table holds 66 bytes, a string area of 4294967295 bytes needs 4294967335"},
        // With 4 entries the size stands at 44, on the bytes "\0Sam".
        BrokenCase{"entries past the end", with([](PcfBreaks &b) { b.properties_count = 4; }),
                   PCF_BAD_PROPERTIES_SIZE, 48,
                   "the table holds 66 bytes, a string area of 5464429 bytes needs 5464477"},
        BrokenCase{"huge count", with([](PcfBreaks &b) { b.properties_count = 0xFFFFFFFFu; }),
                   PCF_BAD_PROPERTIES_SIZE, 8,
                   "the table holds 66 bytes, 4294967295 entries of 9 bytes need 38654705663"},
        BrokenCase{"name outside the area", with([](PcfBreaks &b) { b.name_offsets[1] = 26; }),
                   PCF_BAD_PROPERTIES_SIZE, 17,
                   "property 1's name offset 0x1a is outside the 26-byte string area"},
        BrokenCase{"name offset far outside",
                   with([](PcfBreaks &b) { b.name_offsets[1] = 0xFFFFFFF0u; }),
                   PCF_BAD_PROPERTIES_SIZE, 17,
                   "property 1's name offset 0xfffffff0 is outside the 26-byte string area"},
        BrokenCase{"value outside the area", with([](PcfBreaks &b) { b.value_offsets[2] = 40; }),
                   PCF_BAD_PROPERTIES_SIZE, 31,
                   "property 2's value offset 0x28 is outside the 26-byte string area"},
        BrokenCase{"last string not terminated in the area",
                   with([](PcfBreaks &b) { b.strings_size = 25; }), PCF_BAD_PROPERTIES_SIZE, 31,
                   "property 2's value at 0x16 has no terminating zero in the 25-byte string "
                   "area"}),
    names_from(&BrokenCase::what));

TEST(Properties, EntriesMayShareStringsUpToACopyAllowance) {
    // Several entries naming the value of the first: each gets its own copy.
    TestFont font;
    for (int i = 0; i < 8; ++i)
        font.properties.push_back(string_property("P" + std::to_string(i), "shared"));
    PcfBreaks breaks;
    // Read before any offset is changed, as the list that the shared strings must reproduce.
    PropertiesRead plain = read_properties(font);
    // Entry 0 keeps its own offset; the others are pointed at its value. "P0" and its zero take
    // bytes 0 to 2 of the string area, so the value starts at 3.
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
    // Only the first entry carries the long value. The area is 54 bytes of names, 300001 for the
    // value and 15 for the empty strings, 300070 in all.
    for (int i = 0; i < 16; ++i)
        font.properties.push_back(
            string_property("P" + std::to_string(i), i == 0 ? std::string(300000, 'v') : ""));
    // Drops the offsets of the first half; the names have the same form, so the shared value
    // starts at 3 again.
    breaks.value_offsets.clear();
    for (size_t i = 1; i < 16; ++i)
        breaks.value_offsets[i] = 3;
    PropertiesRead refused = read_properties(font, PcfLayout{}, breaks);
    EXPECT_EQ(refused.result, 0);
    EXPECT_EQ(refused.messages, "bad size in Props\n");
    // The refusal comes at entry 7, yet the seven entries before it were not stored either.
    EXPECT_EQ(refused.font->prop_count, 0);
    // The string area holds 300070 bytes; seven copies of the value fit the
    // allowance of four times that plus 1 MiB, the eighth does not.
    EXPECT_EQ(refused.stop.offset_in_table, 8 + 9 * 7 + 5u);
    // The allowance comes to 4 * 300070 + 1048576 = 2248856 bytes. Seven values take about 2.1
    // million and eight about 2.4 million. The text follows a change of the formula, but the entry
    // number 7 here and in the offset above would have to be worked out again.
    EXPECT_EQ(std::string(refused.stop.detail),
              "property 7's value at 0x3 passes the copy allowance of " +
                  std::to_string(property_copy_allowance(300070)) + " bytes");
    font_free(refused.font);
}

TEST(Properties, TablesTooShortForTheirFixedFieldsAreRefused) {
    struct Cut {
        size_t size;
        uint64_t offset_in_table;
        const char *part; // what does not fit
    };
    // Each field is tried at the smallest and the largest size that leaves it incomplete: with no
    // byte of it present, and with one byte lacking. The offset is where that field starts.
    const Cut cuts[] = {
        {0, 0, "the format word needs 4"},       {3, 0, "the format word needs 4"},
        {4, 4, "the property count needs 8"},    {7, 4, "the property count needs 8"},
        {8, 8, "the string-area size needs 12"}, {11, 8, "the string-area size needs 12"},
    };
    for (const Cut &cut : cuts) {
        // Without properties the table is just its three fixed fields of 4 bytes, 12 in all, so
        // every size in the list cuts into it.
        PcfTableBlob table = pcf_tables(TestFont{}, PcfLayout{})[0];
        table.bytes.resize(std::min(cut.size, table.bytes.size()));
        // The directory has to state the cut size as well, since the reader measures the table by
        // it.
        table.declared_size = static_cast<uint32_t>(cut.size);
        PropertiesRead read = read_properties({table});
        EXPECT_EQ(read.result, 0) << cut.size;
        EXPECT_EQ(read.messages, "bad size in Props\n") << cut.size;
        EXPECT_EQ(read.stop.offset_in_table, cut.offset_in_table) << cut.size;
        EXPECT_EQ(std::string(read.stop.detail),
                  "the table holds " + std::to_string(cut.size) + " bytes, " + cut.part);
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
        // Rounds the end of the entries up to a multiple of 4. The counts 1 to 4 end at 17, 26, 35
        // and 44 and give 20, 28, 36 and 44, so each possible fill from 3 bytes down to none
        // occurs once.
        size_t size_at = (8 + 9 * count + 3) / 4 * 4;
        const unsigned char *size = table.bytes.data() + size_at;
        // Puts the size together from its lowest byte up, as the table was written least
        // significant byte first. Integer values add no strings, so the area holds only names of 3
        // bytes, such as "P0" and its zero.
        EXPECT_EQ(size[0] | size[1] << 8 | size[2] << 16 | size[3] << 24, int(3 * count)) << count;
        PropertiesRead read = read_properties({table});
        // The reader has to find the size at the same place as the writer, or it would refuse the
        // table and store nothing.
        EXPECT_EQ(read.font->prop_count, int32_t(count));
        font_free(read.font);
    }
}

} // namespace
