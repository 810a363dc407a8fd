// Feeds arbitrary bytes to the PCF reader as a font file.
#include "binprobe/pcf_font.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzz_silence_stdout();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fuzz_read_and_report(data, size, [](FILE *stream) { return pcf_read_font(stream, nullptr); });
    return 0;
}
