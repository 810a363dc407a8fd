// Constants of the PCF file layout: file magic, table types and the bits of
// each table's format word.
#pragma once

#include <cstdint>

// The first four bytes of a PCF file, read least significant byte first.
const uint32_t PCF_MAGIC = 0x70636601u;

// Table types that the readers use; any other type is kept but never read.
const uint32_t PCF_TYPE_PROPERTIES = 1u;
const uint32_t PCF_TYPE_METRICS = 4u;
const uint32_t PCF_TYPE_BITMAPS = 8u;
const uint32_t PCF_TYPE_ENCODINGS = 32u;

// Format word bits. The format word opens every table and is always stored
// least significant byte first.
const uint32_t PCF_PAD_BITS = 0x3u;         // glyph rows padded to 1 << value bytes
const uint32_t PCF_MSB_BYTE_FIRST = 0x4u;   // values and scan units most significant byte first
const uint32_t PCF_MSB_BIT_FIRST = 0x8u;    // leftmost pixel in the most significant bit
const uint32_t PCF_UNIT_BITS = 0x30u;       // scan unit of bitmap data: 1 << value bytes
const uint32_t PCF_KIND_BITS = 0xFFFFFF00u; // layout kind of the table
const uint32_t PCF_KIND_DEFAULT = 0x000u;
const uint32_t PCF_KIND_COMPRESSED = 0x100u; // metrics only: five bytes per glyph

inline uint32_t pcf_glyph_pad(uint32_t format) {
    return 1u << (format & PCF_PAD_BITS);
}
inline uint32_t pcf_scan_unit(uint32_t format) {
    return 1u << ((format & PCF_UNIT_BITS) >> 4);
}
inline uint32_t pcf_kind(uint32_t format) {
    return format & PCF_KIND_BITS;
}
