#include "fontcheck/program/walk.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include "fontcheck/program/check_file.h"

namespace {

// A path that grows and shrinks as the walk goes down and back up: one buffer
// for the whole walk, since the longest path the system takes bounds it.
struct WalkPath {
    char text[PATH_MAX];
    size_t length;
};

// An entry that cannot be walked counts as a file that cannot be read.
void report_unreadable(const char *path, int error, const ReportOptions &options,
                       RunTotals *totals) {
    static FileFindings findings; // large; one file at a time
    findings_begin(&findings, path, &options);
    add_unreadable(&findings, RULE_CANNOT_READ, "cannot read: %s", std::strerror(error));
    count_outcome(totals, findings_end(&findings));
}

int by_name(const dirent **a, const dirent **b) {
    return std::strcmp((*a)->d_name, (*b)->d_name);
}

int not_dot_or_dot_dot(const dirent *entry) {
    return std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0;
}

void walk_folder(int folder, WalkPath *path, const ReportOptions &options, RunTotals *totals);

// Whether an entry may be a font or a folder, so that it is worth opening:
// a folder, a regular file of a font's name, or an entry whose type the
// listing does not know. A link, pipe or device as listed is passed over
// unopened; one swapped in after the listing is found out by the open.
bool worth_opening(const dirent *entry) {
    switch (entry->d_type) {
    case DT_DIR:
        return true;
    case DT_REG:
    case DT_UNKNOWN:
        return has_font_suffix(entry->d_name) || entry->d_type == DT_UNKNOWN;
    default:
        return false;
    }
}

// One entry of a folder being walked, opened before anything is asked of it:
// without following a symbolic link (a link is neither checked nor walked,
// and no loop of links can arise) and without waiting on a pipe or device.
// What the descriptor holds decides: a folder is walked, a regular file of
// a font's name checked, anything else passed over, whatever the entry was
// when the folder was listed.
void walk_entry(int folder, const char *name, WalkPath *path, const ReportOptions &options,
                RunTotals *totals) {
    int fd = open_without_blocking(folder, name, false);
    if (fd < 0) {
        // A link, a socket, or an entry gone since the folder was listed.
        if (errno != ELOOP && errno != ENXIO && errno != ENOENT)
            report_unreadable(path->text, errno, options, totals);
        return;
    }
    struct stat status;
    if (fstat(fd, &status) != 0) {
        report_unreadable(path->text, errno, options, totals);
        close(fd);
    } else if (S_ISDIR(status.st_mode)) {
        walk_folder(fd, path, options, totals);
        close(fd);
    } else if (S_ISREG(status.st_mode) && has_font_suffix(name)) {
        count_outcome(totals, check_open_file(fd, path->text, false, options));
    } else {
        close(fd);
    }
}

// The entries in byte order of their names, listed through the folder's
// descriptor, so that a folder swapped for a link after it was opened is
// not followed. The listing is the C library's (scandir's blocks, like
// opendir's), not the allocation seam's: it stays live while the files
// below are read, and must not count against their memory budgets, so that
// a file's verdict does not depend on the walk.
void walk_folder(int folder, WalkPath *path, const ReportOptions &options, RunTotals *totals) {
    dirent **entries = nullptr;
    int count = scandirat(folder, ".", &entries, not_dot_or_dot_dot, by_name);
    if (count < 0) {
        report_unreadable(path->text, errno, options, totals);
        return;
    }
    size_t length = path->length;
    bool slash = length > 0 && path->text[length - 1] == '/';
    for (int i = 0; i < count; ++i) {
        const char *name = entries[i]->d_name;
        size_t name_length = std::strlen(name);
        size_t joined = length + (slash ? 0 : 1) + name_length;
        if (!worth_opening(entries[i])) {
            // neither a font nor a folder by its name and type
        } else if (joined >= sizeof path->text) {
            report_unreadable(name, ENAMETOOLONG, options, totals);
        } else {
            if (!slash)
                path->text[length] = '/';
            std::memcpy(path->text + joined - name_length, name, name_length + 1);
            path->length = joined;
            walk_entry(folder, name, path, options, totals);
            path->length = length;
            path->text[length] = '\0';
        }
        std::free(entries[i]);
    }
    std::free(entries);
}

// Whether text ends in suffix, letters in any case.
bool ends_with(const char *text, size_t length, const char *suffix) {
    size_t suffix_length = std::strlen(suffix);
    return length >= suffix_length && strcasecmp(text + length - suffix_length, suffix) == 0;
}

} // namespace

bool has_font_suffix(const char *name) {
    static const char *const suffixes[] = {".bdf", ".pcf", ".bdf.gz", ".pcf.gz"};
    size_t length = std::strlen(name);
    for (const char *suffix : suffixes) {
        if (ends_with(name, length, suffix))
            return true;
    }
    return false;
}

void check_argument(const char *path, bool walk, const ReportOptions &options, RunTotals *totals) {
    if (!walk || std::strcmp(path, "-") == 0) {
        count_outcome(totals, check_file(path, options));
        return;
    }
    // A folder named is walked, also through a symbolic link: the user named
    // it. It is opened once, and what it is told by its descriptor.
    int fd = open_without_blocking(AT_FDCWD, path, true);
    struct stat status;
    if (fd < 0 || fstat(fd, &status) != 0 || !S_ISDIR(status.st_mode)) {
        if (fd < 0)
            count_outcome(totals, check_file(path, options));
        else
            count_outcome(totals, check_open_file(fd, path, true, options));
        return;
    }
    static WalkPath walk_path;
    size_t length = std::strlen(path);
    if (length >= sizeof walk_path.text) {
        report_unreadable(path, ENAMETOOLONG, options, totals);
    } else {
        std::memcpy(walk_path.text, path, length + 1);
        walk_path.length = length;
        walk_folder(fd, &walk_path, options, totals);
    }
    close(fd);
}
