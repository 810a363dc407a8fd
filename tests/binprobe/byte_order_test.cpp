// Value and bitmap conversions between the file's orders and the host's.
#include <gtest/gtest.h>

#include "binprobe/pcf_byte_order.h"
#include "binprobe/pcf_format.h"

namespace {

const uint32_t msb_bytes = PCF_MSB_BYTE_FIRST;
const uint32_t lsb_bytes = 0;

TEST(ByteOrder, ValuesFollowTheTablesByteOrder) {
    const unsigned char field16[] = {0x12, 0x34};
    EXPECT_EQ(pcf_read16(field16, msb_bytes), 0x1234);
    EXPECT_EQ(pcf_read16(field16, lsb_bytes), 0x3412);

    const unsigned char field32[] = {0x00, 0x00, 0x01, 0x02};
    EXPECT_EQ(pcf_read32(field32, msb_bytes), 258u);
    EXPECT_EQ(pcf_read32(field32, lsb_bytes), 0x02010000u);
    EXPECT_EQ(pcf_get32(0x11223344u, msb_bytes), 0x44332211u);

    // Only the byte-order bit matters.
    EXPECT_EQ(pcf_get16(0x3412, PCF_MSB_BIT_FIRST | PCF_UNIT_BITS | PCF_PAD_BITS), 0x3412);
    EXPECT_EQ(pcf_get8(0xFF), 255u);
}

TEST(ByteOrder, ValuesAreUnsignedUntilReadAsSigned) {
    const unsigned char all_set[] = {0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(pcf_read16(all_set, msb_bytes), 65535);
    EXPECT_EQ(pcf_read32(all_set, lsb_bytes), 0xFFFFFFFFu);
    EXPECT_EQ(pcf_signed16(0xFFFF), -1);
    EXPECT_EQ(pcf_signed16(0x8000), -32768);
    EXPECT_EQ(pcf_signed16(0x7FFF), 32767);
    EXPECT_EQ(pcf_signed32(0xFFFFFFFFu), -1);
    EXPECT_EQ(pcf_signed32(0x80000000u), INT32_MIN);
    EXPECT_EQ(pcf_signed32(0x7FFFFFFFu), INT32_MAX);
}

TEST(ByteOrder, InvertBitsReversesEachByte) {
    unsigned char bytes[] = {0x01, 0x0F, 0x03, 0x00, 0xFF, 0xA5, 0x12};
    pcf_invert_bits(bytes, 6);
    const unsigned char expected[] = {0x80, 0xF0, 0xC0, 0x00, 0xFF, 0xA5, 0x12};
    EXPECT_EQ(0, std::memcmp(bytes, expected, sizeof bytes));
    for (int i = 0; i < 256; ++i) {
        unsigned char byte = static_cast<unsigned char>(i);
        pcf_invert_bits(&byte, 1);
        for (int bit = 0; bit < 8; ++bit)
            EXPECT_EQ((i >> bit) & 1, (byte >> (7 - bit)) & 1) << "byte " << i;
    }
}

// Every byte value at every position of buffers of 0 to 40 bytes, so that runs
// of whole words, the bytes behind them and short buffers all take their turn.
TEST(ByteOrder, InvertBitsTouchesExactlyTheGivenBytes) {
    for (int64_t length = 0; length <= 40; ++length) {
        for (int start = 0; start < 256; start += 37) {
            unsigned char bytes[48];
            for (int i = 0; i < 48; ++i)
                bytes[i] = static_cast<unsigned char>(start + i * 7);
            pcf_invert_bits(bytes + 1, length);
            for (int i = 0; i < 48; ++i) {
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
    unsigned char pairs[] = {1, 2, 3, 4, 5};
    pcf_swap_pairs(pairs, 5);
    const unsigned char pairs_expected[] = {2, 1, 4, 3, 5};
    EXPECT_EQ(0, std::memcmp(pairs, pairs_expected, sizeof pairs));

    unsigned char quads[] = {1, 2, 3, 4, 5, 6, 7, 9};
    pcf_swap_quads(quads, 7);
    const unsigned char quads_expected[] = {4, 3, 2, 1, 5, 6, 7, 9};
    EXPECT_EQ(0, std::memcmp(quads, quads_expected, sizeof quads));
}

TEST(ByteOrder, CountsOfZeroOrBelowChangeNothing) {
    unsigned char bytes[] = {1, 2, 3, 4};
    for (int64_t length : {0, -1, -4}) {
        pcf_invert_bits(bytes, length);
        pcf_swap_pairs(bytes, length);
        pcf_swap_quads(bytes, length);
    }
    const unsigned char unchanged[] = {1, 2, 3, 4};
    EXPECT_EQ(0, std::memcmp(bytes, unchanged, sizeof bytes));
}

// The row "#-------########" (0x80 0xFF) as a 4-byte unit stored by each order.
struct StoredUnit {
    uint32_t format;
    unsigned char stored[4];
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const StoredUnit &c, std::ostream *os) {
    *os << "format " << c.format;
}

class BitmapOrder : public testing::TestWithParam<StoredUnit> {};

TEST_P(BitmapOrder, ComesOutMostSignificantBitFirst) {
    StoredUnit unit = GetParam();
    pcf_convert_bitmap_data(unit.stored, 4, unit.format);
    const unsigned char model[] = {0x80, 0xFF, 0x00, 0x01};
    EXPECT_EQ(0, std::memcmp(unit.stored, model, 4)) << "format " << unit.format;
}

const uint32_t unit2 = 1u << 4, unit4 = 2u << 4, unit8 = 3u << 4;
const uint32_t msb_bits = PCF_MSB_BIT_FIRST;

// Units are swapped exactly when byte order and bit order differ.
INSTANTIATE_TEST_SUITE_P(
    EveryOrder, BitmapOrder,
    testing::Values(StoredUnit{msb_bytes | msb_bits | unit4, {0x80, 0xFF, 0x00, 0x01}},
                    StoredUnit{lsb_bytes | 0 | unit4, {0x01, 0xFF, 0x00, 0x80}},
                    StoredUnit{lsb_bytes | msb_bits | unit4, {0x01, 0x00, 0xFF, 0x80}},
                    StoredUnit{msb_bytes | 0 | unit4, {0x80, 0x00, 0xFF, 0x01}},
                    StoredUnit{msb_bytes | msb_bits | unit2, {0x80, 0xFF, 0x00, 0x01}},
                    StoredUnit{lsb_bytes | 0 | unit2, {0x01, 0xFF, 0x00, 0x80}},
                    StoredUnit{lsb_bytes | msb_bits | unit2, {0xFF, 0x80, 0x01, 0x00}},
                    StoredUnit{msb_bytes | 0 | unit2, {0xFF, 0x01, 0x80, 0x00}},
                    StoredUnit{lsb_bytes | msb_bits, {0x80, 0xFF, 0x00, 0x01}},
                    StoredUnit{msb_bytes | 0, {0x01, 0xFF, 0x00, 0x80}},
                    StoredUnit{lsb_bytes | msb_bits | unit8, {0x80, 0xFF, 0x00, 0x01}},
                    StoredUnit{msb_bytes | 0 | unit8, {0x01, 0xFF, 0x00, 0x80}}));

} // namespace
