#include "cli/file_step.h"

#include "fontmodel/memory.h"

ExpandResult font_file_step(FILE *file, size_t limit, FileStepRead read, void *context,
                            uint64_t *stored_size) {
    FontBytes bytes;
    ExpandResult prepared = font_input_open(file, limit, &bytes);
    if (stored_size != nullptr)
        *stored_size = bytes.stored_size;
    if (prepared != EXPAND_OK)
        return prepared;
    // What the file may hold in memory is counted on its size as stored.
    mem_set_budget(memory_budget(bytes.stored_size));
    ReadContext file_context;
    file_context.stored_size = bytes.stored_size;
    read(bytes, file_context, context);
    mem_set_budget(0);
    font_input_close(&bytes);
    return EXPAND_OK;
}
