#include "fontsheet/image_file.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The permissions a new file gets from the user's umask, as fopen would give.
mode_t created_mode() {
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// Copies text into a buffer of PATH_MAX bytes; false when it does not fit.
bool copy_path(char *out, const char *text) {
    size_t length = std::strlen(text);
    if (length >= PATH_MAX)
        return false;
    std::memcpy(out, text, length + 1);
    return true;
}

// The name a regular file ends up with: a symbolic link is followed to what it
// names, so that the link stays and its file is replaced.
bool final_name(const char *path, char *out) {
    struct stat status;
    if (lstat(path, &status) == 0 && S_ISLNK(status.st_mode) && realpath(path, out) != nullptr)
        return true;
    return copy_path(out, path);
}

// A device or a pipe is written where it is: renaming onto it would replace
// the device node itself.
bool open_in_place(ImageFile *image, const struct stat &status, int *error) {
    if (S_ISDIR(status.st_mode)) {
        *error = EISDIR;
        return false;
    }
    image->file = std::fopen(image->final, "wb");
    if (image->file == nullptr) {
        *error = errno;
        return false;
    }
    if (isatty(fileno(image->file))) {
        std::fclose(image->file);
        image->file = nullptr;
        *error = ENOTTY;
        return false;
    }
    return true;
}

// ".NAME.XXXXXX" in the folder of the final name.
bool temporary_name(const char *final, char *out) {
    const char *slash = std::strrchr(final, '/');
    size_t folder = slash == nullptr ? 0 : static_cast<size_t>(slash - final + 1);
    const char *base = final + folder;
    size_t length = folder + 1 + std::strlen(base) + 7;
    if (length >= PATH_MAX)
        return false;
    std::memcpy(out, final, folder);
    std::snprintf(out + folder, PATH_MAX - folder, ".%s.XXXXXX", base);
    return true;
}

} // namespace

bool image_file_open(const char *path, ImageFile *image, int *error) {
    image->final[0] = '\0';
    image->temporary[0] = '\0';
    image->file = nullptr;
    image->to_stdout = false;
    image->regular = false;
    if (std::strcmp(path, "-") == 0) {
        if (isatty(STDOUT_FILENO)) {
            *error = ENOTTY;
            return false;
        }
        image->to_stdout = true;
        image->file = stdout;
        return copy_path(image->final, path);
    }
    if (!final_name(path, image->final)) {
        *error = ENAMETOOLONG;
        return false;
    }
    struct stat status;
    if (stat(image->final, &status) == 0 && !S_ISREG(status.st_mode))
        return open_in_place(image, status, error);
    char temporary[PATH_MAX];
    if (!temporary_name(image->final, temporary)) {
        *error = ENAMETOOLONG;
        return false;
    }
    int descriptor = mkstemp(temporary);
    if (descriptor < 0) {
        *error = errno;
        return false;
    }
    (void)fchmod(descriptor, created_mode());
    image->file = fdopen(descriptor, "wb");
    if (image->file == nullptr) {
        *error = errno;
        close(descriptor);
        unlink(temporary);
        return false;
    }
    std::memcpy(image->temporary, temporary, sizeof temporary);
    image->regular = true;
    return true;
}

bool image_file_close(ImageFile *image, int *error) {
    if (image->file == nullptr)
        return true;
    errno = 0;
    bool written = std::fflush(image->file) == 0 && !std::ferror(image->file);
    if (!written)
        *error = errno != 0 ? errno : EIO;
    if (!image->to_stdout && std::fclose(image->file) != 0 && written) {
        written = false;
        *error = errno != 0 ? errno : EIO;
    }
    image->file = nullptr;
    return written;
}

bool image_file_commit(ImageFile *image, int *error) {
    if (image->temporary[0] == '\0')
        return true;
    if (std::rename(image->temporary, image->final) != 0) {
        *error = errno;
        return false;
    }
    image->temporary[0] = '\0';
    return true;
}

void image_file_discard(ImageFile *image) {
    if (image->file != nullptr && !image->to_stdout)
        std::fclose(image->file);
    image->file = nullptr;
    if (image->temporary[0] != '\0')
        unlink(image->temporary);
    image->temporary[0] = '\0';
}
