#include "input/driver.h"

#include <cerrno>
#include <cstring>

#include "fontmodel/memory.h"
#include "fontmodel/report.h"
#include "input/driver_internal.h"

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
        errno = 0; // so that a failed write leaves its own reason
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

namespace {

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
            report_failure("cannot open %s\n", argv[i]);
            continue;
        }
        FILE *input;
        uint64_t stored_size = 0;
        ExpandResult result = font_input_open(file, expanded_limit, &input, &stored_size);
        if (result == EXPAND_OK) {
            // What the file may hold in memory is counted on its size as stored.
            mem_set_budget(memory_budget(stored_size));
            read_and_report(input, reader, failure_format, argv[i]);
            mem_set_budget(0);
            font_input_close(file, input);
        } else {
            if (options.compressed_messages == COMPRESSED_ON_STDOUT)
                std::fputs(expand_message(result), stdout);
            report_failure(failure_format, argv[i]);
        }
        bool written = output_written();
        std::fclose(file);
        if (!written)
            return 1;
    }
    return output_written() ? 0 : 1;
}
