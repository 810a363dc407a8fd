// fontcheck --fix and --diff: every certain fix of a text font applied until
// none is left, then the file rewritten beside itself, or the changes shown.
#pragma once

#include "fontcheck/engine/findings.h"

// How often the fixes are applied to one file at most: a fix may reveal a
// finding that the first check could not see (a count that changes when a
// line comes back), and every run either applies an edit or ends the fixing.
const int fix_runs_bound = 8;

enum FixMode { FIX_REWRITE, FIX_SHOW_DIFF };

// What fixing one file came to.
struct FixOutcome {
    FileOutcome outcome; // of the file's check after the fixes (with --diff: FILE_OK)
    bool changed;        // the fixes changed the text
    bool trouble;        // the file could not be fixed or written: exit status 2
};

// Fixes the file named path. With FIX_REWRITE, the fixed text goes to a new
// file beside the file, renamed over it when the path still names the file
// that was read (a link's target is rewritten, the link kept; gzip stays
// gzip; the mode is kept), and the fixed text's check is printed as
// check_file prints one. With FIX_SHOW_DIFF, the changes are printed as a
// unified diff and nothing is written. A binary font is never rewritten:
// it is checked as it is.
FixOutcome fix_file(const char *path, FixMode mode, const ReportOptions &options);
