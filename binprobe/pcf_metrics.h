// The layout of a metrics table, which the ink metrics table shares, and the
// two decoders of its entries: the glyph reader takes each glyph's metrics
// through them, and fontcheck's lint the bounds of every glyph.
#pragma once

#include <cstdint>

#include "binprobe/pcf_tables.h"
#include "fontmodel/font.h"

// The metrics table: layout kind 0 or PCF_KIND_COMPRESSED.
extern const PcfTableRules pcf_metrics_rules;

// One entry of the full layout: six 16-bit values in the order of CharMetrics.
const uint64_t PCF_METRICS_SIZE = 12;
// One entry of the compressed layout: five bytes, each its value plus 128.
const uint64_t PCF_COMPRESSED_METRICS_SIZE = 5;

// A metrics table with its entries located inside it.
struct PcfMetricsTable {
    PcfTableView table;
    bool compressed;
    uint32_t count; // glyphs
    uint64_t entries_at;
    uint64_t entry_size;
};

// Reads the glyph count of the open table and places its entries:
// compressed tables count their glyphs in 16 bits, full ones in 32, and any
// other layout kind reads as full. False, with the table's bad-size stop, when
// the count is not in the table.
bool pcf_place_metrics(const PcfTableView &table, PcfMetricsTable *metrics, PcfStop *stop);
// Where the entries end in the table.
inline uint64_t pcf_metrics_end(const PcfMetricsTable &metrics) {
    return metrics.entries_at + metrics.entry_size * metrics.count;
}
// Places the glyph count and the entries as pcf_place_metrics does, and
// checks that the entries lie inside the table; false, with the stop, when
// either does not fit.
bool pcf_locate_metrics(const PcfTableView &table, PcfMetricsTable *metrics, PcfStop *stop);

// The entries read field by field through the cursor, for an entry that does
// not lie whole in the file: the fields in the file read as they stand.
void pcf_copy_metrics_by_field(PcfTableView *table, uint64_t offset, CharMetrics *metrics);
void pcf_unpack_metrics_by_field(PcfTableView *table, uint64_t offset, CharMetrics *metrics);

// A full-layout entry that lies in the file, in the byte order of format.
inline void pcf_copy_entry(const unsigned char *entry, uint32_t format, CharMetrics *m) {
    m->left_bearing = static_cast<int16_t>(pcf_field(entry, 2, format));
    m->right_bearing = static_cast<int16_t>(pcf_field(entry + 2, 2, format));
    m->width = static_cast<int16_t>(pcf_field(entry + 4, 2, format));
    m->ascent = static_cast<int16_t>(pcf_field(entry + 6, 2, format));
    m->descent = static_cast<int16_t>(pcf_field(entry + 8, 2, format));
    m->attributes = static_cast<int16_t>(pcf_field(entry + 10, 2, format));
}

// The full-layout entry at offset in the table: signed 16-bit values and 16
// bits of attributes, in the table's byte order, read as the cursor reads
// them; the cursor then stands behind the entry. An entry that lies whole in
// the file, the common case, is decoded where it lies after one check.
// Inline, as every glyph's metrics come through it.
inline void pcf_copy_metrics(PcfTableView *table, uint64_t offset, CharMetrics *m) {
    const unsigned char *entry = pcf_table_in_file(*table, offset, PCF_METRICS_SIZE);
    if (entry == nullptr || table->failed)
        return pcf_copy_metrics_by_field(table, offset, m);
    pcf_copy_entry(entry, table->format, m);
    pcf_table_seek(table, offset + PCF_METRICS_SIZE);
}

// A compressed byte holds its value plus 128.
inline int16_t pcf_unbias(uint32_t byte) {
    return static_cast<int16_t>(static_cast<int32_t>(byte) - 128);
}

// A compressed entry that lies in the file; attributes 0.
inline void pcf_unpack_entry(const unsigned char *entry, CharMetrics *m) {
    m->left_bearing = pcf_unbias(pcf_get8(entry));
    m->right_bearing = pcf_unbias(pcf_get8(entry + 1));
    m->width = pcf_unbias(pcf_get8(entry + 2));
    m->ascent = pcf_unbias(pcf_get8(entry + 3));
    m->descent = pcf_unbias(pcf_get8(entry + 4));
    m->attributes = 0;
}

// The compressed entry at offset in the table; attributes 0.
inline void pcf_unpack_metrics(PcfTableView *table, uint64_t offset, CharMetrics *m) {
    const unsigned char *entry = pcf_table_in_file(*table, offset, PCF_COMPRESSED_METRICS_SIZE);
    if (entry == nullptr || table->failed)
        return pcf_unpack_metrics_by_field(table, offset, m);
    pcf_unpack_entry(entry, m);
    pcf_table_seek(table, offset + PCF_COMPRESSED_METRICS_SIZE);
}

// The metrics of a glyph below the table's count, by its layout.
inline CharMetrics pcf_glyph_metrics(PcfMetricsTable *metrics, uint32_t glyph) {
    uint64_t at = metrics->entries_at + metrics->entry_size * glyph;
    CharMetrics m;
    if (metrics->compressed)
        pcf_unpack_metrics(&metrics->table, at, &m);
    else
        pcf_copy_metrics(&metrics->table, at, &m);
    return m;
}

// The entries of the glyphs below count, when all of them lie in the file:
// entry_size bytes each, decoded by pcf_unpack_entry for a compressed table
// and by pcf_copy_entry for a full one, after this one check for all. Null
// when some lie past the end of the file: then each glyph's metrics are
// read by pcf_glyph_metrics.
inline const unsigned char *pcf_entries_in_file(const PcfMetricsTable &metrics, uint32_t count) {
    if (metrics.table.failed)
        return nullptr;
    return pcf_table_in_file(metrics.table, metrics.entries_at, metrics.entry_size * count);
}
