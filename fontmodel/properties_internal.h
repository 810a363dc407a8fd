// What the font record and the tests see of the property list's lookup index.
// Readers and the report never need it.
#pragma once

#include "fontmodel/font.h"

// Releases the font's property index, if it has one. The list stays as it is.
void props_drop_index(Font *font);

// The name comparisons made by the property operations so far in this run, so
// that tests can bound the work of a long list without timing it.
long props_name_comparisons();
