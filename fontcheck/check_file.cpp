#include "fontcheck/check_file.h"

#include <cerrno>
#include <cstring>

#include <sys/stat.h>

#include "cli/file_step.h"
#include "fontcheck/check_output.h"

namespace {

const unsigned char pcf_magic[4] = {0x01, 'f', 'c', 'p'};

bool holds_pcf(const FontBytes &bytes) {
    return bytes.size >= sizeof pcf_magic &&
           std::memcmp(bytes.data, pcf_magic, sizeof pcf_magic) == 0;
}

struct Check {
    const char *path;
    bool quiet;
    Verdict verdict;
};

// The bytes go to the binary reader when they begin with the PCF magic, else
// to the text reader.
void check_bytes(const FontBytes &bytes, void *context) {
    Check *check = static_cast<Check *>(context);
    check->verdict = holds_pcf(bytes)
                         ? check_pcf(bytes.data, bytes.size, check->path, check->quiet)
                         : check_bdf(bytes.data, bytes.size, check->path, check->quiet);
}

// The error line for an input that could not be prepared.
void report_input_failure(const char *path, ExpandResult result, uint64_t stored_size) {
    switch (result) {
    case EXPAND_BAD_DATA:
        print_error(path, 0,
                    "bad compressed data: the data is damaged or cut short, a checksum "
                    "or length is wrong, or something other than a gzip member or zero "
                    "bytes follows it");
        break;
    case EXPAND_TOO_LARGE:
        print_error(path, 0,
                    "compressed data too large: it expands beyond %zu bytes, 8 times its %llu "
                    "bytes plus 8 MiB",
                    expanded_size_allowance(stored_size),
                    static_cast<unsigned long long>(stored_size));
        break;
    case EXPAND_NO_MEMORY:
        print_error(path, 0, "failed to alloc. compressed data: memory ran out");
        break;
    case INPUT_TOO_LARGE:
        print_error(path, 0, "more than %zu bytes from a pipe or device", input_size_limit);
        break;
    case EXPAND_OK:
        break;
    }
}

} // namespace

int check_file(const char *path, CheckOptions options) {
    bool is_stdin = std::strcmp(path, "-") == 0;
    FILE *file = is_stdin ? stdin : std::fopen(path, "rb");
    if (file == nullptr) {
        print_error(path, 0, "cannot open: %s", std::strerror(errno));
        return 2;
    }
    // A directory opens, but every read of it fails.
    struct stat status;
    if (fstat(fileno(file), &status) == 0 && S_ISDIR(status.st_mode)) {
        print_error(path, 0, "cannot read: %s", std::strerror(EISDIR));
        if (!is_stdin)
            std::fclose(file);
        return 2;
    }
    Check check = {path, options.quiet, {true, 0}};
    uint64_t stored_size = 0;
    ExpandResult prepared =
        font_file_step(file, input_size_limit, check_bytes, &check, &stored_size);
    if (prepared != EXPAND_OK)
        report_input_failure(path, prepared, stored_size);
    if (!is_stdin)
        std::fclose(file);
    const Verdict &verdict = check.verdict;
    return verdict.refused || (options.strict && verdict.warnings != 0) ? 1 : 0;
}
