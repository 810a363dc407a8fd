// Everything a reader or driver needs from the shared library: the font model,
// the report and the allocation seam.
#pragma once

#include "font.h"
#include "memory.h"
#include "report.h"
