// The file header, the table directory and the loading of table data.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include <memory>
#include <string>

#include "binprobe/pcf_tables.h"
#include "fontmodel/memory.h"
#include "fontmodel/memory_testing.h"
#include "param_names.h"
#include "pcf_test_support.h"

namespace {

struct Loaded {
    std::shared_ptr<ExactBlock> file; // the tables are views into it
    bool loaded;
    PcfTables tables;
    PcfReadResult result;
    std::string messages;
    long allocations;
};

Loaded load(const Bytes &bytes) {
    Loaded loaded = {};
    loaded.file = std::make_shared<ExactBlock>(bytes);
    mem_fail_at(0);
    loaded.loaded =
        pcf_load_tables(loaded.file->data.get(), loaded.file->size, &loaded.tables, &loaded.result);
    loaded.allocations = mem_allocations();
    loaded.messages = message_lines(loaded.result);
    return loaded;
}

// How many of the used types the directory read holds a table of.
size_t found(const PcfTables &tables) {
    size_t count = 0;
    PcfTable table;
    for (uint32_t type : pcf_used_types)
        count += pcf_find_table(tables, type, &table);
    return count;
}

PcfTable found_table(const PcfTables &tables, uint32_t type) {
    PcfTable table = {};
    pcf_find_table(tables, type, &table);
    return table;
}

// Rules that take either layout kind, for looking at any table.
PcfTableRules any_kind(uint32_t type) {
    return {type, PCF_NO_PROPERTIES, PCF_BAD_PROPERTIES_FORMAT, PCF_BAD_PROPERTIES_SIZE, true};
}

// The table's declared bytes as the readers see them.
Bytes table_bytes(const Loaded &loaded, uint32_t type) {
    PcfTableView view;
    PcfStop stop = {};
    if (!pcf_open_table(loaded.tables, any_kind(type), &view, &stop) &&
        stop.status != PCF_BAD_PROPERTIES_FORMAT)
        return {};
    Bytes bytes(view.size);
    pcf_table_copy(view, 0, view.size, bytes.data());
    return bytes;
}

Bytes le32(std::initializer_list<uint32_t> values) {
    Bytes bytes;
    for (uint32_t value : values)
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
    return bytes;
}

Bytes sample_file() {
    return pcf_font_file(sample_font());
}

struct HeaderCase {
    const char *what;
    Bytes bytes;
    PcfStatus status;
    uint32_t at; // position of the field in the file
    const char *detail;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const HeaderCase &c, std::ostream *os) {
    *os << c.what;
}

class BrokenHeader : public testing::TestWithParam<HeaderCase> {};

TEST_P(BrokenHeader, LoadsNoTablesAndSaysWhere) {
    const HeaderCase &c = GetParam();
    Loaded loaded = load(c.bytes);
    EXPECT_FALSE(loaded.loaded);
    EXPECT_EQ(found(loaded.tables), 0u);
    EXPECT_EQ(loaded.messages, std::string(pcf_status_message(c.status)) + "\n");
    EXPECT_EQ(loaded.result.directory_note.status, PCF_OK);
    const PcfStop &stop = loaded.result.stop;
    EXPECT_EQ(stop.status, c.status);
    EXPECT_EQ(stop.table_type, 0u);
    EXPECT_EQ(stop.table_offset, c.at);
    EXPECT_EQ(stop.offset_in_table, 0u);
    EXPECT_STREQ(stop.detail, c.detail);
}

INSTANTIATE_TEST_SUITE_P(
    Header, BrokenHeader,
    testing::Values(
        HeaderCase{
            "empty", {}, PCF_NO_VERSION, 0, "the file ends after 0 of the 4 bytes of the magic"},
        HeaderCase{"three bytes",
                   {0x01, 0x66, 0x63},
                   PCF_NO_VERSION,
                   0,
                   "the file ends after 3 of the 4 bytes of the magic"},
        HeaderCase{"magic only",
                   {0x01, 0x66, 0x63, 0x70},
                   PCF_NO_TABLE_COUNT,
                   4,
                   "the file ends after 0 of the 4 bytes of the table count"},
        HeaderCase{"seven bytes",
                   {9, 9, 9, 9, 1, 0, 0},
                   PCF_NO_TABLE_COUNT,
                   4,
                   "the file ends after 3 of the 4 bytes of the table count"},
        HeaderCase{"wrong magic", le32({0x70636602u, 4}), PCF_VERSION_MISMATCH, 0,
                   "the magic reads 0x70636602, not 0x70636601"},
        HeaderCase{"magic in the wrong order", le32({0x01666370u, 4}), PCF_VERSION_MISMATCH, 0,
                   "the magic reads 0x01666370, not 0x70636601"},
        HeaderCase{"no tables", le32({PCF_MAGIC, 0}), PCF_NO_TABLES, 4, "the table count is 0"},
        HeaderCase{"first entry cut short", le32({PCF_MAGIC, 1, 1, 0}), PCF_DIRECTORY_CUT_SHORT, 8,
                   "directory entry 0 of 1 ends after 8 of its 16 bytes"},
        HeaderCase{"huge count, no entries", le32({PCF_MAGIC, 0xFFFFFFFFu}),
                   PCF_DIRECTORY_CUT_SHORT, 8,
                   "directory entry 0 of 4294967295 ends after 0 of its 16 bytes"}),
    names_from(&HeaderCase::what));

TEST(TableDirectory, FindsTheFirstTableOfEachUsedTypeWithItsFields) {
    std::vector<PcfTableBlob> blobs = pcf_tables(sample_font(), PcfLayout{});
    Loaded loaded = load(pcf_file(blobs));
    ASSERT_TRUE(loaded.loaded);
    EXPECT_EQ(loaded.messages, "");
    EXPECT_EQ(loaded.tables.entries, 4u);
    // The tables are views into the block: nothing is allocated for them.
    EXPECT_EQ(loaded.allocations, 0);
    for (size_t i = 0; i < blobs.size(); ++i) {
        PcfTable table = found_table(loaded.tables, blobs[i].type);
        ASSERT_NE(table.data, nullptr) << blobs[i].type;
        EXPECT_EQ(table.size, blobs[i].bytes.size());
        EXPECT_EQ(table.present, table.size);
        EXPECT_EQ(table.offset, pcf_file_offset(blobs, i));
        EXPECT_EQ(table.data, loaded.file->data.get() + table.offset);
        EXPECT_EQ(table.entry, i);
        EXPECT_EQ(table_bytes(loaded, blobs[i].type), blobs[i].bytes);
        // The table's own format word, least significant byte first.
        const Bytes &b = blobs[i].bytes;
        uint32_t format = b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24;
        PcfTableView view;
        PcfStop stop = {};
        EXPECT_TRUE(pcf_open_table(loaded.tables, any_kind(blobs[i].type), &view, &stop));
        EXPECT_EQ(view.format, format);
        EXPECT_FALSE(view.failed);
        EXPECT_EQ(view.at, 4u);
        EXPECT_EQ(table.format, format);
    }
    PcfTableView other;
    PcfStop stop = {};
    EXPECT_FALSE(pcf_open_table(loaded.tables, any_kind(2), &other, &stop));
    EXPECT_EQ(other.data, nullptr);
    EXPECT_EQ(stop.status, PCF_NO_PROPERTIES);
    EXPECT_EQ(stop.table_type, 2u);
}

TEST(TableDirectory, DataPastTheEndOfTheFileReadsAsZeroAndIsNoted) {
    PcfTableBlob partly = {PCF_TYPE_PROPERTIES, {'A', 'B', 'C', 'D', 'E', 'F'}, 10, {}};
    PcfTableBlob wholly = {PCF_TYPE_METRICS, {'G', 'H'}, 6, 4000};
    // The partly readable table is the last in the file.
    Loaded loaded = load(pcf_file({wholly, partly}));
    ASSERT_TRUE(loaded.loaded);
    EXPECT_EQ(loaded.messages, "");
    EXPECT_EQ(table_bytes(loaded, PCF_TYPE_METRICS), Bytes(6, 0));
    EXPECT_EQ(found_table(loaded.tables, PCF_TYPE_METRICS).present, 0u);
    EXPECT_EQ(table_bytes(loaded, PCF_TYPE_PROPERTIES),
              Bytes({'A', 'B', 'C', 'D', 'E', 'F', 0, 0, 0, 0}));
    EXPECT_EQ(found_table(loaded.tables, PCF_TYPE_PROPERTIES).present, 6u);
    // Both are cut short; the first in directory order is named.
    const PcfCutTable &cut = loaded.result.warnings.cut_short;
    EXPECT_EQ(cut.count, 2u);
    EXPECT_EQ(cut.first_type, PCF_TYPE_METRICS);
    EXPECT_EQ(cut.first_offset, 4000u);
    EXPECT_EQ(cut.first_size, 6u);
    EXPECT_EQ(cut.first_present, 0u);

    loaded = load(pcf_file({partly}));
    EXPECT_EQ(loaded.result.warnings.cut_short.count, 1u);
    EXPECT_EQ(loaded.result.warnings.cut_short.first_type, PCF_TYPE_PROPERTIES);
    EXPECT_EQ(loaded.result.warnings.cut_short.first_size, 10u);
    EXPECT_EQ(loaded.result.warnings.cut_short.first_present, 6u);

    loaded = load(sample_file());
    EXPECT_EQ(loaded.result.warnings.cut_short.count, 0u);
}

// Each read of a field that the end of the file cuts takes the bytes the file
// holds and zeros for the rest, and the cursor moves on as for any field.
TEST(TableDirectory, FieldsCutByTheEndOfTheFileReadAsZeroBehindIt) {
    PcfTableBlob cut = {PCF_TYPE_METRICS, {0x00, 0x01, 0x00, 0x00, 0x12, 0x34, 0x56}, 12, {}};
    Loaded loaded = load(pcf_file({cut}));
    PcfTableView view;
    PcfStop stop = {};
    ASSERT_TRUE(pcf_open_table(loaded.tables, any_kind(PCF_TYPE_METRICS), &view, &stop));
    EXPECT_EQ(view.format, PCF_KIND_COMPRESSED);
    EXPECT_EQ(view.present, 7u);
    EXPECT_EQ(pcf_table_next(&view, 2), 0x3412u);
    EXPECT_EQ(pcf_table_next(&view, 4), 0x56u);
    EXPECT_EQ(pcf_table_next(&view, 2), 0u);
    EXPECT_FALSE(view.failed);
    EXPECT_EQ(view.at, 12u);
    // One byte past the declared size fails, and the failure stays.
    pcf_table_seek(&view, 9);
    EXPECT_EQ(pcf_table_next(&view, 4), 0u);
    EXPECT_TRUE(view.failed);
    EXPECT_EQ(view.failed_offset, 9u);
    EXPECT_EQ(view.failed_end, 13u);
    pcf_table_seek(&view, 4);
    EXPECT_EQ(pcf_table_next(&view, 1), 0u);
    EXPECT_EQ(view.failed_offset, 9u);
}

// A caller that tells a cut table itself opens the part the file holds: the
// same cut field that reads as zero through the reader's view fails there.
// Tables of types the readers pass over are found like the others, the first
// of a type in directory order.
TEST(TableDirectory, TheStoredPartOfATableEndsWithTheFile) {
    PcfTableBlob first = pcf_other_table(PCF_TYPE_ACCELERATORS, 8);
    PcfTableBlob second = pcf_other_table(PCF_TYPE_ACCELERATORS, 8);
    PcfTableBlob cut = {PCF_TYPE_METRICS, {0x00, 0x01, 0x00, 0x00, 0x12, 0x34, 0x56}, 12, {}};
    std::vector<PcfTableBlob> blobs = {first, second, cut};
    Loaded loaded = load(pcf_file(blobs));
    ASSERT_TRUE(loaded.loaded);
    PcfTable found;
    ASSERT_TRUE(pcf_find_table(loaded.tables, PCF_TYPE_ACCELERATORS, &found));
    EXPECT_EQ(found.entry, 0u);
    EXPECT_EQ(found.offset, pcf_file_offset(blobs, 0));
    EXPECT_FALSE(pcf_find_table(loaded.tables, PCF_TYPE_SWIDTHS, &found));

    ASSERT_TRUE(pcf_find_table(loaded.tables, PCF_TYPE_METRICS, &found));
    PcfTableView stored;
    ASSERT_TRUE(pcf_open_stored_part(found, &stored));
    EXPECT_EQ(stored.format, PCF_KIND_COMPRESSED);
    EXPECT_EQ(stored.size, 7u);
    EXPECT_EQ(pcf_table_next(&stored, 2), 0x3412u);
    EXPECT_FALSE(stored.failed);
    EXPECT_EQ(pcf_table_next(&stored, 2), 0u);
    EXPECT_TRUE(stored.failed);
    EXPECT_EQ(stored.failed_offset, 6u);

    // Past the end of the file the format word itself is missing.
    found.present = 3;
    EXPECT_FALSE(pcf_open_stored_part(found, &stored));
}

TEST(TableDirectory, SecondTablesOfAUsedTypeAreCountedNotHeld) {
    std::vector<PcfTableBlob> blobs = pcf_tables(sample_font(), PcfLayout{});
    blobs.insert(blobs.begin(), pcf_other_table(2, 64));
    blobs.push_back(pcf_tables(TestFont{}, PcfLayout{})[0]);
    for (int i = 0; i < 2000; ++i) {
        PcfTableBlob claims_a_gigabyte = pcf_other_table(PCF_TYPE_METRICS, 4);
        claims_a_gigabyte.declared_size = 0x40000000u;
        blobs.push_back(claims_a_gigabyte);
    }
    Loaded loaded = load(pcf_file(blobs));
    ASSERT_TRUE(loaded.loaded);
    EXPECT_EQ(loaded.messages, "");
    EXPECT_EQ(loaded.tables.entries, blobs.size());
    EXPECT_EQ(found(loaded.tables), 4u);
    EXPECT_EQ(loaded.allocations, 0);
    EXPECT_EQ(found_table(loaded.tables, PCF_TYPE_PROPERTIES).entry, 1u);
    const PcfIgnoredTable &second = loaded.result.warnings.second_tables;
    EXPECT_EQ(second.count, 2001u);
    EXPECT_EQ(second.first_type, PCF_TYPE_PROPERTIES);
    EXPECT_EQ(second.first_offset, pcf_file_offset(blobs, 5));

    loaded = load(sample_file());
    EXPECT_EQ(loaded.result.warnings.second_tables.count, 0u);
}

// Entries of types the readers never use hold no memory, however many there
// are; a file of only such entries fails as one without a properties table.
TEST(TableDirectory, UnusedEntriesCostNoMemory) {
    std::vector<PcfTableBlob> unused;
    for (uint32_t i = 0; i < 100000; ++i)
        unused.push_back({2 + 0x10000 * (i % 7), {}, 64, 0});
    Bytes file = pcf_file(unused);
    long live_before = static_cast<long>(mem_live_bytes());
    Loaded loaded = load(file);
    EXPECT_EQ(static_cast<long>(mem_live_bytes()), live_before);
    EXPECT_EQ(loaded.allocations, 0);
    EXPECT_TRUE(loaded.loaded);
    EXPECT_EQ(loaded.tables.entries, 100000u);

    ReadOutcome read = read_pcf(file);
    EXPECT_EQ(read.font, nullptr);
    EXPECT_EQ(read.messages, "no Property Block\n");
    EXPECT_STREQ(read.result.stop.detail,
                 "the 100000 directory entries read hold no table of type 1");

    std::vector<PcfTableBlob> blobs = unused;
    for (const PcfTableBlob &table : pcf_tables(sample_font(), PcfLayout{}))
        blobs.push_back(table);
    mem_fail_at(0);
    std::string intact = probe(sample_file());
    long intact_allocations = mem_allocations();
    mem_fail_at(0);
    EXPECT_EQ(probe(pcf_file(blobs)), intact);
    EXPECT_EQ(mem_allocations(), intact_allocations);
}

TEST(TableDirectory, TheFirstOfTwoTablesOfOneTypeIsRead) {
    TestFont other = sample_font();
    other.properties = {string_property("FONT", "Other")};
    PcfTableBlob other_properties = pcf_tables(other, PcfLayout{})[0];

    std::vector<PcfTableBlob> blobs = pcf_tables(sample_font(), PcfLayout{});
    blobs.push_back(other_properties);
    EXPECT_EQ(probe(pcf_file(blobs)), probe(sample_file()));

    blobs.insert(blobs.begin(), other_properties);
    std::string report = probe(pcf_file(blobs));
    EXPECT_EQ(report.rfind("Other : col 32 - 126 row 0 - 1\n", 0), 0u) << report;
}

// A table may declare no more than the whole file, though its bytes past the
// end of the file cost nothing: they would still be walked as zeros.
TEST(TableDirectory, AnOversizedTableStopsTheDirectoryWithTheAllocationMessage) {
    std::vector<PcfTableBlob> blobs = pcf_tables(sample_font(), PcfLayout{});
    size_t file_size = pcf_file(blobs).size();
    blobs[1].declared_size = static_cast<uint32_t>(file_size + 1);
    Loaded loaded = load(pcf_file(blobs));
    EXPECT_TRUE(loaded.loaded);
    EXPECT_EQ(loaded.messages, "failed to alloc. data block\n");
    EXPECT_EQ(found(loaded.tables), 1u);
    EXPECT_EQ(loaded.tables.entries, 1u);
    const PcfStop &note = loaded.result.directory_note;
    EXPECT_EQ(note.status, PCF_TABLE_TOO_LARGE);
    EXPECT_EQ(note.table_type, PCF_TYPE_METRICS);
    EXPECT_EQ(note.table_offset, pcf_file_offset(blobs, 1));
    EXPECT_EQ(note.offset_in_table, 0u);
    EXPECT_EQ(std::string(note.detail),
              "directory entry 1 declares " + std::to_string(file_size + 1) +
                  " bytes, more than the file's " + std::to_string(file_size));

    // A size equal to the file's length is still taken.
    blobs[1].declared_size = static_cast<uint32_t>(file_size);
    loaded = load(pcf_file(blobs));
    EXPECT_EQ(loaded.messages, "");
    EXPECT_EQ(found(loaded.tables), 4u);

    // Through the whole reader the metrics table is then missing.
    blobs[1].declared_size = 0xFFFFFFFFu;
    ReadOutcome read = read_pcf(pcf_file(blobs));
    EXPECT_EQ(read.messages, "failed to alloc. data block\nno Metrics Block\n");
    EXPECT_EQ(read.result.stop.table_type, PCF_TYPE_METRICS);
    EXPECT_STREQ(read.result.stop.detail, "the 1 directory entries read hold no table of type 4");
}

TEST(TableDirectory, HeldTablesTogetherReachAtMostTwiceTheFile) {
    // Each table declares the whole file: the first two fit twice its length,
    // the third would pass it and stops the directory like a failed allocation.
    std::vector<PcfTableBlob> blobs = pcf_tables(sample_font(), PcfLayout{});
    uint32_t whole = static_cast<uint32_t>(pcf_file(blobs).size());
    for (PcfTableBlob &blob : blobs)
        blob.declared_size = whole;
    Loaded loaded = load(pcf_file(blobs));
    EXPECT_EQ(loaded.messages, "failed to alloc. data block\n");
    EXPECT_EQ(found(loaded.tables), 2u);
    EXPECT_EQ(loaded.result.directory_note.table_type, PCF_TYPE_BITMAPS);
    std::string w = std::to_string(whole);
    EXPECT_EQ(std::string(loaded.result.directory_note.detail),
              "directory entry 2 declares " + w + " bytes; with the " + std::to_string(2 * whole) +
                  " already held that is more than " + std::to_string(2 * whole) +
                  ", twice the file");
}

TEST(TableDirectory, FindingTheTablesNeedsNoMemory) {
    for (long fail_at : {1, 2}) {
        mem_fail_at(fail_at);
        PcfTables tables;
        PcfReadResult result = {};
        ExactBlock file(sample_file());
        EXPECT_TRUE(pcf_load_tables(file.data.get(), file.size, &tables, &result));
        mem_fail_at(0);
        EXPECT_EQ(message_lines(result), "");
        EXPECT_EQ(found(tables), 4u);
    }
}

TEST(TableDirectory, ADirectoryEndingEarlyStillYieldsTheFont) {
    // The count claims far more entries than the file holds; the entries read
    // after the real ones are made of table data and come to nothing. Reading
    // them costs no allocation: the run allocates what the intact file does.
    PcfFileOptions options;
    options.table_count = 0xFFFFFFFFu;
    Bytes file = pcf_file(pcf_tables(sample_font(), PcfLayout{}), options);
    mem_fail_at(0);
    std::string intact = probe(sample_file());
    long intact_allocations = mem_allocations();
    mem_fail_at(0);
    ReadOutcome read = read_pcf(file);
    long allocations = mem_allocations();
    ASSERT_NE(read.font, nullptr);
    std::string report = read.messages + report_text(read.font);
    font_free(read.font);
    EXPECT_EQ(report, "prematured EOF\n" + intact);
    EXPECT_EQ(allocations, intact_allocations);

    const PcfStop &note = read.result.directory_note;
    size_t whole_entries = (file.size() - 8) / 16;
    EXPECT_EQ(note.status, PCF_DIRECTORY_CUT_SHORT);
    EXPECT_EQ(note.table_offset, 8 + 16 * whole_entries);
    EXPECT_EQ(std::string(note.detail),
              "directory entry " + std::to_string(whole_entries) + " of 4294967295 ends after " +
                  std::to_string((file.size() - 8) % 16) + " of its 16 bytes");
    EXPECT_EQ(read.result.stop.status, PCF_OK);
}

TEST(TableDirectory, ALastTableLongerThanTheFileIsReadWithoutAMessage) {
    std::vector<PcfTableBlob> blobs = pcf_tables(sample_font(), PcfLayout{});
    blobs[3].declared_size = static_cast<uint32_t>(blobs[3].bytes.size() + 200);
    EXPECT_EQ(probe(pcf_file(blobs)), probe(sample_file()));

    blobs.push_back(pcf_other_table(2, 40));
    blobs.back().declared_size = 100000;
    Bytes file = pcf_file(blobs);
    ReadOutcome read = read_pcf(file);
    ASSERT_NE(read.font, nullptr);
    EXPECT_EQ(read.messages + report_text(read.font), probe(sample_file()));
    font_free(read.font);
    const PcfCutTable &cut = read.result.warnings.cut_short;
    EXPECT_EQ(cut.count, 1u);
    EXPECT_EQ(cut.first_type, PCF_TYPE_ENCODINGS);
    EXPECT_EQ(cut.first_size, blobs[3].bytes.size() + 200);
    EXPECT_EQ(cut.first_offset, pcf_file_offset(blobs, 3));
    EXPECT_EQ(cut.first_present, file.size() - pcf_file_offset(blobs, 3));
}

// The report of the file as read from a buffer in which other bytes follow
// it: the reader must take none of them.
std::string probe_followed(const Bytes &file) {
    Bytes longer = file;
    longer.insert(longer.end(), 64, 0xA5);
    PcfReadResult result;
    Font *font = pcf_read_font(longer.data(), file.size(), ReadContext{}, &result);
    std::string text = message_lines(result);
    if (font != nullptr)
        text += report_text(font);
    font_free(font);
    return text;
}

// With each used table last in the file in turn, and in layouts whose bitmaps
// need no conversion, need their bits reversed, or their scan units swapped
// as well: every cut of the last table reads as the whole file with the bytes
// cut off set to zero, and nothing behind the file's block is read.
TEST(TableDirectory, ATableCutByTheEndOfTheFileReadsAsIfItsMissingBytesWereZero) {
    const PcfLayout layouts[] = {
        {}, {true, false, 4, 1, true}, {false, true, 4, 4, false}, {true, false, 2, 2, false}};
    for (const PcfLayout &layout : layouts) {
        for (size_t last = 0; last < 4; ++last) {
            std::vector<PcfTableBlob> blobs = pcf_tables(sample_font(), layout);
            std::rotate(blobs.begin() + static_cast<long>(last),
                        blobs.begin() + static_cast<long>(last) + 1, blobs.end());
            Bytes whole = pcf_file(blobs);
            size_t last_size = blobs.back().bytes.size();
            int differing = 0;
            // Cut no further than a table may declare more than the file.
            size_t cuts = std::min(last_size, whole.size() - last_size);
            for (size_t cut = 1; cut <= cuts; ++cut) {
                SCOPED_TRACE("type " + std::to_string(blobs.back().type) + ", cut " +
                             std::to_string(cut));
                Bytes zeroed = whole;
                std::fill(zeroed.end() - static_cast<long>(cut), zeroed.end(), 0);
                Bytes cut_file(whole.begin(), whole.end() - static_cast<long>(cut));
                std::string expected = probe(zeroed);
                ASSERT_EQ(probe(cut_file), expected);
                ASSERT_EQ(probe_followed(cut_file), expected);
                differing += expected != probe(whole);
            }
            // The cuts reach bytes that matter.
            EXPECT_GT(differing, 0) << "type " << blobs.back().type;
        }
    }
}

} // namespace
