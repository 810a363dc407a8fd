#include <cstdio>

#include "binprobe/pcf_font.h"
#include "cli/font_tool.h"

namespace {

// One line in one write: standard output is unbuffered (see main), and puts,
// which a compiler may make of printf, writes the line end on its own.
void print_message(const PcfStop &stop) {
    const char *message = pcf_status_message(stop.status);
    if (message[0] != '\0')
        std::fprintf(stdout, "%s\n", message);
}

// The reader's one-line diagnostics go to standard output, ahead of the
// report or of the walk's failure line: first the note of a directory that
// ended early, then why the font could not be read.
Font *read_font(const unsigned char *data, size_t size, const ReadContext &context) {
    PcfReadResult result;
    Font *font = pcf_read_font(data, size, context, &result);
    print_message(result.directory_note);
    print_message(result.stop);
    return font;
}

} // namespace

int main(int argc, char **argv) {
    // The report's large blocks go straight to the descriptor, each in one
    // write; stdio would hold a block's first part in its own buffer.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    FontToolOptions options;
    options.compressed_messages = COMPRESSED_ON_STDOUT;
    return run_font_tool(argc, argv, "rb", read_font, "failed to get PCF font in %s\n", options);
}
