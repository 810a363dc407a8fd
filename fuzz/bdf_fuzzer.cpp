// Feeds arbitrary bytes to the BDF reader as a font file, as textprobe reads it.
#include "fuzz_input.h"
#include "textprobe/bdf_reader.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzz_silence_output();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fuzz_read_and_report(data, size, bdf_read_font, "failed to get BDF font in %s\n",
                         FontToolOptions());
    return 0;
}
