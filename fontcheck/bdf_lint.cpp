/*
 * Gives lint_bdf an empty body, so a call leaves the findings unchanged.
 */
#include "fontcheck/analysis.h"
void lint_bdf(const unsigned char *, size_t, const Font *, FileFindings *) {}
