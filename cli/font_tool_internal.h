// The walk with a bound of the caller's choice, for tests only.
#pragma once

#include <cstddef>

#include "cli/font_tool.h"

// run_font_tool, with expanded_limit in place of input_size_limit as the bound
// on what one input may hold in memory, so that small files can reach it.
int run_font_tool_limited(int argc, char **argv, const char *open_mode, FontReader reader,
                          const char *failure_format, FontToolOptions options,
                          size_t expanded_limit);
