// One file through the readers, its verdict printed as lines of
// "FILE:LINE: error: ...", "FILE: warning: ..." or "FILE: ok: ...".
#pragma once

#include <cstddef>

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

// The format readers, given the whole of the file's bytes (data[size] is 0).
// Each prints the file's error and warning lines, and its summary unless quiet.
Verdict check_bdf(const unsigned char *data, size_t size, const char *path, bool quiet);
Verdict check_pcf(const unsigned char *data, size_t size, const char *path, bool quiet);
