// Feeds arbitrary bytes to the BDF reader as the bytes of a font file, and
// reports a font that comes back, as textprobe does.
#include "fontmodel/memory.h"
#include "fontmodel/report.h"
#include "fuzz_input.h"
#include "textprobe/bdf_reader.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzz_silence_output();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // The fuzzer's bytes are the block, as they are: the reader reads nothing
    // outside it, not even the 0 that the input layer puts behind a file's
    // bytes, and a block that ends where the fuzzer's bytes end checks that.
    mem_set_budget(memory_budget(size));
    // Inputs of odd length read as textprobe reads, the others as fontcheck,
    // with a result record: where the reader stops and the warnings it gathers.
    BdfReadResult result;
    Font *font = size % 2 != 0 ? bdf_read_font(data, size) : bdf_read_font(data, size, &result);
    if (font != nullptr) {
        report_font(font);
        font_free(font);
    }
    mem_set_budget(0);
    return 0;
}
