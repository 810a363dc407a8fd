// The three tables behind the glyphs, each located, checked against its size
// and converted to host order where it lies. Used by the glyph reader.
#pragma once

#include <cstdint>

#include "binprobe/pcf_tables.h"
#include "fontmodel/font.h"

struct PcfMetricsTable {
    bool compressed;
    uint32_t count;
    const unsigned char *entries; // count entries of 5 or 12 bytes
};

struct PcfBitmapsTable {
    uint32_t glyph_pad;           // bytes each file row is padded to
    const unsigned char *offsets; // one host-order 32-bit offset per glyph
    const unsigned char *data;    // in the model's bit and byte order
    uint32_t data_size;
};

struct PcfEncodingsTable {
    uint32_t entry_count;       // 0 when the declared range is empty
    const unsigned char *index; // entry_count host-order 16-bit glyph numbers
};

// Each returns 1, or prints its message and returns 0.
int pcf_read_metrics_table(PcfTable *tables, PcfMetricsTable *metrics);
int pcf_read_bitmaps_table(PcfTable *tables, uint32_t glyph_count, PcfBitmapsTable *bitmaps);
// Also stores the declared glyph range into the Font.
int pcf_read_encodings_table(PcfTable *tables, Font *font, PcfEncodingsTable *encodings);

void pcf_glyph_metrics(const PcfMetricsTable &metrics, uint32_t glyph, CharMetrics *out);
