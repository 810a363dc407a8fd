// Metrics entries of the PCF metrics table, unpacked into CharMetrics.
#pragma once

#include <cstdint>

#include "fontmodel/font.h"

// From the 5-byte compressed entry of the glyph: each value is its byte minus
// 128; the attributes are 0.
void pcf_unpack_metrics(const unsigned char *entries, uint32_t glyph, CharMetrics *metrics);

// From the 12-byte default entry of the glyph, whose six 16-bit values are
// already in host order: left bearing, right bearing, width, ascent, descent,
// attributes.
void pcf_copy_metrics(const unsigned char *entries, uint32_t glyph, CharMetrics *metrics);
