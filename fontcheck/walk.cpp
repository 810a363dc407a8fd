#include "fontcheck/walk.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include <dirent.h>
#include <sys/stat.h>

#include "fontcheck/check_file.h"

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

void walk_folder(WalkPath *path, const ReportOptions &options, RunTotals *totals);

// One entry of a folder being walked. lstat does not follow a symbolic link,
// so a link is neither checked nor walked, and no loop of links can arise.
void walk_entry(WalkPath *path, const ReportOptions &options, RunTotals *totals) {
    struct stat status;
    if (lstat(path->text, &status) != 0)
        report_unreadable(path->text, errno, options, totals);
    else if (S_ISDIR(status.st_mode))
        walk_folder(path, options, totals);
    else if (S_ISREG(status.st_mode) && has_font_suffix(path->text))
        count_outcome(totals, check_file(path->text, options));
}

// The entries in byte order of their names. The listing is the C library's
// (scandir's blocks, like opendir's), not the allocation seam's: it stays
// live while the files below are read, and must not count against their
// memory budgets, so that a file's verdict does not depend on the walk.
void walk_folder(WalkPath *path, const ReportOptions &options, RunTotals *totals) {
    dirent **entries = nullptr;
    int count = scandir(path->text, &entries, not_dot_or_dot_dot, by_name);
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
        if (joined >= sizeof path->text) {
            report_unreadable(name, ENAMETOOLONG, options, totals);
        } else {
            if (!slash)
                path->text[length] = '/';
            std::memcpy(path->text + joined - name_length, name, name_length + 1);
            path->length = joined;
            walk_entry(path, options, totals);
            path->length = length;
            path->text[length] = '\0';
        }
        std::free(entries[i]);
    }
    std::free(entries);
}

bool ends_with(const char *text, size_t length, const char *suffix) {
    size_t suffix_length = std::strlen(suffix);
    return length >= suffix_length && std::strcmp(text + length - suffix_length, suffix) == 0;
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
    struct stat status;
    // A folder named is walked, also through a symbolic link: the user named it.
    bool folder =
        walk && std::strcmp(path, "-") != 0 && stat(path, &status) == 0 && S_ISDIR(status.st_mode);
    if (!folder) {
        count_outcome(totals, check_file(path, options));
        return;
    }
    static WalkPath walk_path;
    size_t length = std::strlen(path);
    if (length >= sizeof walk_path.text) {
        report_unreadable(path, ENAMETOOLONG, options, totals);
        return;
    }
    std::memcpy(walk_path.text, path, length + 1);
    walk_path.length = length;
    walk_folder(&walk_path, options, totals);
}
