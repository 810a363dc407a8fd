// The file layout of PCF: its constants, the table directory, the tables
// loaded from it, and a checked view of one table through which the table
// readers read every field.
#pragma once

#include <cstdint>
#include <cstdio>

#include "binprobe/pcf_byte_order.h"
#include "binprobe/pcf_font.h"
#include "fontmodel/font.h"

// The first four bytes of a PCF file, read least significant byte first.
const uint32_t PCF_MAGIC = 0x70636601u;

// Table types that the readers use; tables of other types are never read.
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

// One table loaded from the file. Its data is one block of size bytes,
// zero-filled before the file's bytes are read into it, so bytes that the file
// does not hold read as zero.
struct PcfTable {
    uint32_t type;
    uint32_t format;     // as the directory gives it; readers use the table's own format word
    uint32_t size;       // declared size in bytes
    uint32_t offset;     // file position of the data
    uint32_t entry;      // position of its entry in the directory, from 0
    unsigned char *data; // null when the file has no table of this type
};

// The tables of one file that the readers use: the first table of each used
// type, in the order of PCF_TYPE_PROPERTIES, _METRICS, _BITMAPS, _ENCODINGS.
// Other entries of the directory are only counted, so a directory of any
// length costs no memory beyond these four tables.
struct PcfTables {
    PcfTable held[4];
    uint32_t entries; // directory entries read whole
};

// Reads the header, the directory and the data of the tables the readers use.
// Sets the result's directory note and warnings. False when no entry could be
// read or allocated, with the stop set; the tables then hold nothing.
bool pcf_load_tables(FILE *stream, PcfTables *tables, PcfReadResult *result);
void pcf_free_tables(PcfTables *tables);

// One table as the readers see it: its format word, and reads that check that
// every field lies inside the table. The first read that does not fit sets
// failed, which stays set: later reads give 0, so a reader may read a group of
// fields and look once.
struct PcfTableView {
    unsigned char *data; // null when the file has no table of the type
    uint32_t size;
    uint32_t type;   // the type asked for, present or not
    uint32_t offset; // file position of the table
    uint32_t format; // the table's own format word
    bool failed;
    uint64_t failed_offset; // where the first read that did not fit began
    uint64_t failed_end;    // and where it would have ended
};

// The view of the first table of the type, with its format word read; failed
// is set when the table is too short for the format word. A type that the
// file lacks gives a view without data.
PcfTableView pcf_table_view(PcfTables *tables, uint32_t type);

inline uint32_t pcf_layout_kind(const PcfTableView &table) {
    return table.format & PCF_KIND_BITS;
}

// Records the first read that does not fit.
inline void pcf_table_fail(PcfTableView *table, uint64_t offset, uint64_t length) {
    if (table->failed)
        return;
    table->failed = true;
    table->failed_offset = offset;
    table->failed_end = offset + length;
}

// Whether length bytes from offset lie inside the table; when not, failed is
// set as by a read.
inline bool pcf_table_holds(PcfTableView *table, uint64_t offset, uint64_t length) {
    if (!table->failed && offset <= table->size && length <= table->size - offset)
        return true;
    pcf_table_fail(table, offset, length);
    return false;
}

// The 1-, 2- or 4-byte field at offset, in the table's byte order; checked.
inline uint32_t pcf_table_read(PcfTableView *table, uint64_t offset, unsigned width) {
    bool failed = table->failed;
    uint32_t value =
        pcf_read_checked(table->data, table->size, offset, width, table->format, &failed);
    if (failed)
        pcf_table_fail(table, offset, width);
    return value;
}

// The table's bytes from offset on, when length of them lie inside the table;
// else null, with failed set.
inline unsigned char *pcf_table_bytes(PcfTableView *table, uint64_t offset, uint64_t length) {
    return pcf_table_holds(table, offset, length) ? table->data + offset : nullptr;
}

// Fill a stop and return false, so that a reader can end with them. The detail
// is formatted like printf.
bool pcf_stop(PcfStop *stop, PcfStatus status, uint32_t table_type, uint64_t table_offset,
              uint64_t offset_in_table, const char *detail, ...)
    __attribute__((format(printf, 6, 7)));
// A stop inside the table.
bool pcf_stop_at(PcfStop *stop, PcfStatus status, const PcfTableView &table,
                 uint64_t offset_in_table, const char *detail, ...)
    __attribute__((format(printf, 5, 6)));
// A stop at the table's first read that did not fit. The detail reads "the
// table holds N bytes, " then the part, then the bytes it needs: part names
// the fields that did not fit and ends in its verb ("95 entries of 12 bytes
// need").
bool pcf_stop_short(PcfStop *stop, PcfStatus status, const PcfTableView &table, const char *part,
                    ...) __attribute__((format(printf, 4, 5)));

// A stop for a table that the file lacks, or whose directory entry was not
// reached.
bool pcf_stop_missing(PcfStop *stop, PcfStatus status, const PcfTables &tables,
                      const PcfTableView &table);

// The table readers that pcf_read_font runs, in this order. Each converts
// what it reads to host order, stores it in the Font and returns true, or
// returns false with result->stop set.
//
// Every property of the properties table, into the Font's property list.
bool pcf_read_properties(PcfTables *tables, Font *font, PcfReadResult *result);
// Every encoded glyph, from the metrics, bitmaps and encodings tables, and the
// glyph range that the encodings table declares.
bool pcf_read_glyphs(PcfTables *tables, Font *font, PcfReadResult *result);
