// The step that every program takes for one open font file: its bytes
// prepared, the memory budget of its stored size set, the bytes read with the
// read context of the file, the budget lifted and the bytes released.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "input/font_input.h"

#include "fontmodel/read_context.h"

// What a program does with the bytes of one file, under its budget: file is
// what its reader is told of the file; context is the caller's own.
typedef void (*FileStepRead)(const FontBytes &bytes, const ReadContext &file, void *context);

// Prepares the open file as font_input_open does (limit bounds what is held in
// memory), runs read over its bytes under the memory budget of its stored
// size, and releases them. Returns how the preparation went; read runs only on
// EXPAND_OK. *stored_size, when asked for, becomes the stored size, also when
// the preparation failed (0 when it is not known). The file stays open.
ExpandResult font_file_step(FILE *file, size_t limit, FileStepRead read, void *context,
                            uint64_t *stored_size = nullptr);
