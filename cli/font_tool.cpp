#include "cli/font_tool.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "cli/file_step.h"
#include "cli/font_tool_internal.h"
#include "fontmodel/memory.h"
#include "fontmodel/report.h"

namespace {

// The widest pipe that the system lets any program ask for by default.
const int widened_pipe_bytes = 1 << 20;

// Names the file that failed. Whatever went to standard output for it is flushed
// first, so it stands before this line when both streams share one terminal.
void report_failure(FILE *failures, const char *failure_format, const char *path) {
    std::fflush(stdout);
    std::fprintf(failures, failure_format, path);
}

// What the walk's read makes of one file's bytes.
struct FontRead {
    FontReader reader;
    bool failed;
};

// The font is reported and released while the bytes are still held.
void read_and_report(const FontBytes &bytes, const ReadContext &file, void *context) {
    FontRead *read = static_cast<FontRead *>(context);
    Font *font = read->reader(bytes.data, bytes.size, file);
    read->failed = font == nullptr;
    if (font != nullptr) {
        errno = 0; // so that a failed write leaves its own reason
        report_font(font);
        font_free(font);
    }
}

void read_font_file_limited(FILE *file, const char *path, FontReader reader,
                            const char *failure_format, FontToolOptions options, FILE *failures,
                            size_t expanded_limit) {
    FontRead read = {reader, false};
    ExpandResult result = font_file_step(file, expanded_limit, read_and_report, &read);
    if (result != EXPAND_OK && options.compressed_messages == COMPRESSED_ON_STDOUT)
        std::fputs(expand_message(result), stdout);
    if (result != EXPAND_OK || read.failed)
        report_failure(failures, failure_format, path);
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

// A pipe on standard output is widened, so that the report of one font can
// wait in it while the program reads the next: with the default 64 KiB each
// block of the report waits until the reader has taken the one before. A
// pipe that is already as wide stays as it is; where the system refuses, the
// pipe keeps its size and the report is the same, only slower.
void widen_output_pipe() {
    struct stat status;
    if (fstat(STDOUT_FILENO, &status) != 0 || !S_ISFIFO(status.st_mode))
        return;
    int size = fcntl(STDOUT_FILENO, F_GETPIPE_SZ);
    if (size >= 0 && size < widened_pipe_bytes)
        (void)fcntl(STDOUT_FILENO, F_SETPIPE_SZ, widened_pipe_bytes);
}

} // namespace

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
    mem_keep_released_memory();
    widen_output_pipe();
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
