// Feeds arbitrary bytes to the BDF reader as a font file, as textprobe reads it.
#include "fuzz_input.h"
#include "textprobe/bdf_reader.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzz_silence_output();
    return 0;
}

// Reads with a result record, as fontcheck does: where the reader stops and
// the warnings it gathers.
Font *read_with_result(const unsigned char *data, size_t size, const ReadContext &context) {
    BdfReadResult result;
    return bdf_read_font(data, size, context, &result, BdfReadOptions{});
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // Inputs of odd length read as textprobe reads, the others as fontcheck.
    fuzz_read_and_report(data, size,
                         size % 2 != 0 ? static_cast<FontReader>(bdf_read_font) : read_with_result,
                         "failed to get BDF font in %s\n", FontToolOptions());
    return 0;
}
