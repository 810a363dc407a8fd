// Byte and bit order of PCF table data. Table values come in the order that
// their table's format word announces; bitmaps in its bit order, byte order and
// scan unit. These operations bring them to host numbers and to bitmaps whose
// leftmost pixel is the most significant bit of the first byte.
//
// All access goes through bytes, so values may sit at any alignment.
#pragma once

#include <cstdint>
#include <cstring>

uint32_t pcf_get8(uint8_t value);
// value holds the field's bytes as loaded least significant byte first.
uint16_t pcf_get16(uint16_t value, uint32_t format);
uint32_t pcf_get32(uint32_t value, uint32_t format);

// In-place bitmap conversions over the first length bytes; nothing happens for
// a length of 0 or below. A trailing part-unit shorter than the unit is left
// unchanged by the swaps.
void pcf_invert_bits(unsigned char *buffer, int64_t length);
void pcf_swap_pairs(unsigned char *buffer, int64_t length);
void pcf_swap_quads(unsigned char *buffer, int64_t length);

// Brings a bitmap block stored with the given format to the model's order: bits
// reversed in each byte when the leftmost pixel is the least significant bit,
// then the bytes of each scan unit reversed when the byte order differs from
// the bit order.
void pcf_convert_bitmap_data(unsigned char *data, int64_t length, uint32_t format);

// Loads a field as it lies in the table, least significant byte first.
inline uint16_t pcf_load16(const unsigned char *p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
inline uint32_t pcf_load32(const unsigned char *p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Reads a field of the given format where it lies.
inline uint16_t pcf_read16(const unsigned char *p, uint32_t format) {
    return pcf_get16(pcf_load16(p), format);
}
inline uint32_t pcf_read32(const unsigned char *p, uint32_t format) {
    return pcf_get32(pcf_load32(p), format);
}

// Fields converted in place hold host numbers afterwards.
inline void pcf_put_host16(unsigned char *p, uint16_t value) {
    std::memcpy(p, &value, sizeof value);
}
inline void pcf_put_host32(unsigned char *p, uint32_t value) {
    std::memcpy(p, &value, sizeof value);
}
inline uint16_t pcf_host16(const unsigned char *p) {
    uint16_t value;
    std::memcpy(&value, p, sizeof value);
    return value;
}
inline uint32_t pcf_host32(const unsigned char *p) {
    uint32_t value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

// The same bits read as two's complement.
inline int16_t pcf_signed16(uint16_t value) {
    return static_cast<int16_t>(value >= 0x8000u ? static_cast<int32_t>(value) - 0x10000
                                                 : static_cast<int32_t>(value));
}
inline int32_t pcf_signed32(uint32_t value) {
    return value >= 0x80000000u ? -static_cast<int32_t>(~value) - 1 : static_cast<int32_t>(value);
}
