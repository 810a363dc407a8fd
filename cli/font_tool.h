// The command-line walk shared by both probes: open each named file, hand its
// bytes to the program's reader, report and release the font or name the file
// that failed, close the file. The exit status is 0, or 1 when standard output
// could not be written. Arguments arrive as the shell expanded them.
//
// A gzip-compressed file is expanded first and the reader gets its content, so
// both programs read compressed fonts as they read plain ones.
#pragma once

#include <cstddef>
#include <cstdio>

#include "fontmodel/font.h"
#include "fontmodel/read_context.h"

// Reads a font from the whole of a file's bytes; data[size] is 0.
typedef Font *(*FontReader)(const unsigned char *data, size_t size, const ReadContext &context);

// Where a file whose bytes cannot be prepared is explained: a compressed file
// that cannot be expanded, or a pipe or device that delivers more than the
// bound. Either way the program's failure line for the file follows, on
// standard error in the walk.
enum CompressedMessages {
    COMPRESSED_QUIET,     // the failure line alone, for a reader that prints nothing itself
    COMPRESSED_ON_STDOUT, // one diagnostic line first, among the reader's own on standard output
};

struct FontToolOptions {
    CompressedMessages compressed_messages = COMPRESSED_QUIET;
};

// One file of the walk, already open: its bytes are read through the per-file
// step (cli/file_step.h), and the font is reported and released. When the
// bytes cannot be prepared or the reader returns null, failure_format (one %s,
// for path) is written to failures, after the explanation on standard output
// that options ask for. The file stays open.
void read_font_file(FILE *file, const char *path, FontReader reader, const char *failure_format,
                    FontToolOptions options, FILE *failures);

// open_mode is "r" or "rb"; failure_format holds one %s for the file name and is
// written to standard error when the reader returns null or a compressed file
// cannot be expanded. Sets the allocator's policy for the run first.
int run_font_tool(int argc, char **argv, const char *open_mode, FontReader reader,
                  const char *failure_format, FontToolOptions options = FontToolOptions());
