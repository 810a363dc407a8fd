#include "input/driver.h"

#include <cerrno>
#include <cstring>

#include "fontmodel/memory.h"
#include "fontmodel/report.h"
#include "input/driver_internal.h"

namespace {

// Names the file that failed. Whatever went to standard output for it is flushed
// first, so it stands before this line when both streams share one terminal.
void report_failure(FILE *failures, const char *failure_format, const char *path) {
    std::fflush(stdout);
    std::fprintf(failures, failure_format, path);
}

// One file's turn: font_input_open makes it ready for the reader, the reader
// runs under the memory budget of the file's stored size, and the font is
// reported and released, or the failure line written.
void read_font_file_limited(FILE *file, const char *path, FontReader reader,
                            const char *failure_format, FontToolOptions options, FILE *failures,
                            size_t expanded_limit) {
    FILE *input;
    uint64_t stored_size = 0;
    ExpandResult result = font_input_open(file, expanded_limit, &input, &stored_size);
    if (result != EXPAND_OK) {
        if (options.compressed_messages == COMPRESSED_ON_STDOUT)
            std::fputs(expand_message(result), stdout);
        report_failure(failures, failure_format, path);
        return;
    }
    // What the file may hold in memory is counted on its size as stored.
    mem_set_file_budget(stored_size);
    Font *font = reader(input);
    if (font != nullptr) {
        errno = 0; // so that a failed write leaves its own reason
        report_font(font);
        font_free(font);
    } else {
        report_failure(failures, failure_format, path);
    }
    mem_set_budget(0);
    font_input_close(file, input);
}

// Whether everything written to standard output so far has gone out. On a
// failed write (a full disk, a closed stream) it says so once on standard
// error, with the system's reason.
bool output_written() {
    if (std::fflush(stdout) == 0 && !std::ferror(stdout))
        return true;
    int reason = errno != 0 ? errno : EIO;
    std::fprintf(stderr, "write error: %s\n", std::strerror(reason));
    return false;
}

} // namespace

void expand_arguments(int *argc, char ***argv) {
    (void)argc;
    (void)argv;
}

void read_font_file(FILE *file, const char *path, FontReader reader, const char *failure_format,
                    FontToolOptions options, FILE *failures) {
    read_font_file_limited(file, path, reader, failure_format, options, failures, input_size_limit);
}

int run_font_tool(int argc, char **argv, const char *open_mode, FontReader reader,
                  const char *failure_format, FontToolOptions options) {
    return run_font_tool_limited(argc, argv, open_mode, reader, failure_format, options,
                                 input_size_limit);
}

int run_font_tool_limited(int argc, char **argv, const char *open_mode, FontReader reader,
                          const char *failure_format, FontToolOptions options,
                          size_t expanded_limit) {
    expand_arguments(&argc, &argv);
    for (int i = 1; i < argc; ++i) {
        FILE *file = std::fopen(argv[i], open_mode);
        if (file == nullptr) {
            report_failure(stderr, "cannot open %s\n", argv[i]);
            continue;
        }
        read_font_file_limited(file, argv[i], reader, failure_format, options, stderr,
                               expanded_limit);
        bool written = output_written();
        std::fclose(file);
        if (!written)
            return 1;
    }
    return output_written() ? 0 : 1;
}
