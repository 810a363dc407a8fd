// For the tests of the readers' option that leaves the bitmaps blank.
#pragma once

#include "fontmodel/font.h"

// Sets every bitmap byte of the font to 0, and tells whether one was not.
bool blank_bitmaps(Font *font);
