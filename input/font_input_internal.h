// The part of font_input_open that tests use on its own. The programs go
// through font_input_open alone.
#pragma once

#include <cstddef>

#include "input/font_input.h"

// Expands every gzip member of the size stored bytes at data, one after the
// other as gzip -d does with concatenated files. On EXPAND_OK *bytes is a new
// block from mem_alloc (release it with mem_free; it exists even when *expanded
// is 0) holding *expanded bytes, at most limit, and a 0 byte after them. On
// failure *bytes is null and *expanded 0.
ExpandResult gzip_expand(const unsigned char *data, size_t size, size_t limit,
                         unsigned char **bytes, size_t *expanded);
