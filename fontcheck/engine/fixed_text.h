// A font's text as lines, the edits of its fixes applied to it, and the
// changes from the text it began as, as a unified diff.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "fontcheck/engine/fix_list.h"

// One line: its bytes without the line feed (a carriage return stays), and
// where it came from.
struct TextLine {
    const char *text;
    size_t length;
    bool line_end;   // a line feed follows it
    uint64_t origin; // its number in the text the fixing began with; 0: a line a fix wrote
};

// The text as its lines point into bytes (size bytes, a 0 byte behind them),
// which it owns. Memory from the allocation seam.
struct FixedText {
    unsigned char *bytes;
    size_t size;
    TextLine *lines;
    size_t line_count;
};

// The text of size bytes at data, each line its own origin. False when memory ran out.
bool fixed_text_begin(FixedText *text, const unsigned char *data, size_t size);
void fixed_text_free(FixedText *text);

// Applies the edits (their lines numbered in text as it stands): inserts go
// before their line in the order given; of the deletes and replaces that
// claim one line, the first given wins, and the rest wait for the next run.
// A line number past the end stands for the end. A line without a line end
// that no longer ends the text gets one. False, text as it was, when memory
// ran out or the result would pass limit bytes.
bool fixed_text_apply(FixedText *text, const FixList &edits, size_t limit);

// Prints the change from original to text as a unified diff of both under
// the name path, with three lines of context: what patch -p0 applies in the
// folder where path is named. Nothing when they are the same.
void print_unified_diff(FILE *out, const char *path, const FixedText &original,
                        const FixedText &text);
