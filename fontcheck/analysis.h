// The checks of a font beyond what its reader tells: every departure from the
// BDF format after the reader's stop, and the lint of what the readers accept.
// Each takes the file as one block of size bytes with a 0 byte after it.
#pragma once

#include <cstddef>
#include <cstdint>

struct FileFindings;
struct Font;

// Every departure from the BDF format after the reader's stop (lines after stop_line;
// stop_line 0 when the reader accepted the file: then nothing is an error here).
void find_bdf_faults(const unsigned char *data, size_t size, uint64_t stop_line,
                     FileFindings *findings);
// Lint of what the readers accept (warnings); font is the reader's Font, or null when refused.
void lint_bdf(const unsigned char *data, size_t size, const Font *font, FileFindings *findings);
void lint_pcf(const unsigned char *data, size_t size, const Font *font, FileFindings *findings);
