// Feeds arbitrary bytes to the PCF reader as the block of one font file, under
// the memory budget of that size, and reports a font that comes back.
#include "binprobe/pcf_font.h"
#include "fontmodel/memory.h"
#include "fontmodel/report.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzz_silence_output();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    mem_set_budget(memory_budget(size));
    // Inputs of odd length read without a result record, the others with one,
    // as binprobe and fontcheck read, so that the gathering of stops and
    // warnings is fuzzed too.
    PcfReadResult result;
    Font *font = pcf_read_font(data, size, size % 2 != 0 ? nullptr : &result);
    if (font != nullptr) {
        report_font(font);
        font_free(font);
    }
    mem_set_budget(0);
    return 0;
}
