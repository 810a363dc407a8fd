#include "fontcheck/program/fix_file.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include "binprobe/pcf_font.h"
#include "cli/file_step.h"
#include "fontcheck/engine/fixed_text.h"
#include "fontcheck/program/check_file.h"
#include "fontmodel/memory.h"

namespace {

// What the fixing of one file's bytes found.
struct FixJob {
    const ReportOptions *options;
    bool binary;     // a PCF font: never rewritten
    bool compressed; // gzip: written as gzip again
    bool failed;     // memory ran out, or the text would grow past its bound
    bool settled;    // a check of the fixed text found no fix left
    int runs;        // runs that applied edits
    uint64_t stored_size;
    FixedText original, text;
};

// The fixed text stays near the size of the text it came from: every edit
// comes from a line of the file, and each writes one short line.
size_t fixed_size_bound(size_t size) {
    size_t room = size / 2 + (size_t(1) << 16);
    return size > input_size_limit - room ? input_size_limit : size + room;
}

// Checks the text, under the memory budget of the file's stored size, and
// moves the edits of its fixes to edits. False when they could not all be kept.
bool collect_fixes(const FixedText &text, const ReadContext &context, const ReportOptions &options,
                   FixList *edits) {
    static FileFindings findings; // large; one file at a time
    ReportOptions quiet_options = options;
    quiet_options.collect_fixes = true;
    quiet_options.silent = true;
    quiet_options.rule_counts = nullptr;
    findings_begin(&findings, "", &quiet_options);
    mem_set_budget(memory_budget(context.stored_size));
    check_bdf(text.bytes, text.size, context, &findings);
    mem_set_budget(0);
    bool whole = findings_take_fixes(&findings, edits);
    findings_end(&findings);
    return whole;
}

// Applies the fixes until a check finds none left, at most fix_runs_bound
// times. Stops short, failed, when the edits could not all be kept or applied.
void fix_text(FixJob *job, const ReadContext &context) {
    size_t bound = fixed_size_bound(job->original.size);
    for (int run = 0;; ++run) {
        FixList edits;
        fix_list_init(&edits);
        bool whole = collect_fixes(job->text, context, *job->options, &edits);
        job->settled = whole && edits.count == 0;
        bool go_on = whole && !job->settled && run < fix_runs_bound;
        if (go_on && !fixed_text_apply(&job->text, edits, bound))
            whole = go_on = false;
        job->failed = !whole;
        job->runs += go_on ? 1 : 0;
        fix_list_free(&edits);
        if (!go_on)
            return;
    }
}

void fix_bytes(const FontBytes &bytes, const ReadContext &context, void *data) {
    FixJob *job = static_cast<FixJob *>(data);
    job->compressed = bytes.compressed;
    job->stored_size = bytes.stored_size;
    if (pcf_has_magic(bytes.data, bytes.size)) {
        job->binary = true;
        return;
    }
    // The fixing holds its texts outside the budget of one check; each check
    // gets the file's budget again.
    mem_set_budget(0);
    if (!fixed_text_begin(&job->original, bytes.data, bytes.size) ||
        !fixed_text_begin(&job->text, bytes.data, bytes.size)) {
        job->failed = true;
        return;
    }
    fix_text(job, context);
}

// Prints the check of the text as check_file prints a file's.
FileOutcome print_check(const FixedText &text, uint64_t stored_size, const char *path,
                        const ReportOptions &options) {
    static FileFindings findings;
    findings_begin(&findings, path, &options);
    ReadContext context;
    context.stored_size = stored_size;
    mem_set_budget(memory_budget(stored_size));
    check_bdf(text.bytes, text.size, context, &findings);
    mem_set_budget(0);
    return findings_end(&findings);
}

// The text as gzip data, in *out (from the allocation seam).
bool gzip_text(const FixedText &text, unsigned char **out, size_t *size) {
    z_stream stream;
    std::memset(&stream, 0, sizeof stream);
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) !=
        Z_OK)
        return false;
    uLong room = deflateBound(&stream, static_cast<uLong>(text.size));
    unsigned char *block = static_cast<unsigned char *>(mem_alloc(room));
    bool done = false;
    if (block != nullptr) {
        stream.next_in = text.bytes;
        stream.avail_in = static_cast<uInt>(text.size);
        stream.next_out = block;
        stream.avail_out = static_cast<uInt>(room);
        done = deflate(&stream, Z_FINISH) == Z_STREAM_END;
    }
    *size = stream.total_out;
    deflateEnd(&stream);
    if (!done) {
        mem_free(block);
        return false;
    }
    *out = block;
    return true;
}

bool write_all(int fd, const unsigned char *data, size_t size) {
    while (size != 0) {
        ssize_t wrote = write(fd, data, size);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return false;
        data += wrote;
        size -= static_cast<size_t>(wrote);
    }
    return true;
}

// Whether name in folder is still the regular file that was read.
bool still_the_file(int folder, const char *name, const struct stat &read) {
    struct stat now;
    if (fstatat(folder, name, &now, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    if (!S_ISREG(now.st_mode) || now.st_dev != read.st_dev || now.st_ino != read.st_ino) {
        errno = ESTALE;
        return false;
    }
    return true;
}

// Writes data to a new file beside name in folder, with the mode of the
// file read, and renames it over name when name still names that file.
// False (errno set, nothing left behind) when it cannot.
bool replace_file(int folder, const char *name, const struct stat &read, const unsigned char *data,
                  size_t size) {
    char temporary[NAME_MAX + 1];
    static unsigned serial;
    int length = std::snprintf(temporary, sizeof temporary, ".%.200s.fix-%ld-%u", name,
                               static_cast<long>(getpid()), serial++);
    if (length < 0 || static_cast<size_t>(length) >= sizeof temporary) {
        errno = ENAMETOOLONG;
        return false;
    }
    int out = openat(folder, temporary, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (out < 0)
        return false;
    bool written =
        fchmod(out, read.st_mode & 07777) == 0 && write_all(out, data, size) && fsync(out) == 0;
    int error = errno;
    written = close(out) == 0 && written;
    if (written && still_the_file(folder, name, read) &&
        renameat(folder, temporary, folder, name) == 0)
        return true;
    error = written ? errno : error;
    unlinkat(folder, temporary, 0);
    errno = error;
    return false;
}

// Rewrites the file that path names (a link's target), read at fd. False
// with errno set when it cannot.
bool rewrite(const char *path, const struct stat &read, const FixJob &job) {
    unsigned char *packed = nullptr;
    size_t packed_size = 0;
    if (job.compressed && !gzip_text(job.text, &packed, &packed_size)) {
        errno = ENOMEM;
        return false;
    }
    const unsigned char *data = packed != nullptr ? packed : job.text.bytes;
    size_t size = packed != nullptr ? packed_size : job.text.size;
    char *target = realpath(path, nullptr);
    bool done = false;
    if (target != nullptr) {
        char *slash = std::strrchr(target, '/');
        const char *name = slash + 1;
        *slash = '\0';
        int folder = open(target[0] != '\0' ? target : "/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder >= 0) {
            done = replace_file(folder, name, read, data, size);
            int error = errno;
            close(folder);
            errno = error;
        }
    }
    int error = errno;
    std::free(target); // realpath's block comes from malloc
    mem_free(packed);
    errno = error;
    return done;
}

void release(FixJob *job) {
    fixed_text_free(&job->original);
    fixed_text_free(&job->text);
}

bool text_changed(const FixJob &job) {
    return job.text.size != job.original.size ||
           std::memcmp(job.text.bytes, job.original.bytes, job.text.size) != 0;
}

FixOutcome trouble(const char *path, const char *what) {
    std::fprintf(stderr, "fontcheck: %s: %s\n", path, what);
    return FixOutcome{FILE_UNREADABLE, false, true};
}

// Reads the file open at fd, its status read, and fixes its text.
ExpandResult read_and_fix(int fd, FixJob *job) {
    FILE *file = fdopen(fd, "rb");
    if (file == nullptr) {
        close(fd);
        return EXPAND_NO_MEMORY;
    }
    ExpandResult prepared = font_file_step(file, input_size_limit, fix_bytes, job);
    std::fclose(file);
    return prepared;
}

// What to do with a fixed text: show its changes or write it, then check it.
FixOutcome finish(const char *path, FixMode mode, const struct stat &read, const FixJob &job,
                  const ReportOptions &options) {
    bool changed = text_changed(job);
    if (mode == FIX_SHOW_DIFF) {
        if (job.compressed && changed)
            return trouble(path, "a diff of a compressed font would not apply; --fix rewrites it");
        print_unified_diff(stdout, path, job.original, job.text);
        return FixOutcome{FILE_OK, changed, false};
    }
    if (!changed)
        return FixOutcome{print_check(job.text, job.stored_size, path, options), false, false};
    if (!rewrite(path, read, job)) {
        char why[160];
        std::snprintf(why, sizeof why, "cannot write the fixed font (%s): left as it was",
                      errno == ESTALE ? "the file was replaced while it was fixed"
                                      : std::strerror(errno));
        FixOutcome outcome = trouble(path, why);
        outcome.outcome = print_check(job.original, job.stored_size, path, options);
        return outcome;
    }
    if (!job.settled)
        std::fprintf(stderr, "fontcheck: %s: fixes still changed it after %d runs\n", path,
                     fix_runs_bound);
    else if (!options.quiet)
        std::fprintf(stderr, "fontcheck: %s: fixed in %d %s\n", path, job.runs,
                     job.runs == 1 ? "run" : "runs");
    return FixOutcome{print_check(job.text, job.stored_size, path, options), true, false};
}

} // namespace

FixOutcome fix_file(const char *path, FixMode mode, const ReportOptions &options) {
    if (std::strcmp(path, "-") == 0)
        return trouble(path, "standard input cannot be fixed: name the file");
    int fd = open_without_blocking(AT_FDCWD, path, true);
    struct stat read;
    if (fd < 0)
        return FixOutcome{check_file(path, options), false, true};
    if (fstat(fd, &read) != 0 || !S_ISREG(read.st_mode)) {
        close(fd);
        return trouble(path, "only a regular file can be fixed");
    }
    FixJob job{};
    job.options = &options;
    ExpandResult prepared = read_and_fix(fd, &job);
    FixOutcome outcome;
    if (prepared != EXPAND_OK || job.binary) {
        if (job.binary)
            std::fprintf(stderr, "fontcheck: %s: cannot fix a binary (PCF) font: left as it is\n",
                         path);
        outcome = FixOutcome{mode == FIX_SHOW_DIFF ? FILE_OK : check_file(path, options), false,
                             prepared != EXPAND_OK};
    } else if (job.failed) {
        outcome = trouble(path, "memory ran out while fixing, or the fixed font grew past its "
                                "bound: nothing written");
    } else {
        outcome = finish(path, mode, read, job, options);
    }
    release(&job);
    return outcome;
}
