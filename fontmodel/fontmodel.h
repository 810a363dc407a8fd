// Everything a reader needs from the shared library: the font model, the report
// and the allocation seam.
#pragma once

#include "fontmodel/font.h"
#include "fontmodel/memory.h"
#include "fontmodel/report.h"
