// Prints a complete Font as plain text on standard output.
#pragma once

#include "fontmodel/font.h"

void report_font(Font *font);
void report_metrics(const char *label, CharMetrics metrics);
void report_property(FontProperty *property);
void report_bitmap(Glyph *glyph);
