// The checks of a font beyond what its reader tells: every departure from the
// BDF format after the reader's stop, and the lint of what the readers accept.
// Each takes the file as one block of size bytes with a 0 byte after it.
#pragma once

#include <cstddef>
#include <cstdint>

struct FileFindings;
struct Font;

// For a BDF text the reader refused at stop_line: every departure from the
// format after the stop, and the lint of the whole text (warnings), from one
// forgiving walk. The lint of an accepted text takes the reader's own pass
// (bdf_lint.h).
void check_refused_bdf(const unsigned char *data, size_t size, uint64_t stop_line,
                       FileFindings *findings);
// Lint of what the binary reader accepts (warnings); font is the reader's Font,
// or null when refused.
void lint_pcf(const unsigned char *data, size_t size, const Font *font, FileFindings *findings);
