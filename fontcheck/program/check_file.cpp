#include "fontcheck/program/check_file.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "binprobe/pcf_font.h"
#include "cli/file_step.h"
#include "fontcheck/engine/check_output.h"
#include "fontcheck/engine/findings.h"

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

// Reads the file's bytes through the per-file step to its reader.
void check_stream(FILE *file, bool is_stdin, FileFindings *findings) {
    FILE *rest = is_stdin ? rest_of_file(file) : nullptr;
    uint64_t stored_size = 0;
    ExpandResult prepared = font_file_step(rest != nullptr ? rest : file, input_size_limit,
                                           check_bytes, findings, &stored_size);
    if (prepared != EXPAND_OK)
        report_input_failure(findings, prepared, stored_size);
    if (rest != nullptr)
        std::fclose(rest);
}

// Standard input, read from where it stands; a closed one is no file at all.
void check_standard_input(FileFindings *findings) {
    struct stat status;
    if (fstat(STDIN_FILENO, &status) != 0) {
        add_unreadable(findings, RULE_CANNOT_READ, "cannot read: %s", std::strerror(errno));
        return;
    }
    if (S_ISDIR(status.st_mode)) {
        add_unreadable(findings, RULE_CANNOT_READ, "cannot read: %s", std::strerror(EISDIR));
        return;
    }
    check_stream(stdin, true, findings);
}

// A named pipe opened without blocking reads as ended while no writer has
// it open. Opened again through the descriptor, it is the same pipe, and the
// open waits for its writer as reading a named pipe does. The descriptor
// given is closed; -1 when the pipe cannot be opened again.
int wait_for_writer(int fd) {
    char self[32];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
    int again = open(self, O_RDONLY | O_NOCTTY | O_CLOEXEC);
    int error = errno;
    close(fd);
    errno = error;
    return again;
}

// Checks the file open at fd; closes fd. A folder cannot be read; what else
// the descriptor holds was judged by the caller.
void check_descriptor(int fd, bool named, FileFindings *findings) {
    struct stat status;
    int unreadable = fstat(fd, &status) != 0 ? errno : S_ISDIR(status.st_mode) ? EISDIR : 0;
    if (unreadable == 0 && named && S_ISFIFO(status.st_mode)) {
        fd = wait_for_writer(fd);
        if (fd < 0)
            unreadable = errno;
    }
    int flags = fd >= 0 ? fcntl(fd, F_GETFL) : -1;
    if (unreadable == 0 && (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0))
        unreadable = errno;
    FILE *file = unreadable == 0 ? fdopen(fd, "rb") : nullptr;
    if (file == nullptr) {
        add_unreadable(findings, RULE_CANNOT_READ, "cannot read: %s",
                       std::strerror(unreadable != 0 ? unreadable : errno));
        if (fd >= 0)
            close(fd);
        return;
    }
    check_stream(file, false, findings);
    std::fclose(file);
}

} // namespace

int open_without_blocking(int folder, const char *name, bool follow_link) {
    int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (follow_link ? 0 : O_NOFOLLOW);
    return openat(folder, name, flags);
}

FileOutcome check_file(const char *path, const ReportOptions &options) {
    FileFindings findings;
    findings_begin(&findings, path, &options);
    if (std::strcmp(path, "-") == 0) {
        check_standard_input(&findings);
        return findings_end(&findings);
    }
    int fd = open_without_blocking(AT_FDCWD, path, true);
    if (fd < 0) {
        add_unreadable(&findings, RULE_CANNOT_OPEN, "cannot open: %s", std::strerror(errno));
        return findings_end(&findings);
    }
    check_descriptor(fd, true, &findings);
    return findings_end(&findings);
}

FileOutcome check_open_file(int fd, const char *path, bool named, const ReportOptions &options) {
    FileFindings findings;
    findings_begin(&findings, path, &options);
    check_descriptor(fd, named, &findings);
    return findings_end(&findings);
}
