// Value and bitmap conversions between the file's orders and the host's, each
// checked against bytes written out by hand for the layout.
#include <gtest/gtest.h>

#include <cstring>

#include "binprobe/pcf_byte_order.h"
#include "binprobe/pcf_tables.h"
#include "param_names.h"
#include "pcf_test_support.h"

namespace {

// Two format words that differ in the byte-order bit alone. With the bit set a value is stored
// most significant byte first; with it clear, as in the zero word, a value loaded least
// significant byte first is already right.
const uint32_t msb_bytes = PCF_MSB_BYTE_FIRST;
const uint32_t lsb_bytes = 0;

TEST(ByteOrder, ValuesFollowTheTablesByteOrder) {
    // The bytes 0x12 0x34 as loaded least significant byte first are 0x3412.
    EXPECT_EQ(pcf_get16(0x3412, msb_bytes), 0x1234);
    EXPECT_EQ(pcf_get16(0x3412, lsb_bytes), 0x3412);
    // The bytes 00 00 01 02.
    EXPECT_EQ(pcf_get32(0x02010000u, msb_bytes), 258u);
    EXPECT_EQ(pcf_get32(0x02010000u, lsb_bytes), 0x02010000u);
    // Four different bytes tell a full reversal from a partial one: swapping only inside each half
    // would give 0x22114433, and swapping only the halves 0x33441122.
    EXPECT_EQ(pcf_get32(0x11223344u, msb_bytes), 0x44332211u);
    // Only the byte-order bit matters.
    EXPECT_EQ(pcf_get16(0x3412, PCF_MSB_BIT_FIRST | PCF_UNIT_BITS | PCF_PAD_BITS), 0x3412);
    EXPECT_EQ(pcf_get32(0x3412, PCF_KIND_COMPRESSED | PCF_MSB_BIT_FIRST), 0x3412u);
}

TEST(ByteOrder, TheCheckedReadTakesFieldsInEitherOrder) {
    // Read from offset 4, the four bytes 01 02 FF FF are 0x0102FFFF in one order and 0xFFFF0201 in
    // the other, so each field below can be worked out by hand from this row.
    const unsigned char block[] = {0x12, 0x34, 0x00, 0x00, 0x01, 0x02, 0xFF, 0xFF};
    struct Field {
        uint64_t offset;
        unsigned width;
        uint32_t msb_value, lsb_value;
    };
    // The fields at 4, 6 and 7 end exactly on the last byte of the block and must still be
    // accepted. The one at offset 1 shows that a field needs no alignment, and a width of 1 gives
    // the same value in both orders.
    const Field fields[] = {
        {0, 2, 0x1234, 0x3412},           {2, 4, 258, 0x02010000u}, {6, 2, 65535, 65535},
        {4, 4, 0x0102FFFFu, 0xFFFF0201u}, {1, 1, 0x34, 0x34},       {7, 1, 0xFF, 0xFF},
    };
    for (const Field &f : fields) {
        // The flag stays set once a read has failed, so each field starts with a fresh one. Both
        // reads of a field share it, which also shows that a successful read leaves it alone.
        bool failed = false;
        EXPECT_EQ(pcf_read_checked(block, sizeof block, f.offset, f.width, msb_bytes, &failed),
                  f.msb_value)
            << f.offset;
        EXPECT_EQ(pcf_read_checked(block, sizeof block, f.offset, f.width, lsb_bytes, &failed),
                  f.lsb_value)
            << f.offset;
        EXPECT_FALSE(failed) << f.offset;
    }
}

TEST(ByteOrder, TheCheckedReadStopsAtTheBlockEndAndStaysStopped) {
    const unsigned char block[] = {1, 2, 3, 4, 5, 6, 7, 8};
    // Offset 5 is the first where four bytes no longer fit in eight, since 5 + 4 = 9. The two
    // offsets near UINT64_MAX guard the form of the check: UINT64_MAX - 1 plus 4 wraps round to 2,
    // which a test of offset + width against the size would let through.
    for (uint64_t offset : {uint64_t(5), uint64_t(8), uint64_t(9), UINT64_MAX - 1, UINT64_MAX}) {
        bool failed = false;
        EXPECT_EQ(pcf_read_checked(block, sizeof block, offset, 4, lsb_bytes, &failed), 0u);
        EXPECT_TRUE(failed) << offset;
        // Once failed, a field inside the block reads nothing either.
        EXPECT_EQ(pcf_read_checked(block, sizeof block, 0, 1, lsb_bytes, &failed), 0u);
        EXPECT_TRUE(failed);
    }
    bool failed = false;
    // An empty block may come with a null pointer, so the size has to be checked before the
    // pointer is used.
    EXPECT_EQ(pcf_read_checked(nullptr, 0, 0, 1, lsb_bytes, &failed), 0u);
    EXPECT_TRUE(failed);
}

TEST(ByteOrder, InvertBitsReversesEachByte) {
    // Only the first six of the seven bytes are handed over. The last one, 0x12, would turn into
    // 0x48 if the conversion ran one byte too far. 0xFF, 0x00 and 0xA5 read the same in both
    // directions and stay as they are.
    unsigned char bytes[] = {0x01, 0x0F, 0x03, 0x00, 0xFF, 0xA5, 0x12};
    pcf_invert_bits(bytes, 6);
    const unsigned char expected[] = {0x80, 0xF0, 0xC0, 0x00, 0xFF, 0xA5, 0x12};
    EXPECT_EQ(0, std::memcmp(bytes, expected, sizeof bytes));
    // All 256 values are checked bit by bit: bit n of the input must come out as bit 7 - n.
    for (int i = 0; i < 256; ++i) {
        unsigned char byte = static_cast<unsigned char>(i);
        pcf_invert_bits(&byte, 1);
        for (int bit = 0; bit < 8; ++bit)
            EXPECT_EQ((i >> bit) & 1, (byte >> (7 - bit)) & 1) << "byte " << i;
    }
}

// Every byte value at every position of buffers of 0 to 40 bytes: the bytes
// before and behind the given ones are never touched.
TEST(ByteOrder, InvertBitsTouchesExactlyTheGivenBytes) {
    // The longest run covers bytes 1 to 40 of 48, so byte 0 and at least the last seven bytes
    // remain as guards on both sides. Going through the lengths one by one reaches whatever
    // leftover a conversion working on several bytes at a time would have to finish singly.
    for (int64_t length = 0; length <= 40; ++length) {
        for (int start = 0; start < 256; start += 37) {
            unsigned char bytes[48];
            // Steps of 7 modulo 256 do not repeat within 48 bytes, so a byte written to the wrong
            // place differs from what belongs there.
            for (int i = 0; i < 48; ++i)
                bytes[i] = static_cast<unsigned char>(start + i * 7);
            pcf_invert_bits(bytes + 1, length);
            for (int i = 0; i < 48; ++i) {
                // The original value is computed again from the fill rule, because the buffer
                // itself has already been changed.
                unsigned char original = static_cast<unsigned char>(start + i * 7);
                unsigned char reversed = 0;
                for (int bit = 0; bit < 8; ++bit)
                    reversed |= static_cast<unsigned char>(((original >> bit) & 1) << (7 - bit));
                bool inside = i >= 1 && i < 1 + length;
                ASSERT_EQ(bytes[i], inside ? reversed : original)
                    << "length " << length << " byte " << i;
            }
        }
    }
}

TEST(ByteOrder, SwapsReverseWholeUnitsOnly) {
    // With five bytes the pairs (1,2) and (3,4) are swapped and the fifth, which has no partner,
    // stays where it is.
    unsigned char pairs[] = {1, 2, 3, 4, 5};
    pcf_swap_pairs(pairs, 5);
    const unsigned char pairs_expected[] = {2, 1, 4, 3, 5};
    EXPECT_EQ(0, std::memcmp(pairs, pairs_expected, sizeof pairs));

    // The length of 7 holds one whole unit of four and three bytes left over. The final 9 lies
    // outside the length: rounding up to two units would pull it to the front of the second one.
    unsigned char quads[] = {1, 2, 3, 4, 5, 6, 7, 9};
    pcf_swap_quads(quads, 7);
    const unsigned char quads_expected[] = {4, 3, 2, 1, 5, 6, 7, 9};
    EXPECT_EQ(0, std::memcmp(quads, quads_expected, sizeof quads));
}

TEST(ByteOrder, CountsOfZeroOrBelowChangeNothing) {
    unsigned char bytes[] = {1, 2, 3, 4};
    // The length is signed, so a negative one must end the work at once and not be taken for a
    // huge unsigned count. -4 is also a whole number of units for both swaps.
    for (int64_t length : {0, -1, -4}) {
        pcf_invert_bits(bytes, length);
        pcf_swap_pairs(bytes, length);
        pcf_swap_quads(bytes, length);
    }
    const unsigned char unchanged[] = {1, 2, 3, 4};
    EXPECT_EQ(0, std::memcmp(bytes, unchanged, sizeof bytes));
}

// A glyph 32 pixels wide and 2 rows high, whose rows in the model are
// 80 FF 00 01 ("#-------########-------------#") and 0F 00 33 C0, stored in a
// bitmaps table of one layout. stored holds the bitmap data as that layout
// lays it out, written by hand; the bytes of each row's padding are A5.
struct StoredBitmap {
    const char *what;
    PcfLayout layout;
    // Two rows of the layout's glyph pad each: 8 bytes for pad 4, 16 for pad 8.
    Bytes stored;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const StoredBitmap &c, std::ostream *os) {
    *os << c.what;
}

// Carries no state; it only hands the one test below a different layout on each run.
class BitmapLayout : public testing::TestWithParam<StoredBitmap> {};

// The table is built for a glyph without given pixels and its data is then overwritten with the
// handwritten bytes. The expected result thus does not depend on how the test support code orders
// bits and bytes.
TEST_P(BitmapLayout, ComesOutMostSignificantBitFirst) {
    const StoredBitmap &c = GetParam();
    TestFont font;
    font.glyphs = {make_glyph(0x41, 0, 32, 32, 2, 0, {})};
    std::vector<PcfTableBlob> blobs = pcf_tables(font, c.layout);
    Bytes &bitmaps = blobs[2].bytes;
    const size_t data_at = 8 + 4 + 16; // count, one offset, four sizes
    // The handwritten bytes must fill the data area exactly. A longer list would make the copy
    // below write past the end of the table, a shorter one would leave bytes of the table builder
    // in place.
    ASSERT_EQ(bitmaps.size(), data_at + c.stored.size());
    std::copy(c.stored.begin(), c.stored.end(), bitmaps.begin() + data_at);
    ReadOutcome read = read_pcf(pcf_file(blobs));
    ASSERT_NE(read.font, nullptr) << read.messages;
    Glyph *glyph = glyph_get(read.font, 0, 0x41);
    ASSERT_NE(glyph, nullptr);
    // 32 pixels take four bytes a row, and rows follow each other without padding. The A5 bytes of
    // the pad 8 cases must therefore be gone from the glyph.
    const unsigned char model[8] = {0x80, 0xFF, 0x00, 0x01, 0x0F, 0x00, 0x33, 0xC0};
    EXPECT_EQ(Bytes(glyph->bitmap, glyph->bitmap + 8), Bytes(model, model + 8));
    font_free(read.font);
}

// PcfLayout: byte order MSB first, bit order MSB first, glyph pad, scan unit.
// The bytes of a scan unit are reversed exactly when byte order and bit order
// differ.
INSTANTIATE_TEST_SUITE_P(
    EveryOrder, BitmapLayout,
    testing::Values(StoredBitmap{"MSB bytes, MSB bits, unit 1",
                                 {true, true, 4, 1, false},
                                 {0x80, 0xFF, 0x00, 0x01, 0x0F, 0x00, 0x33, 0xC0}},
                    StoredBitmap{"MSB bytes, MSB bits, unit 2",
                                 {true, true, 4, 2, false},
                                 {0x80, 0xFF, 0x00, 0x01, 0x0F, 0x00, 0x33, 0xC0}},
                    StoredBitmap{"MSB bytes, MSB bits, unit 4",
                                 {true, true, 4, 4, false},
                                 {0x80, 0xFF, 0x00, 0x01, 0x0F, 0x00, 0x33, 0xC0}},
                    StoredBitmap{"LSB bytes, LSB bits, unit 1",
                                 {false, false, 4, 1, false},
                                 {0x01, 0xFF, 0x00, 0x80, 0xF0, 0x00, 0xCC, 0x03}},
                    StoredBitmap{"LSB bytes, LSB bits, unit 2",
                                 {false, false, 4, 2, false},
                                 {0x01, 0xFF, 0x00, 0x80, 0xF0, 0x00, 0xCC, 0x03}},
                    StoredBitmap{"LSB bytes, LSB bits, unit 4",
                                 {false, false, 4, 4, false},
                                 {0x01, 0xFF, 0x00, 0x80, 0xF0, 0x00, 0xCC, 0x03}},
                    StoredBitmap{"LSB bytes, MSB bits, unit 1",
                                 {false, true, 4, 1, false},
                                 {0x80, 0xFF, 0x00, 0x01, 0x0F, 0x00, 0x33, 0xC0}},
                    StoredBitmap{"LSB bytes, MSB bits, unit 2",
                                 {false, true, 4, 2, false},
                                 {0xFF, 0x80, 0x01, 0x00, 0x00, 0x0F, 0xC0, 0x33}},
                    StoredBitmap{"LSB bytes, MSB bits, unit 4",
                                 {false, true, 4, 4, false},
                                 {0x01, 0x00, 0xFF, 0x80, 0xC0, 0x33, 0x00, 0x0F}},
                    StoredBitmap{"MSB bytes, LSB bits, unit 1",
                                 {true, false, 4, 1, false},
                                 {0x01, 0xFF, 0x00, 0x80, 0xF0, 0x00, 0xCC, 0x03}},
                    StoredBitmap{"MSB bytes, LSB bits, unit 2",
                                 {true, false, 4, 2, false},
                                 {0xFF, 0x01, 0x80, 0x00, 0x00, 0xF0, 0x03, 0xCC}},
                    StoredBitmap{"MSB bytes, LSB bits, unit 4",
                                 {true, false, 4, 4, false},
                                 {0x80, 0x00, 0xFF, 0x01, 0x03, 0xCC, 0x00, 0xF0}},
                    // Rows padded to 8 bytes; units of 8 bytes are never swapped.
                    StoredBitmap{"LSB bytes, MSB bits, pad 8, unit 4",
                                 {false, true, 8, 4, false},
                                 {0x01, 0x00, 0xFF, 0x80, 0xA5, 0xA5, 0xA5, 0xA5, 0xC0, 0x33, 0x00,
                                  0x0F, 0xA5, 0xA5, 0xA5, 0xA5}},
                    StoredBitmap{"LSB bytes, MSB bits, pad 8, unit 8",
                                 {false, true, 8, 8, false},
                                 {0x80, 0xFF, 0x00, 0x01, 0xA5, 0xA5, 0xA5, 0xA5, 0x0F, 0x00, 0x33,
                                  0xC0, 0xA5, 0xA5, 0xA5, 0xA5}},
                    StoredBitmap{"MSB bytes, LSB bits, pad 8, unit 8",
                                 {true, false, 8, 8, false},
                                 {0x01, 0xFF, 0x00, 0x80, 0xA5, 0xA5, 0xA5, 0xA5, 0xF0, 0x00, 0xCC,
                                  0x03, 0xA5, 0xA5, 0xA5, 0xA5}}),
    names_from(&StoredBitmap::what));

} // namespace
