#include "fontcheck/check_file.h"

#include <cerrno>
#include <cstring>

#include <sys/stat.h>

#include "binprobe/pcf_font.h"
#include "cli/file_step.h"
#include "fontcheck/check_output.h"
#include "fontcheck/findings.h"

namespace {

// The bytes go to the binary reader when they begin with the PCF magic, else
// to the text reader.
void check_bytes(const FontBytes &bytes, const ReadContext &file, void *context) {
    FileFindings *findings = static_cast<FileFindings *>(context);
    if (pcf_has_magic(bytes.data, bytes.size))
        check_pcf(bytes.data, bytes.size, file, findings);
    else
        check_bdf(bytes.data, bytes.size, file, findings);
}

ssize_t read_from(void *cookie, char *buffer, size_t size) {
    FILE *file = static_cast<FILE *>(cookie);
    size_t got = std::fread(buffer, 1, size, file);
    return got == 0 && std::ferror(file) ? -1 : static_cast<ssize_t>(got);
}

// Standard input that stands inside a file holds what is left of it. Handed
// on as a stream that cannot seek, it is read whole from there, as a pipe is,
// and never from the start of the file. Null when the file stands at its
// start (or is no file), and then it is read as it is.
FILE *rest_of_file(FILE *file) {
    struct stat status;
    if (fstat(fileno(file), &status) != 0 || !S_ISREG(status.st_mode) || ftello(file) <= 0)
        return nullptr;
    cookie_io_functions_t functions = {read_from, nullptr, nullptr, nullptr};
    return fopencookie(file, "r", functions);
}

// The error line for an input that could not be prepared.
void report_input_failure(FileFindings *findings, ExpandResult result, uint64_t stored_size) {
    switch (result) {
    case EXPAND_BAD_DATA:
        add_refusal(findings, RULE_BAD_COMPRESSED_DATA, 0,
                    "bad compressed data: the data is damaged or cut short, a checksum "
                    "or length is wrong, or something other than a gzip member or zero "
                    "bytes follows it");
        break;
    case EXPAND_TOO_LARGE: {
        size_t allowance = expanded_size_allowance(stored_size);
        if (allowance == input_size_limit) {
            add_refusal(findings, RULE_COMPRESSED_TOO_LARGE, 0,
                        "compressed data too large: it expands beyond %zu bytes", allowance);
            break;
        }
        char its_size[48];
        std::snprintf(its_size, sizeof its_size, "its %llu bytes",
                      static_cast<unsigned long long>(stored_size));
        char budget[96];
        describe_allowance(memory_budget_factor, its_size, memory_budget_extra, budget,
                           sizeof budget);
        add_refusal(findings, RULE_COMPRESSED_TOO_LARGE, 0,
                    "compressed data too large: it expands beyond %zu bytes, 1/%llu of what its "
                    "memory budget of %llu bytes (%s) leaves after %llu MiB",
                    allowance, static_cast<unsigned long long>(expansion_share),
                    static_cast<unsigned long long>(memory_budget(stored_size)), budget,
                    static_cast<unsigned long long>(glyph_table_reserve >> 20));
        break;
    }
    case EXPAND_NO_MEMORY:
        add_refusal(findings, RULE_OUT_OF_MEMORY, 0,
                    "failed to alloc. compressed data: memory ran out");
        break;
    case INPUT_TOO_LARGE:
        add_refusal(findings, RULE_INPUT_TOO_LARGE, 0, "more than %zu bytes from a pipe or device",
                    input_size_limit);
        break;
    case EXPAND_OK:
        break;
    }
}

} // namespace

FileOutcome check_file(const char *path, const ReportOptions &options) {
    FileFindings findings;
    findings_begin(&findings, path, &options);
    bool is_stdin = std::strcmp(path, "-") == 0;
    FILE *file = is_stdin ? stdin : std::fopen(path, "rb");
    if (file == nullptr) {
        add_unreadable(&findings, RULE_CANNOT_OPEN, "cannot open: %s", std::strerror(errno));
        return findings_end(&findings);
    }
    // A directory opens, but every read of it fails; a closed standard input
    // is no file at all.
    struct stat status;
    int unreadable = fstat(fileno(file), &status) != 0 ? errno
                     : S_ISDIR(status.st_mode)         ? EISDIR
                                                       : 0;
    if (unreadable != 0) {
        add_unreadable(&findings, RULE_CANNOT_READ, "cannot read: %s", std::strerror(unreadable));
        if (!is_stdin)
            std::fclose(file);
        return findings_end(&findings);
    }
    FILE *rest = is_stdin ? rest_of_file(file) : nullptr;
    uint64_t stored_size = 0;
    ExpandResult prepared = font_file_step(rest != nullptr ? rest : file, input_size_limit,
                                           check_bytes, &findings, &stored_size);
    if (prepared != EXPAND_OK)
        report_input_failure(&findings, prepared, stored_size);
    if (rest != nullptr)
        std::fclose(rest);
    if (!is_stdin)
        std::fclose(file);
    return findings_end(&findings);
}
