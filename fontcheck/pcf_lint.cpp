#include "fontcheck/analysis.h"
void lint_pcf(const unsigned char *, size_t, const Font *, FileFindings *) {}
