/*
 * Runs a font tool over its arguments, one file at a time: open it, expand it if compressed, pass
 * the stream to the reader, then report and free the font. A file that fails at any of these steps
 * is named on standard error and the loop goes on to the next.
 */
#include "driver.h"

#include "report.h"

namespace {

// Names the file that failed. Whatever went to standard output for it is flushed
// first, so it stands before this line when both streams share one terminal.
void report_failure(const char *failure_format, const char *path) {
    std::fflush(stdout);
    std::fprintf(stderr, failure_format, path);
}

void read_and_report(FILE *input, FontReader reader, const char *failure_format, const char *path) {
    Font *font = reader(input);
    if (font != nullptr) {
        report_font(font);
        font_free(font);
    } else {
        report_failure(failure_format, path);
    }
}

} // namespace

void expand_arguments(int *argc, char ***argv) {
    (void)argc;
    (void)argv;
}

int run_font_tool(int argc, char **argv, const char *open_mode, FontReader reader,
                  const char *failure_format, FontToolOptions options) {
    expand_arguments(&argc, &argv);
    for (int i = 1; i < argc; ++i) {
        FILE *file = std::fopen(argv[i], open_mode);
        if (file == nullptr) {
            report_failure("cannot open %s\n", argv[i]);
            continue;
        }
        FILE *input;
        ExpandResult result = font_input_open(file, options.expanded_limit, &input);
        if (result == EXPAND_OK) {
            read_and_report(input, reader, failure_format, argv[i]);
            // The input is closed before its file, since font_input_close still takes both.
            font_input_close(file, input);
        } else {
            // Written before report_failure, whose flush then puts it ahead of the line on
            // standard error.
            if (options.compressed_messages == COMPRESSED_ON_STDOUT)
                std::fputs(expand_message(result), stdout);
            report_failure(failure_format, argv[i]);
        }
        std::fclose(file);
    }
    std::fflush(stdout);
    return 0;
}
