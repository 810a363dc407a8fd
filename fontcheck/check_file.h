// One file through the readers, its findings printed as lines of
// "FILE:LINE: error: ... [rule]", "FILE: warning: ... [rule]" or "FILE: ok: ...",
// or as JSON objects.
#pragma once

#include <cstddef>

#include "fontcheck/findings.h"
#include "fontmodel/read_context.h"

// Checks the file named path ("-" is standard input) and prints its lines on
// standard output. Returns how it came out.
FileOutcome check_file(const char *path, const ReportOptions &options);

// The format readers, given the whole of the file's bytes (data[size] is 0).
// Each adds the file's findings: its warnings, then the reader's stop or its
// summary, and what the checks beyond the reader find.
void check_bdf(const unsigned char *data, size_t size, const ReadContext &context,
               FileFindings *findings);
void check_pcf(const unsigned char *data, size_t size, const ReadContext &context,
               FileFindings *findings);
