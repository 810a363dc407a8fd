#include "fontcheck/check_file.h"

#include <cerrno>
#include <cstring>

#include <sys/stat.h>

#include "fontcheck/analysis.h"
#include "fontcheck/check_output.h"
#include "fontcheck/findings.h"
#include "fontmodel/memory.h"
#include "input/font_input.h"

namespace {

// Whether the stream starts with the PCF magic; the stream is put back to its
// start, which every prepared input can seek to.
bool holds_pcf(FILE *stream) {
    unsigned char magic[4];
    size_t got = std::fread(magic, 1, sizeof magic, stream);
    std::clearerr(stream);
    std::fseek(stream, 0, SEEK_SET);
    return got == sizeof magic && std::memcmp(magic,
                                              "\x01"
                                              "fcp",
                                              4) == 0;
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

// ADAPTER: removed when the branches meet
unsigned check_block(FILE *stream, const char *path, bool pcf, uint32_t stop_line,
                     const Font *font) {
    // The prepared stream seeks like a file: its length is the block's.
    std::clearerr(stream);
    long length = std::fseek(stream, 0, SEEK_END) == 0 ? std::ftell(stream) : -1;
    if (length < 0 || std::fseek(stream, 0, SEEK_SET) != 0)
        return 0;
    size_t capacity = static_cast<size_t>(length);
    unsigned char *data = static_cast<unsigned char *>(mem_alloc(capacity + 1));
    if (data == nullptr)
        return 0;
    size_t size = std::fread(data, 1, capacity, stream);
    data[size] = 0;
    unsigned warnings = 0;
    FileFindings *findings = findings_open(path);
    if (findings != nullptr) {
        if (pcf) {
            lint_pcf(data, size, font, findings);
        } else {
            find_bdf_faults(data, size, stop_line, findings);
            lint_bdf(data, size, font, findings);
        }
        warnings = findings_close(findings);
    }
    mem_free(data);
    return warnings;
}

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
    FILE *input = nullptr;
    uint64_t stored_size = 0;
    ExpandResult prepared = font_input_open(file, input_size_limit, &input, &stored_size);
    Verdict verdict = {true, 0};
    if (prepared != EXPAND_OK) {
        report_input_failure(path, prepared, stored_size);
    } else {
        mem_set_budget(memory_budget(stored_size));
        verdict = holds_pcf(input) ? check_pcf(input, path, options.quiet)
                                   : check_bdf(input, path, options.quiet);
        mem_set_budget(0);
        font_input_close(file, input);
    }
    if (!is_stdin)
        std::fclose(file);
    return verdict.refused || (options.strict && verdict.warnings != 0) ? 1 : 0;
}
