// Feeds arbitrary bytes to the PCF reader as a font file, as binprobe reads it.
#include "binprobe/pcf_font.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzz_silence_output();
    return 0;
}

// Reads with a result record, as binprobe and fontcheck do, so that the
// gathering of stops and warnings is fuzzed too.
Font *read_with_result(const unsigned char *data, size_t size, const ReadContext &context) {
    PcfReadResult result;
    return pcf_read_font(data, size, context, &result);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FontToolOptions options;
    options.compressed_messages = COMPRESSED_ON_STDOUT;
    fuzz_read_and_report(data, size, read_with_result, "failed to get PCF font in %s\n", options);
    return 0;
}
