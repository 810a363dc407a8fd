// The files that fontcheck's arguments name: each file itself, or with -r
// the fonts of each folder and its subfolders.
#pragma once

#include "fontcheck/engine/findings.h"

// Whether a name ends as a font file's does: .bdf, .pcf, .bdf.gz or .pcf.gz,
// in any case.
bool has_font_suffix(const char *name);

// Checks the file named path, or, when walk is set and path names a folder,
// every font file below it: in name order, folder by folder, passing over
// symbolic links, pipes, devices and files of other names, and never waiting
// on one. Each outcome goes into totals.
void check_argument(const char *path, bool walk, const ReportOptions &options, RunTotals *totals);
