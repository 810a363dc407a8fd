// The pieces that the lines of both formats are made of.
#pragma once

#include <cstddef>
#include <cstdint>

// length bytes of text made fit to stand between double quotes on one line:
// cut at max_shown bytes ("..." marks the cut, also when cut says the text was
// already cut), every byte outside printable ASCII (NUL among them) shown as
// \xhh, backslashes and double quotes escaped. out must hold 4 * max_shown + 4
// bytes.
void quote_text(const char *text, size_t length, bool cut, size_t max_shown, char *out);

// An allowance in words, from the factor and the fixed part of its bound:
// "twice the bytes read so far plus 8 MiB" for 2, "the bytes read so far" and
// 8 MiB; "8 times its 100 bytes plus 8 MiB" for 8, "its 100 bytes" and 8 MiB.
void describe_allowance(uint64_t factor, const char *what, uint64_t extra, char *out, size_t size);
