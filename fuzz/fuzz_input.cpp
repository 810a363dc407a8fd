#include "fuzz_input.h"

#include <cstring>

#include "fontmodel/memory.h"
#include "fontmodel/report.h"
#include "input/font_input_internal.h"

void fuzz_silence_stdout() {
    if (std::freopen("/dev/null", "w", stdout) == nullptr)
        std::perror("fuzz: /dev/null");
}

void fuzz_read_and_report(const uint8_t *data, size_t size, FontReader reader) {
    // The memory stream takes a block of the allocation seam and releases it.
    unsigned char *bytes = static_cast<unsigned char *>(mem_alloc(size));
    if (bytes == nullptr)
        return;
    if (size != 0)
        std::memcpy(bytes, data, size);
    FILE *stream = memory_stream_open(bytes, size);
    if (stream == nullptr)
        return;
    // As the programs do: gzip data is expanded first, anything else read as is.
    FILE *input;
    uint64_t stored_size = 0;
    if (font_input_open(stream, input_size_limit, &input, &stored_size) == EXPAND_OK) {
        mem_set_budget(memory_budget(stored_size));
        Font *font = reader(input);
        if (font != nullptr) {
            report_font(font);
            font_free(font);
        }
        mem_set_budget(0);
        font_input_close(stream, input);
    }
    std::fclose(stream);
}
