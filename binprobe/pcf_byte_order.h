// Byte and bit order of PCF table data. Table values come in the byte order
// that their table's format word announces; bitmaps in its bit order, byte
// order and scan unit. These operations bring them to host numbers and to
// bitmaps whose leftmost pixel is the most significant bit of the first byte.
#pragma once

#include <cstdint>

// Format word bits that describe byte and bit order. The format word opens
// every table and is always stored least significant byte first.
const uint32_t PCF_PAD_BITS = 0x3u;       // glyph rows padded to 1 << value bytes
const uint32_t PCF_MSB_BYTE_FIRST = 0x4u; // values and scan units most significant byte first
const uint32_t PCF_MSB_BIT_FIRST = 0x8u;  // leftmost pixel in the most significant bit
const uint32_t PCF_UNIT_BITS = 0x30u;     // scan unit of bitmap data: 1 << value bytes

// A one-byte field: the same byte as an unsigned number, whatever the format,
// since a single byte has no byte order.
inline uint32_t pcf_get8(const unsigned char *bytes) {
    return bytes[0];
}
// value holds the field's bytes as read least significant byte first; the
// result is that value in the format's byte order (only PCF_MSB_BYTE_FIRST
// counts). Inline: every field of every table comes through them.
inline uint16_t pcf_get16(uint16_t value, uint32_t format) {
    if ((format & PCF_MSB_BYTE_FIRST) == 0)
        return value;
    return static_cast<uint16_t>((value >> 8) | (value << 8));
}
inline uint32_t pcf_get32(uint32_t value, uint32_t format) {
    if ((format & PCF_MSB_BYTE_FIRST) == 0)
        return value;
    return (value >> 24) | ((value >> 8) & 0xFF00u) | ((value << 8) & 0xFF0000u) | (value << 24);
}

// In-place bitmap conversions over the first length bytes; nothing happens for
// a length of 0 or below. A trailing part-unit shorter than the unit is left
// unchanged by the swaps.
void pcf_invert_bits(unsigned char *buffer, int64_t length);
void pcf_swap_pairs(unsigned char *buffer, int64_t length);
void pcf_swap_quads(unsigned char *buffer, int64_t length);

// The field of width 1, 2 or 4 bytes that starts at bytes, as an unsigned
// number in the format's byte order. The caller has made sure that it lies
// inside its block.
inline uint32_t pcf_field(const unsigned char *bytes, unsigned width, uint32_t format) {
    if (width == 1)
        return pcf_get8(bytes);
    if (width == 2)
        return pcf_get16(static_cast<uint16_t>(bytes[0] | (bytes[1] << 8)), format);
    return pcf_get32(static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
                         (static_cast<uint32_t>(bytes[2]) << 16) |
                         (static_cast<uint32_t>(bytes[3]) << 24),
                     format);
}

// The field of width 1, 2 or 4 bytes at offset in a block of size bytes, as an
// unsigned number in the format's byte order. The read is checked: a field
// that does not lie wholly inside the block is not read, and neither is any
// field once *failed is set; both give 0 and leave *failed set. Offsets are
// formed in 64 bits, so no sum of file values can wrap.
inline uint32_t pcf_read_checked(const unsigned char *block, uint64_t size, uint64_t offset,
                                 unsigned width, uint32_t format, bool *failed) {
    if (*failed || offset > size || width > size - offset) {
        *failed = true;
        return 0;
    }
    return pcf_field(block + offset, width, format);
}
