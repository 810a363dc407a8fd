// Where an image goes: standard output, a device or pipe named by the user, or
// a regular file, which is written beside its final name and renamed onto it
// only once it is whole, so that a failed write leaves no half-written file.
#pragma once

#include <climits>
#include <cstdio>

struct ImageFile {
    char final[PATH_MAX];     // where the image ends up (a symbolic link followed)
    char temporary[PATH_MAX]; // the file written beside it; empty when written in place
    FILE *file;
    bool to_stdout;
    bool regular; // a regular file, written beside its name and renamed
};

// Opens the image's destination ("-" is standard output). False with *error
// set (an errno value) when it cannot be made; ENOTTY for a terminal, where
// an image is no use.
bool image_file_open(const char *path, ImageFile *image, int *error);
// Closes the file written; false with *error when its last bytes could not be
// written. A regular file keeps its temporary name until committed.
bool image_file_close(ImageFile *image, int *error);
// Gives a closed, whole file its final name.
bool image_file_commit(ImageFile *image, int *error);
// Closes the file if it is open and removes what was written under a
// temporary name.
void image_file_discard(ImageFile *image);
