/*
 * Finds where a metrics table's entries start and how wide they are, and decodes single entries
 * through the table's cursor. pcf_locate_metrics adds a bounds check to pcf_place_metrics, which
 * alone proves only that the count was read. The inline decoders in the header fall back on the
 * by-field ones here, also when the view has already failed.
 */
#include "binprobe/pcf_metrics.h"

#include <cinttypes>

const PcfTableRules pcf_metrics_rules = {PCF_TYPE_METRICS, PCF_NO_METRICS, PCF_BAD_METRICS_FORMAT,
                                         PCF_BAD_METRICS_SIZE, true};

bool pcf_place_metrics(const PcfTableView &table, PcfMetricsTable *metrics, PcfStop *stop) {
    // Works on a copy of the view, so the caller's cursor does not move.
    metrics->table = table;
    PcfTableView *view = &metrics->table;
    metrics->compressed = pcf_layout_kind(*view) == PCF_KIND_COMPRESSED;
    // The count follows the 4-byte format word, so entries start at 6 when compressed and at 8
    // otherwise.
    pcf_table_seek(view, 4);
    metrics->count = pcf_table_next(view, metrics->compressed ? 2 : 4);
    if (view->failed)
        return pcf_stop_short(stop, *view, "the glyph count needs");
    metrics->entries_at = view->at;
    metrics->entry_size = metrics->compressed ? PCF_COMPRESSED_METRICS_SIZE : PCF_METRICS_SIZE;
    return true;
}

bool pcf_locate_metrics(const PcfTableView &table, PcfMetricsTable *metrics, PcfStop *stop) {
    if (!pcf_place_metrics(table, metrics, stop))
        return false;
    PcfTableView *view = &metrics->table;
    // The product is 64-bit: 12 times the largest 32-bit count cannot wrap.
    if (!pcf_table_holds(view, metrics->entries_at, metrics->entry_size * metrics->count))
        return pcf_stop_short(stop, *view, "%" PRIu32 " entries of %" PRIu64 " bytes need",
                              metrics->count, metrics->entry_size);
    return true;
}

void pcf_copy_metrics_by_field(PcfTableView *table, uint64_t offset, CharMetrics *m) {
    pcf_table_seek(table, offset);
    // The cast restores the sign: 0xFFFE becomes -2.
    m->left_bearing = static_cast<int16_t>(pcf_table_next(table, 2));
    m->right_bearing = static_cast<int16_t>(pcf_table_next(table, 2));
    m->width = static_cast<int16_t>(pcf_table_next(table, 2));
    m->ascent = static_cast<int16_t>(pcf_table_next(table, 2));
    m->descent = static_cast<int16_t>(pcf_table_next(table, 2));
    m->attributes = static_cast<int16_t>(pcf_table_next(table, 2));
}

void pcf_unpack_metrics_by_field(PcfTableView *table, uint64_t offset, CharMetrics *m) {
    pcf_table_seek(table, offset);
    // Byte 0x7E, 126, gives -2.
    m->left_bearing = pcf_unbias(pcf_table_next(table, 1));
    m->right_bearing = pcf_unbias(pcf_table_next(table, 1));
    m->width = pcf_unbias(pcf_table_next(table, 1));
    m->ascent = pcf_unbias(pcf_table_next(table, 1));
    m->descent = pcf_unbias(pcf_table_next(table, 1));
    m->attributes = 0;
}
