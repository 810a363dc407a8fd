/*
 * Locates the metrics table, checks that its entries fit, and turns single entries into
 * CharMetrics. The reader records the layout, count and entry pointer in a PcfMetricsTable, from
 * which the per-glyph lookup picks the matching decoder. Default entries are converted to host
 * order in place, so the reader must run before any lookup, and just once per loaded table.
 */
#include "binprobe/pcf_metrics.h"

#include <cstdio>

#include "binprobe/pcf_byte_order.h"
#include "binprobe/pcf_format.h"
#include "binprobe/pcf_glyph_tables.h"

namespace {

const uint64_t compressed_entry_size = 5;
const uint64_t default_entry_size = 12;

// The bias lets an unsigned byte carry a signed value: 0 gives -128, 128 gives 0 and 255 gives
// 127.
int16_t unbias(unsigned char byte) {
    return static_cast<int16_t>(byte - 128);
}

int bad_size() {
    std::printf("bad size in Metrics\n");
    return 0;
}

} // namespace

void pcf_unpack_metrics(const unsigned char *entries, uint32_t glyph, CharMetrics *metrics) {
    const unsigned char *entry = entries + compressed_entry_size * glyph;
    metrics->left_bearing = unbias(entry[0]);
    metrics->right_bearing = unbias(entry[1]);
    metrics->width = unbias(entry[2]);
    metrics->ascent = unbias(entry[3]);
    metrics->descent = unbias(entry[4]);
    metrics->attributes = 0;
}

void pcf_copy_metrics(const unsigned char *entries, uint32_t glyph, CharMetrics *metrics) {
    const unsigned char *entry = entries + default_entry_size * glyph;
    metrics->left_bearing = pcf_signed16(pcf_host16(entry));
    metrics->right_bearing = pcf_signed16(pcf_host16(entry + 2));
    metrics->width = pcf_signed16(pcf_host16(entry + 4));
    metrics->ascent = pcf_signed16(pcf_host16(entry + 6));
    metrics->descent = pcf_signed16(pcf_host16(entry + 8));
    metrics->attributes = pcf_signed16(pcf_host16(entry + 10));
}

// The glyph index is not checked here; the caller must keep it below metrics.count.
void pcf_glyph_metrics(const PcfMetricsTable &metrics, uint32_t glyph, CharMetrics *out) {
    if (metrics.compressed)
        pcf_unpack_metrics(metrics.entries, glyph, out);
    else
        pcf_copy_metrics(metrics.entries, glyph, out);
}

int pcf_read_metrics_table(PcfTable *tables, PcfMetricsTable *metrics) {
    PcfTable *table = pcf_find_table(tables, PCF_TYPE_METRICS);
    if (table == nullptr) {
        std::printf("no Metrics Block\n");
        return 0;
    }
    if (!pcf_table_holds(table, 0, 4))
        return bad_size();
    uint32_t format = pcf_load32(table->data);
    uint32_t kind = pcf_kind(format);
    if (kind != PCF_KIND_DEFAULT && kind != PCF_KIND_COMPRESSED) {
        std::printf("bad metrics format\n");
        return 0;
    }
    metrics->compressed = kind == PCF_KIND_COMPRESSED;
    // The count is 2 bytes wide in compressed tables and 4 otherwise, so entries start at offset 6
    // or 8.
    uint64_t count_size = metrics->compressed ? 2 : 4;
    if (!pcf_table_holds(table, 4, count_size))
        return bad_size();
    metrics->count = metrics->compressed ? pcf_read16(table->data + 4, format)
                                         : pcf_read32(table->data + 4, format);
    uint64_t entries_at = 4 + count_size;
    uint64_t entry_size = metrics->compressed ? compressed_entry_size : default_entry_size;
    // The product is taken in 64 bits, so a huge 32-bit count cannot wrap past this check.
    if (!pcf_table_holds(table, entries_at, entry_size * metrics->count))
        return bad_size();
    unsigned char *entries = table->data + entries_at;
    // Points into the table's own data, which must outlive metrics.
    metrics->entries = entries;
    if (metrics->compressed)
        return 1;
    // Six 16-bit values per glyph: a count of 2 converts 12 values, 24 bytes.
    for (uint64_t i = 0; i < uint64_t(6) * metrics->count; ++i)
        pcf_put_host16(entries + 2 * i, pcf_read16(entries + 2 * i, format));
    return 1;
}
