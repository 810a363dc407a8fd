// A piece of the line scanner that the tests check on its own; no other caller
// needs it.
#pragma once

#include <cstdint>

// scan_integers without its short path for the common form of a number: every
// number read by the general path, against which the tests hold the short one.
int scan_integers_general(const char *text, int count, int32_t *values);
