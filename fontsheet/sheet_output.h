// A planned picture written to its files: one image, or numbered pages
// (OUT-01.png, ...) when it is too tall for one, each written beside its name
// and renamed onto it only when every page is whole.
#pragma once

#include <cstddef>

#include "fontsheet/sheet.h"

// The image name of a font named path, in the current folder: its base name
// without ".gz" and one extension more, then suffix and ".png"; "stdin" for
// "-". False when it does not fit.
bool default_image_name(const char *path, const char *suffix, char *out, size_t size);

// Plans and writes the picture to out ("-" for standard output). When
// names_out is not null the names of the files written are printed there,
// one a line; a device or pipe written in place (/dev/stdout) is not named,
// as the name would follow the image into it.
// Messages go to standard error, naming what. Returns 0, or 2 when the
// picture could not be planned or written, in which case no file is left.
int write_picture(const SheetSource &source, const SheetOptions &options, const char *out,
                  const char *what, FILE *names_out);
