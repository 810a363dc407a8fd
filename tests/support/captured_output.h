// What code writes on the standard streams while it runs, caught at the file
// descriptors, so that text written through stdio and straight to the
// descriptor alike is caught. The stdio buffers are flushed on both sides, so
// text written before or after the action stays out of it.
#pragma once

#include <functional>
#include <string>

#include "fontmodel/font.h"

struct CapturedOutput {
    std::string out;
    std::string err;
};

// What action writes on standard output.
std::string stdout_of(const std::function<void()> &action);

// What action writes on standard output and on standard error.
CapturedOutput output_of(const std::function<void()> &action);

// The report of font as report_font prints it.
std::string report_text(Font *font);
