/*
 * Opens a font path or standard input, turns away directories, and hands the stream to
 * font_file_step with read_bytes as its callback. The callback picks the PCF or the BDF reader and
 * leaves the font and the reader's result in a Read, which load_font looks at afterwards. A failed
 * expansion, a refusal by either reader and an unopened file each have their own messages on
 * standard error, with the path passed through print_name. The font's ownership goes to the caller
 * only on LOAD_OK.
 */
#include "fontsheet/font_load.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include <sys/stat.h>

#include "binprobe/pcf_font.h"
#include "cli/file_step.h"
#include "textprobe/bdf_reader.h"

namespace {

// Carries the outcome from read_bytes back to load_font. pcf tells which of the two results
// belongs to this file, and a null font means that reader refused it.
struct Read {
    Font *font;
    bool pcf;
    BdfReadResult bdf;
    PcfReadResult pcf_result;
};

// The bytes go to the binary reader when they begin with the PCF magic, else
// to the text reader, as in fontcheck.
void read_bytes(const FontBytes &bytes, const ReadContext &file, void *context) {
    Read *read = static_cast<Read *>(context);
    read->pcf = pcf_has_magic(bytes.data, bytes.size);
    if (read->pcf)
        read->font = pcf_read_font(bytes.data, bytes.size, file, &read->pcf_result);
    else
        read->font = bdf_read_font(bytes.data, bytes.size, file, &read->bdf, BdfReadOptions{});
}

// The name shown in a message: bytes outside printable ASCII as \xhh, so a
// file name cannot forge a line.
void print_name(const char *name) {
    // Read as unsigned so that a byte such as 0xe9 prints as \xe9; a signed char would be negative
    // and widen to ffffffe9. A newline comes out as \x0a.
    for (const unsigned char *c = reinterpret_cast<const unsigned char *>(name); *c != 0; ++c) {
        if (*c >= 32 && *c < 127)
            std::fputc(*c, stderr);
        else
            std::fprintf(stderr, "\\x%02x", *c);
    }
}

void print_hint(const char *path) {
    std::fputs(" (fontcheck ", stderr);
    print_name(path);
    std::fputs(" tells more)\n", stderr);
}

// The length tests come first so that the suffix pointer never lies before the string. The match
// is case-sensitive, and "-" counts as not BDF.
bool named_bdf(const char *path) {
    size_t length = std::strlen(path);
    return (length >= 4 && std::strcmp(path + length - 4, ".bdf") == 0) ||
           (length >= 7 && std::strcmp(path + length - 7, ".bdf.gz") == 0);
}

void explain_bdf(const char *path, const BdfStop &stop) {
    std::fputs("failed to get BDF font in ", stderr);
    print_name(path);
    std::fputs("\n", stderr);
    print_name(path);
    // Memory is tested before the expected line, so running out is reported as such whatever the
    // stop says was expected.
    if (stop.status == BDF_OUT_OF_MEMORY) {
        std::fprintf(stderr, ":%llu: memory ran out within the file's budget",
                     static_cast<unsigned long long>(stop.line));
    } else if (bdf_stop_reason(stop.expected) != nullptr) {
        std::fprintf(stderr, ":%llu: %s", static_cast<unsigned long long>(stop.line),
                     bdf_stop_reason(stop.expected));
    } else {
        // What was found is told by a fixed phrase, not by quoting the file. The end of the file
        // is tested before a zero length, which would otherwise read as an empty line.
        std::fprintf(stderr, ":%llu: expected %s, found %s",
                     static_cast<unsigned long long>(stop.line), bdf_expected_line(stop.expected),
                     stop.at_end              ? "the end of the file"
                     : stop.found_length == 0 ? "an empty line"
                                              : "another line");
    }
    print_hint(path);
}

void explain_pcf(const char *path, const PcfReadResult &result) {
    // The directory note comes out before the stop that ended the read; a status with an empty
    // message prints no line.
    for (const PcfStop *stop : {&result.directory_note, &result.stop}) {
        const char *message = pcf_status_message(stop->status);
        if (message[0] != '\0')
            std::fprintf(stderr, "%s\n", message);
    }
    std::fputs("failed to get PCF font in ", stderr);
    print_name(path);
    std::fputs("\n", stderr);
    print_name(path);
    if (result.stop.status == PCF_NO_MEMORY)
        std::fputs(": memory ran out within the file's budget", stderr);
    else if (result.stop.detail[0] != '\0')
        std::fprintf(stderr, ": %s: %s", pcf_status_message(result.stop.status),
                     result.stop.detail);
    else
        std::fprintf(stderr, ": %s", pcf_status_message(result.stop.status));
    print_hint(path);
}

// A compressed file that cannot be expanded: its one diagnostic line, then
// the probe's failure line, chosen by the name, as the content is unknown.
void explain_input(const char *path, ExpandResult result) {
    std::fputs(expand_message(result), stderr);
    std::fputs(named_bdf(path) ? "failed to get BDF font in " : "failed to get PCF font in ",
               stderr);
    print_name(path);
    std::fputs("\n", stderr);
    print_name(path);
    std::fputs(": the file's data could not be taken in", stderr);
    print_hint(path);
}

} // namespace

LoadOutcome load_font(const char *path, Font **font) {
    *font = nullptr;
    bool is_stdin = std::strcmp(path, "-") == 0;
    FILE *file = is_stdin ? stdin : std::fopen(path, "rb");
    if (file == nullptr) {
        // Saved at once, as the writes to stderr below may change errno before strerror reads it.
        int reason = errno;
        std::fputs("cannot open ", stderr);
        print_name(path);
        std::fprintf(stderr, ": %s\n", std::strerror(reason));
        return LOAD_UNREADABLE;
    }
    struct stat status;
    // On Linux fopen can open a directory for reading, and the failure would show only at the
    // first read. Caught here, it counts as unreadable and not as a refused font.
    if (fstat(fileno(file), &status) == 0 && S_ISDIR(status.st_mode)) {
        std::fputs("cannot read ", stderr);
        print_name(path);
        std::fprintf(stderr, ": %s\n", std::strerror(EISDIR));
        if (!is_stdin)
            std::fclose(file);
        return LOAD_UNREADABLE;
    }
    // Static, so successive calls share it: it must be cleared, or the previous font's pointer and
    // result would still stand in it. This also makes load_font unfit for concurrent calls.
    static Read read;
    std::memset(&read, 0, sizeof read);
    ExpandResult prepared = font_file_step(file, input_size_limit, read_bytes, &read);
    if (!is_stdin)
        std::fclose(file);
    if (prepared != EXPAND_OK) {
        explain_input(path, prepared);
        return LOAD_REFUSED;
    }
    // The expansion worked, so a null font is the reader's own refusal and its result holds the
    // reason.
    if (read.font == nullptr) {
        if (read.pcf)
            explain_pcf(path, read.pcf_result);
        else
            explain_bdf(path, read.bdf.stop);
        return LOAD_REFUSED;
    }
    *font = read.font;
    return LOAD_OK;
}
