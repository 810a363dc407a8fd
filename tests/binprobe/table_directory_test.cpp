// The file header, the table directory and the loading of table data.
#include <gtest/gtest.h>

#include <cstring>

#include <chrono>
#include <string>

#include "binprobe/pcf_byte_order.h"
#include "binprobe/pcf_format.h"
#include "binprobe/pcf_tables.h"
#include "fontmodel/memory.h"
#include "pcf_test_support.h"

namespace {

struct Loaded {
    PcfTable *tables;
    std::string messages;
};

Loaded load(const Bytes &bytes) {
    FILE *stream = stream_of(bytes);
    std::fflush(stdout);
    testing::internal::CaptureStdout();
    PcfTable *tables = pcf_load_tables(stream);
    std::string messages = testing::internal::GetCapturedStdout();
    std::fclose(stream);
    return {tables, messages};
}

size_t length(const PcfTable *tables) {
    size_t count = 0;
    for (; tables != nullptr; tables = tables->next)
        ++count;
    return count;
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
    const char *message;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const HeaderCase &c, std::ostream *os) {
    *os << c.what;
}

class BrokenHeader : public testing::TestWithParam<HeaderCase> {};

TEST_P(BrokenHeader, LoadsNoTables) {
    const HeaderCase &c = GetParam();
    Loaded loaded = load(c.bytes);
    EXPECT_EQ(loaded.tables, nullptr);
    EXPECT_EQ(loaded.messages, c.message);
    pcf_free_tables(loaded.tables);
}

INSTANTIATE_TEST_SUITE_P(
    Header, BrokenHeader,
    testing::Values(
        HeaderCase{"empty", {}, "failed to read version\n"},
        HeaderCase{"three bytes", {0x01, 0x66, 0x63}, "failed to read version\n"},
        HeaderCase{"magic only", {0x01, 0x66, 0x63, 0x70}, "failed to read ntables\n"},
        HeaderCase{"seven bytes", {9, 9, 9, 9, 1, 0, 0}, "failed to read ntables\n"},
        HeaderCase{"wrong magic", le32({0x70636602u, 4}), "PCF version mismatch\n"},
        HeaderCase{"magic in the wrong order", le32({0x01666370u, 4}), "PCF version mismatch\n"},
        HeaderCase{"no tables", le32({PCF_MAGIC, 0}), "no tables\n"},
        HeaderCase{"first entry cut short", le32({PCF_MAGIC, 1, 1, 0}), "prematured EOF\n"},
        HeaderCase{"huge count, no entries", le32({PCF_MAGIC, 0xFFFFFFFFu}), "prematured EOF\n"}),
    [](const testing::TestParamInfo<HeaderCase> &info) {
        std::string name = info.param.what;
        for (char &c : name)
            if (!isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

TEST(TableDirectory, KeepsDirectoryOrderAndFields) {
    std::vector<PcfTableBlob> blobs = pcf_tables(sample_font(), PcfLayout{});
    Loaded loaded = load(pcf_file(blobs));
    ASSERT_EQ(length(loaded.tables), 4u);
    EXPECT_EQ(loaded.messages, "");
    const uint32_t types[] = {1, 4, 8, 32};
    size_t i = 0;
    for (PcfTable *t = loaded.tables; t != nullptr; t = t->next, ++i) {
        EXPECT_EQ(t->type, types[i]);
        EXPECT_EQ(t->size, blobs[i].bytes.size());
        EXPECT_EQ(t->offset % 4, 0u);
        ASSERT_NE(t->data, nullptr);
        EXPECT_EQ(0, std::memcmp(t->data, blobs[i].bytes.data(), t->size));
        EXPECT_EQ(t->format, pcf_load32(t->data));
    }
    EXPECT_EQ(pcf_find_table(loaded.tables, PCF_TYPE_BITMAPS)->type, PCF_TYPE_BITMAPS);
    EXPECT_EQ(pcf_find_table(loaded.tables, 2), nullptr);
    EXPECT_EQ(pcf_find_table(nullptr, PCF_TYPE_PROPERTIES), nullptr);
    pcf_free_tables(loaded.tables);
    pcf_free_tables(nullptr);
}

TEST(TableDirectory, DataPastTheEndOfTheFileReadsAsZero) {
    PcfTableBlob partly = {PCF_TYPE_PROPERTIES, {'A', 'B', 'C', 'D', 'E', 'F'}, 10, {}};
    PcfTableBlob wholly = {PCF_TYPE_METRICS, {'G', 'H'}, 6, 4000};
    // The partly readable table is the last in the file.
    Loaded loaded = load(pcf_file({wholly, partly}));
    ASSERT_EQ(length(loaded.tables), 2u);
    EXPECT_EQ(loaded.messages, "");
    const unsigned char zeros[6] = {};
    EXPECT_EQ(0, std::memcmp(loaded.tables->data, zeros, sizeof zeros));
    const unsigned char last[10] = {'A', 'B', 'C', 'D', 'E', 'F', 0, 0, 0, 0};
    EXPECT_EQ(0, std::memcmp(loaded.tables->next->data, last, sizeof last));
    pcf_free_tables(loaded.tables);
}

TEST(TableDirectory, HoldsDataOnlyForTheFirstTableOfEachUsedType) {
    std::vector<PcfTableBlob> blobs = pcf_tables(sample_font(), PcfLayout{});
    blobs.insert(blobs.begin(), pcf_other_table(2, 64));
    blobs.push_back(pcf_tables(TestFont{}, PcfLayout{})[0]);
    for (int i = 0; i < 2000; ++i) {
        PcfTableBlob claims_a_gigabyte = pcf_other_table(PCF_TYPE_METRICS, 4);
        claims_a_gigabyte.declared_size = 0x40000000u;
        blobs.push_back(claims_a_gigabyte);
    }
    Loaded loaded = load(pcf_file(blobs));
    EXPECT_EQ(loaded.messages, "");
    ASSERT_EQ(length(loaded.tables), blobs.size());
    size_t held = 0;
    for (PcfTable *t = loaded.tables; t != nullptr; t = t->next)
        held += t->data != nullptr;
    EXPECT_EQ(held, 4u);
    EXPECT_EQ(loaded.tables->data, nullptr); // type 2 is never read
    EXPECT_EQ(pcf_find_table(loaded.tables, PCF_TYPE_PROPERTIES), loaded.tables->next);
    pcf_free_tables(loaded.tables);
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
    blobs[1].declared_size = static_cast<uint32_t>(pcf_file(blobs).size() + 1);
    Loaded loaded = load(pcf_file(blobs));
    EXPECT_EQ(loaded.messages, "failed to alloc. data block\n");
    EXPECT_EQ(length(loaded.tables), 1u);
    pcf_free_tables(loaded.tables);

    // A size equal to the file's length is still allocated.
    blobs[1].declared_size = static_cast<uint32_t>(pcf_file(blobs).size());
    loaded = load(pcf_file(blobs));
    EXPECT_EQ(loaded.messages, "");
    EXPECT_EQ(length(loaded.tables), 4u);
    pcf_free_tables(loaded.tables);

    // Through the whole reader the metrics table is then missing.
    blobs[1].declared_size = 0xFFFFFFFFu;
    EXPECT_EQ(probe(pcf_file(blobs)), "failed to alloc. data block\nno Metrics Block\n");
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
    EXPECT_EQ(length(loaded.tables), 2u);
    pcf_free_tables(loaded.tables);
}

TEST(TableDirectory, AFailedAllocationKeepsTheTablesMadeSoFar) {
    Bytes file = sample_file();
    mem_fail_at(3);
    Loaded loaded = load(file);
    mem_fail_at(0);
    EXPECT_EQ(loaded.messages, "failed to alloc. data block\n");
    EXPECT_EQ(length(loaded.tables), 2u);
    pcf_free_tables(loaded.tables);

    mem_fail_at(1);
    loaded = load(file);
    mem_fail_at(0);
    EXPECT_EQ(loaded.messages, "failed to alloc. data block\n");
    EXPECT_EQ(loaded.tables, nullptr);
}

TEST(TableDirectory, ADirectoryEndingEarlyStillYieldsTheFont) {
    // The count claims far more entries than the file holds; the entries read
    // after the real ones are made of table data and come to nothing.
    PcfFileOptions options;
    options.table_count = 0xFFFFFFFFu;
    Bytes file = pcf_file(pcf_tables(sample_font(), PcfLayout{}), options);
    auto start = std::chrono::steady_clock::now();
    std::string report = probe(file);
    auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(report, "prematured EOF\n" + probe(sample_file()));
    EXPECT_LT(elapsed, std::chrono::seconds(2));
}

TEST(TableDirectory, ALastTableLongerThanTheFileIsReadWithoutAMessage) {
    std::vector<PcfTableBlob> blobs = pcf_tables(sample_font(), PcfLayout{});
    blobs[3].declared_size = static_cast<uint32_t>(blobs[3].bytes.size() + 200);
    EXPECT_EQ(probe(pcf_file(blobs)), probe(sample_file()));

    blobs.push_back(pcf_other_table(2, 40));
    blobs.back().declared_size = 100000;
    EXPECT_EQ(probe(pcf_file(blobs)), probe(sample_file()));
}

TEST(TableDirectory, ReadsFromMemoryStreams) {
    Bytes file = sample_file();
    FILE *stream = fmemopen(file.data(), file.size(), "rb");
    ASSERT_NE(stream, nullptr);
    std::fflush(stdout);
    testing::internal::CaptureStdout();
    PcfTable *tables = pcf_load_tables(stream);
    std::string messages = testing::internal::GetCapturedStdout();
    std::fclose(stream);
    EXPECT_EQ(messages, "");
    EXPECT_EQ(length(tables), 4u);
    pcf_free_tables(tables);
}

} // namespace
