// The file header, the table directory and the loading of table data.
#include <gtest/gtest.h>

#include <cstring>

#include <string>

#include "binprobe/pcf_tables.h"
#include "fontmodel/memory.h"
#include "fontmodel/memory_testing.h"
#include "param_names.h"
#include "pcf_test_support.h"

namespace {

struct Loaded {
    bool loaded;
    PcfTables tables;
    PcfReadResult result;
    std::string messages;
    long allocations;
};

Loaded load(const Bytes &bytes) {
    Loaded loaded = {};
    FILE *stream = stream_of(bytes);
    mem_fail_at(0);
    loaded.loaded = pcf_load_tables(stream, &loaded.tables, &loaded.result);
    loaded.allocations = mem_allocations();
    std::fclose(stream);
    loaded.messages = message_lines(loaded.result);
    return loaded;
}

size_t held(const PcfTables &tables) {
    size_t count = 0;
    for (const PcfTable &table : tables.held)
        count += table.data != nullptr;
    return count;
}

const PcfTable &held_table(const PcfTables &tables, uint32_t type) {
    for (const PcfTable &table : tables.held) {
        if (table.data != nullptr && table.type == type)
            return table;
    }
    static const PcfTable none = {};
    return none;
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
    EXPECT_EQ(held(loaded.tables), 0u);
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

TEST(TableDirectory, HoldsTheFirstTableOfEachUsedTypeWithItsFields) {
    std::vector<PcfTableBlob> blobs = pcf_tables(sample_font(), PcfLayout{});
    Loaded loaded = load(pcf_file(blobs));
    ASSERT_TRUE(loaded.loaded);
    EXPECT_EQ(loaded.messages, "");
    EXPECT_EQ(loaded.tables.entries, 4u);
    EXPECT_EQ(loaded.allocations, 4);
    for (size_t i = 0; i < blobs.size(); ++i) {
        const PcfTable &table = held_table(loaded.tables, blobs[i].type);
        ASSERT_NE(table.data, nullptr) << blobs[i].type;
        EXPECT_EQ(table.size, blobs[i].bytes.size());
        EXPECT_EQ(table.offset, pcf_file_offset(blobs, i));
        EXPECT_EQ(table.entry, i);
        EXPECT_EQ(0, std::memcmp(table.data, blobs[i].bytes.data(), table.size));
        // The table's own format word, least significant byte first.
        const Bytes &b = blobs[i].bytes;
        uint32_t format = b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24;
        PcfTableView view = pcf_table_view(&loaded.tables, blobs[i].type);
        EXPECT_EQ(view.format, format);
        EXPECT_FALSE(view.failed);
        EXPECT_EQ(table.format, format);
    }
    PcfTableView other = pcf_table_view(&loaded.tables, 2);
    EXPECT_EQ(other.data, nullptr);
    EXPECT_EQ(other.type, 2u);
    pcf_free_tables(&loaded.tables);
    EXPECT_EQ(held(loaded.tables), 0u);
}

TEST(TableDirectory, DataPastTheEndOfTheFileReadsAsZeroAndIsNoted) {
    PcfTableBlob partly = {PCF_TYPE_PROPERTIES, {'A', 'B', 'C', 'D', 'E', 'F'}, 10, {}};
    PcfTableBlob wholly = {PCF_TYPE_METRICS, {'G', 'H'}, 6, 4000};
    // The partly readable table is the last in the file.
    Loaded loaded = load(pcf_file({wholly, partly}));
    ASSERT_TRUE(loaded.loaded);
    EXPECT_EQ(loaded.messages, "");
    const unsigned char zeros[6] = {};
    EXPECT_EQ(0, std::memcmp(held_table(loaded.tables, PCF_TYPE_METRICS).data, zeros, 6));
    const unsigned char last[10] = {'A', 'B', 'C', 'D', 'E', 'F', 0, 0, 0, 0};
    EXPECT_EQ(0, std::memcmp(held_table(loaded.tables, PCF_TYPE_PROPERTIES).data, last, 10));
    // Both are cut short; the first in directory order is named.
    const PcfCutTable &cut = loaded.result.warnings.cut_short;
    EXPECT_EQ(cut.count, 2u);
    EXPECT_EQ(cut.first_type, PCF_TYPE_METRICS);
    EXPECT_EQ(cut.first_offset, 4000u);
    EXPECT_EQ(cut.first_size, 6u);
    EXPECT_EQ(cut.first_present, 0u);
    pcf_free_tables(&loaded.tables);

    loaded = load(pcf_file({partly}));
    EXPECT_EQ(loaded.result.warnings.cut_short.count, 1u);
    EXPECT_EQ(loaded.result.warnings.cut_short.first_type, PCF_TYPE_PROPERTIES);
    EXPECT_EQ(loaded.result.warnings.cut_short.first_size, 10u);
    EXPECT_EQ(loaded.result.warnings.cut_short.first_present, 6u);
    pcf_free_tables(&loaded.tables);

    loaded = load(sample_file());
    EXPECT_EQ(loaded.result.warnings.cut_short.count, 0u);
    pcf_free_tables(&loaded.tables);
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
    EXPECT_EQ(held(loaded.tables), 4u);
    EXPECT_EQ(loaded.allocations, 4);
    EXPECT_EQ(held_table(loaded.tables, PCF_TYPE_PROPERTIES).entry, 1u);
    const PcfIgnoredTable &second = loaded.result.warnings.second_tables;
    EXPECT_EQ(second.count, 2001u);
    EXPECT_EQ(second.first_type, PCF_TYPE_PROPERTIES);
    EXPECT_EQ(second.first_offset, pcf_file_offset(blobs, 5));
    pcf_free_tables(&loaded.tables);

    loaded = load(sample_file());
    EXPECT_EQ(loaded.result.warnings.second_tables.count, 0u);
    pcf_free_tables(&loaded.tables);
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
    pcf_free_tables(&loaded.tables);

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

TEST(TableDirectory, AnOversizedTableStopsTheDirectoryLikeAFailedAllocation) {
    std::vector<PcfTableBlob> blobs = pcf_tables(sample_font(), PcfLayout{});
    size_t file_size = pcf_file(blobs).size();
    blobs[1].declared_size = static_cast<uint32_t>(file_size + 1);
    Loaded loaded = load(pcf_file(blobs));
    EXPECT_TRUE(loaded.loaded);
    EXPECT_EQ(loaded.messages, "failed to alloc. data block\n");
    EXPECT_EQ(held(loaded.tables), 1u);
    EXPECT_EQ(loaded.tables.entries, 1u);
    const PcfStop &note = loaded.result.directory_note;
    EXPECT_EQ(note.status, PCF_TABLE_NOT_ALLOCATED);
    EXPECT_EQ(note.table_type, PCF_TYPE_METRICS);
    EXPECT_EQ(note.table_offset, pcf_file_offset(blobs, 1));
    EXPECT_EQ(note.offset_in_table, 0u);
    EXPECT_EQ(std::string(note.detail),
              "directory entry 1 declares " + std::to_string(file_size + 1) +
                  " bytes, more than the file's " + std::to_string(file_size));
    pcf_free_tables(&loaded.tables);

    // A size equal to the file's length is still allocated.
    blobs[1].declared_size = static_cast<uint32_t>(file_size);
    loaded = load(pcf_file(blobs));
    EXPECT_EQ(loaded.messages, "");
    EXPECT_EQ(held(loaded.tables), 4u);
    pcf_free_tables(&loaded.tables);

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
    EXPECT_EQ(held(loaded.tables), 2u);
    EXPECT_EQ(loaded.result.directory_note.table_type, PCF_TYPE_BITMAPS);
    std::string w = std::to_string(whole);
    EXPECT_EQ(std::string(loaded.result.directory_note.detail),
              "directory entry 2 declares " + w + " bytes; with the " + std::to_string(2 * whole) +
                  " already held that is more than " + std::to_string(2 * whole) +
                  ", twice the file");
    pcf_free_tables(&loaded.tables);
}

TEST(TableDirectory, AFailedAllocationKeepsTheTablesMadeSoFar) {
    Bytes file = sample_file();
    std::vector<PcfTableBlob> blobs = pcf_tables(sample_font(), PcfLayout{});
    PcfTables tables;
    PcfReadResult result = {};
    FILE *stream = stream_of(file);
    mem_fail_at(2);
    EXPECT_TRUE(pcf_load_tables(stream, &tables, &result));
    mem_fail_at(0);
    std::fclose(stream);
    EXPECT_EQ(message_lines(result), "failed to alloc. data block\n");
    EXPECT_EQ(held(tables), 1u);
    EXPECT_EQ(result.directory_note.table_type, PCF_TYPE_METRICS);
    EXPECT_EQ(std::string(result.directory_note.detail), "no memory for the " +
                                                             std::to_string(blobs[1].bytes.size()) +
                                                             " bytes of directory entry 1");
    pcf_free_tables(&tables);

    // Without a first table there is nothing to read: the note is the stop.
    result = {};
    stream = stream_of(file);
    mem_fail_at(1);
    EXPECT_FALSE(pcf_load_tables(stream, &tables, &result));
    mem_fail_at(0);
    std::fclose(stream);
    EXPECT_EQ(message_lines(result), "failed to alloc. data block\n");
    EXPECT_EQ(result.directory_note.status, PCF_OK);
    EXPECT_EQ(result.stop.status, PCF_TABLE_NOT_ALLOCATED);
    EXPECT_EQ(result.stop.table_type, PCF_TYPE_PROPERTIES);
    EXPECT_EQ(held(tables), 0u);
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

TEST(TableDirectory, ReadsFromMemoryStreams) {
    Bytes file = sample_file();
    FILE *stream = fmemopen(file.data(), file.size(), "rb");
    ASSERT_NE(stream, nullptr);
    PcfTables tables;
    PcfReadResult result = {};
    EXPECT_TRUE(pcf_load_tables(stream, &tables, &result));
    std::fclose(stream);
    EXPECT_EQ(message_lines(result), "");
    EXPECT_EQ(held(tables), 4u);
    pcf_free_tables(&tables);
}

} // namespace
