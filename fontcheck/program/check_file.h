// One file through the readers, its findings printed as lines of
// "FILE:LINE: error: ... [rule]", "FILE: warning: ... [rule]" or "FILE: ok: ...",
// or as JSON objects.
#pragma once

#include <cstddef>

#include "fontcheck/engine/findings.h"
#include "fontmodel/read_context.h"

// Opens name in folder (AT_FDCWD: the working folder) for reading without
// waiting, for a named pipe or a device, and without following a symbolic
// link unless follow_link; the caller judges what it opened by fstat, on
// the descriptor. -1 (errno set) when it cannot be opened.
int open_without_blocking(int folder, const char *name, bool follow_link);

// Checks the file named path ("-" is standard input) and prints its lines on
// standard output. Returns how it came out. The file is opened as the user
// named it: through a link, and a pipe or a device too.
FileOutcome check_file(const char *path, const ReportOptions &options);

// The same for a file open at fd (from open_without_blocking), which it
// closes; path names it in the lines. A named pipe that the user named
// explicitly waits for its writer.
FileOutcome check_open_file(int fd, const char *path, bool named, const ReportOptions &options);

// The format readers, given the whole of the file's bytes (data[size] is 0).
// Each adds the file's findings: its warnings, then the reader's stop or its
// summary, and what the checks beyond the reader find.
void check_bdf(const unsigned char *data, size_t size, const ReadContext &context,
               FileFindings *findings);
void check_pcf(const unsigned char *data, size_t size, const ReadContext &context,
               FileFindings *findings);
