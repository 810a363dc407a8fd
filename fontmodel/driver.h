// The command-line walk shared by both programs: open each named file, hand the
// stream to the program's reader, report and release the font or name the file
// that failed, close the stream. The exit status is always 0.
#pragma once

#include <cstdio>

#include "font.h"

typedef Font *(*FontReader)(FILE *stream);

// The platform's command-line expansion: it may replace the argument count and
// vector before the walk. On this platform arguments arrive expanded by the
// shell, so it changes nothing.
void expand_arguments(int *argc, char ***argv);

// open_mode is "r" or "rb"; failure_format holds one %s for the file name and is
// written to standard error when the reader returns null.
int run_font_tool(int argc, char **argv, const char *open_mode, FontReader reader,
                  const char *failure_format);
