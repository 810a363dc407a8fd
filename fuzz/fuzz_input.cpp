/*
 * Wraps a byte buffer in a stream and runs one font read over it; fuzz_silence_output must run
 * first, because it opens the sink that takes the failure lines.
 */
#include "fuzz_input.h"

#include <cstdlib>

namespace {

FILE *failure_sink = nullptr;

// Given a stream, redirects it in place, so later prints to stdout are discarded too; given null,
// opens a new one.
FILE *null_stream(FILE *reopened) {
    FILE *stream = reopened != nullptr ? std::freopen("/dev/null", "w", reopened)
                                       : std::fopen("/dev/null", "w");
    if (stream == nullptr) {
        std::perror("fuzz: /dev/null");
        std::exit(1);
    }
    return stream;
}

} // namespace

void fuzz_silence_output() {
    null_stream(stdout);
    failure_sink = null_stream(nullptr);
}

void fuzz_read_and_report(const uint8_t *data, size_t size, FontReader reader,
                          const char *failure_format, FontToolOptions options) {
    // The cast is sound because mode "r" only reads the buffer.
    FILE *stream = fmemopen(const_cast<uint8_t *>(data), size, "r");
    if (stream == nullptr)
        return;
    read_font_file(stream, "fuzz-input", reader, failure_format, options, failure_sink);
    std::fclose(stream);
}
