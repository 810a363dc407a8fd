// The file layout of PCF: its constants, the table directory, the tables
// found through it as views into the file's block, and the checked reads
// through which the table readers take every field.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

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
// The types whose tables the readers read, each the first of its type.
const uint32_t pcf_used_types[] = {PCF_TYPE_PROPERTIES, PCF_TYPE_METRICS, PCF_TYPE_BITMAPS,
                                   PCF_TYPE_ENCODINGS};
// The other table types a PCF file may hold, which only fontcheck looks at.
const uint32_t PCF_TYPE_ACCELERATORS = 2u;
const uint32_t PCF_TYPE_INK_METRICS = 16u;
const uint32_t PCF_TYPE_SWIDTHS = 64u;
const uint32_t PCF_TYPE_GLYPH_NAMES = 128u;
const uint32_t PCF_TYPE_BDF_ACCELERATORS = 256u;

// The name of a table type in messages ("glyph names"); "other" for a type
// that is none of the above.
const char *pcf_table_name(uint32_t type);

// Format word bits of the table's layout kind; the bits of its byte and bit
// order are in pcf_byte_order.h.
const uint32_t PCF_KIND_BITS = 0xFFFFFF00u; // layout kind of the table
const uint32_t PCF_KIND_DEFAULT = 0x000u;
const uint32_t PCF_KIND_COMPRESSED = 0x100u; // metrics only: five bytes per glyph

// One table of the file as its directory entry places it: a view into the
// file's block, nothing copied. A table may reach past the end of the file
// (files commonly declare their last table longer than what is left); its
// bytes there read as zero.
struct PcfTable {
    uint32_t type;
    uint32_t format; // as the directory gives it; readers use the table's own format word
    uint32_t size;   // declared size in bytes
    uint32_t offset; // file position of the data
    uint32_t entry;  // position of its entry in the directory, from 0
    // Where the table starts in the block (its end, for a table that starts
    // past it).
    const unsigned char *data;
    uint32_t present; // of its size, the bytes that the file holds
};

// The directory of one file as the reader read it: every entry, those of the
// tables the readers use and those they pass over, taken where it lies in the
// file's block. Nothing is copied, so nothing is held and nothing released.
struct PcfTables {
    const unsigned char *file;
    size_t file_size;
    uint32_t entries; // directory entries read whole, up to where the directory ended
};

// Directory entry number index, below tables.entries, placed in the block.
PcfTable pcf_directory_entry(const PcfTables &tables, uint32_t index);

// The first table of the type in directory order; false when the entries read
// hold none. A second table of a type that the readers use is never read.
bool pcf_find_table(const PcfTables &tables, uint32_t type, PcfTable *table);

// Reads the header and the directory of the file in the block, and checks the
// first table of each type that the readers use against the file's size. Sets
// the result's directory note and warnings. False when no entry could be read
// or taken, with the stop set; the tables then hold nothing. Allocates
// nothing.
bool pcf_load_tables(const unsigned char *data, size_t size, PcfTables *tables,
                     PcfReadResult *result);

// What the readers ask of one type of table: the status of each of its stops,
// and the layout kinds it takes.
struct PcfTableRules {
    uint32_t type;
    PcfStatus missing;     // the file has no table of the type
    PcfStatus bad_format;  // its format word gives a layout kind not taken
    PcfStatus bad_size;    // a field lies outside the table
    bool takes_compressed; // PCF_KIND_COMPRESSED besides PCF_KIND_DEFAULT
};

// One table as a reader sees it: its format word, and a cursor from which
// reads take field after field, each checked to lie inside the table. The
// first read that does not fit sets failed, which stays set: later reads give
// 0, so a reader may read a group of fields and look once.
struct PcfTableView {
    const unsigned char *data; // null when the file has no table of the type
    uint32_t size;
    uint32_t present; // bytes of data in the file; the rest of size reads as zero
    uint32_t type;    // the type asked for, present or not
    uint32_t offset;  // file position of the table
    uint32_t format;  // the table's own format word
    PcfStatus bad_size;
    uint64_t at; // the cursor: where the next read begins
    bool failed;
    uint64_t failed_offset; // where the first read that did not fit began
    uint64_t failed_end;    // and where it would have ended
};

// Opens the first table of the rules' type, reads its format word and looks
// at its layout kind; the cursor then stands behind the format word. False,
// with the stop, for a table that the file lacks, that is too short for its
// format word, or whose layout kind the rules do not take.
bool pcf_open_table(const PcfTables &tables, const PcfTableRules &rules, PcfTableView *table,
                    PcfStop *stop);

// Opens a table as far as the file holds it, for a caller that tells a table
// cut short by the end of the file itself: reads past the end of the file fail
// instead of reading as zero. The cursor stands behind the format word; false
// when the format word is not in the file.
bool pcf_open_stored_part(const PcfTable &found, PcfTableView *table);

// Whether the rules take the table's layout kind.
bool pcf_kind_taken(const PcfTableView &table, const PcfTableRules &rules);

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

inline void pcf_table_seek(PcfTableView *table, uint64_t offset) {
    table->at = offset;
}

// A field at offset that does not lie wholly in the part of the table that
// the file holds: checked against the table, zeros past the end of the file.
uint32_t pcf_table_field_past_file(PcfTableView *table, uint64_t offset, unsigned width);

// The 1-, 2- or 4-byte field at the cursor, in the table's byte order; checked.
// The cursor moves on behind the field, whether or not it could be read.
inline uint32_t pcf_table_next(PcfTableView *table, unsigned width) {
    uint64_t at = table->at;
    table->at += width;
    // Inside the part the file holds, hence inside the table.
    if (!table->failed && at + width <= table->present)
        return pcf_field(table->data + at, width, table->format);
    return pcf_table_field_past_file(table, at, width);
}

// Of the length bytes of the table from offset on, how many the file holds.
inline uint64_t pcf_table_in_file_length(const PcfTableView &table, uint64_t offset,
                                         uint64_t length) {
    return offset < table.present ? std::min(length, table.present - offset) : 0;
}

// Copies length bytes of the table from offset on, which the caller has made
// sure lie inside it, into target: bytes past the end of the file as zero.
inline void pcf_table_copy(const PcfTableView &table, uint64_t offset, uint64_t length,
                           unsigned char *target) {
    uint64_t in_file = pcf_table_in_file_length(table, offset, length);
    if (in_file != 0)
        std::memcpy(target, table.data + offset, in_file);
    if (in_file < length)
        std::memset(target + in_file, 0, length - in_file);
}

// The table's bytes from offset on, when length of them lie inside the table
// and inside the file; else null. Nothing is marked failed.
inline const unsigned char *pcf_table_in_file(const PcfTableView &table, uint64_t offset,
                                              uint64_t length) {
    if (offset > table.present || length > table.present - offset)
        return nullptr;
    return table.data + offset;
}

// Where the first zero byte lies among the limit bytes of the table from
// offset on, which the caller has made sure lie inside it; bytes past the end
// of the file are zero. offset + limit when none of them is zero.
inline uint64_t pcf_table_find_zero(const PcfTableView &table, uint64_t offset, uint64_t limit) {
    uint64_t in_file = pcf_table_in_file_length(table, offset, limit);
    if (in_file != 0) {
        const void *zero = std::memchr(table.data + offset, 0, static_cast<size_t>(in_file));
        if (zero != nullptr)
            return static_cast<uint64_t>(static_cast<const unsigned char *>(zero) - table.data);
    }
    return in_file < limit ? offset + in_file : offset + limit;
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
// A stop with the table's bad-size status at its first read that did not fit.
// The detail reads "the table holds N bytes, " then the part, then the bytes
// it needs: part names the fields that did not fit and ends in its verb ("95
// entries of 12 bytes need").
bool pcf_stop_short(PcfStop *stop, const PcfTableView &table, const char *part, ...)
    __attribute__((format(printf, 3, 4)));

// The table readers that pcf_read_font runs, in this order. Each converts
// what it reads to host order, stores it in the Font and returns true, or
// returns false with result->stop set.
//
// Every property of the properties table, into the Font's property list.
bool pcf_read_properties(const PcfTables &tables, Font *font, PcfReadResult *result);
// Every encoded glyph, from the metrics, bitmaps and encodings tables, and the
// glyph range that the encodings table declares, within the glyph bitmap
// allowance of the file that context describes, the bitmaps left blank when
// options say so. Fills the result's layout.
bool pcf_read_glyphs(const PcfTables &tables, const ReadContext &context,
                     const PcfReadOptions &options, Font *font, PcfReadResult *result);
