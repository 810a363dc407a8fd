// One file through the readers, its findings printed as lines of
// "FILE:LINE: error: ... [rule]", "FILE: warning: ... [rule]" or "FILE: ok: ...",
// or as JSON objects.
#pragma once

#include <cstddef>
#include <cstdio>

#include "fontcheck/findings.h"

// Checks the file named path ("-" is standard input) and prints its lines on
// standard output. Returns how it came out.
FileOutcome check_file(const char *path, const ReportOptions &options);

// The format readers, given the prepared stream at its start or the file's
// block of bytes. Each adds the file's findings: its warnings, then the
// reader's stop or its summary.
void check_bdf(const unsigned char *data, size_t size, FileFindings *findings);
void check_pcf(const unsigned char *data, size_t size, FileFindings *findings);
