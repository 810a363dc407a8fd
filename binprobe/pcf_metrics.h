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

// The full-layout entry at offset in the table: signed 16-bit values and 16
// bits of attributes, read through the cursor in the table's byte order.
void pcf_copy_metrics(PcfTableView *table, uint64_t offset, CharMetrics *metrics);
// The compressed entry at offset in the table; attributes 0.
void pcf_unpack_metrics(PcfTableView *table, uint64_t offset, CharMetrics *metrics);

// The metrics of a glyph below the table's count, by its layout.
CharMetrics pcf_glyph_metrics(PcfMetricsTable *metrics, uint32_t glyph);
