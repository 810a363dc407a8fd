// One file through the readers, its verdict printed as lines of
// "FILE:LINE: error: ...", "FILE: warning: ..." or "FILE: ok: ...".
#pragma once

#include <cstdint>
#include <cstdio>

struct CheckOptions {
    bool quiet;  // no line for a file accepted without warnings
    bool strict; // warnings make the file count as refused
};

// What the check of one font found.
struct Verdict {
    bool refused;
    unsigned warnings;
};

// Checks the file named path ("-" is standard input) and prints its lines on
// standard output. Returns its exit status: 0 accepted, 1 refused (or, when
// strict, warned about), 2 when it cannot be opened.
int check_file(const char *path, CheckOptions options);

// The format readers, given the prepared stream at its start. Each prints the
// file's error and warning lines, and its summary unless quiet.
Verdict check_bdf(FILE *stream, const char *path, bool quiet);
Verdict check_pcf(FILE *stream, const char *path, bool quiet);

// ADAPTER: removed when the branches meet
// Reads the prepared stream whole into a block with a 0 byte after it and runs
// the checks of its format over it: the faults after the reader's stop
// (stop_line, 0 when the font was read) and the lint. Prints the findings and
// returns how many warnings they hold; 0 when memory ran out.
struct Font;
unsigned check_block(FILE *stream, const char *path, bool pcf, uint32_t stop_line,
                     const Font *font);
