// Everything a reader or driver needs from the shared library: the font model,
// the report, the allocation seam and the input of compressed files.
#pragma once

#include "compressed_input.h"
#include "font.h"
#include "memory.h"
#include "report.h"
