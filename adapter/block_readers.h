// ADAPTER: removed when the branches meet
// The readers in the form they take once they read the block itself, for the
// callers that already hand them the block.
#pragma once

#include <cstddef>

#include "binprobe/pcf_font.h"
#include "textprobe/bdf_reader.h"

Font *bdf_read_font(const unsigned char *data, size_t size, BdfReadResult *result);
inline Font *bdf_read_font(const unsigned char *data, size_t size) {
    return bdf_read_font(data, size, nullptr);
}
Font *pcf_read_font(const unsigned char *data, size_t size, PcfReadResult *result);
