// fontcheck: the strict verdict of the font readers on each file, with its
// reason, in the line format that editors and build logs recognise.
#include <cstdio>
#include <cstring>

#include "fontcheck/findings.h"
#include "fontcheck/walk.h"
#include "fontmodel/memory.h"

namespace {

const char usage_text[] =
    "usage: fontcheck [-q] [-r] [--strict] [--ignore=RULE,...] [--format=gnu|json] [--] FILE...\n"
    "       fontcheck --help | --version\n";

const char help_text[] =
    "Checks each BDF or PCF font FILE (gzip-compressed or not; - is standard input)\n"
    "with the readers of textprobe and binprobe, and prints why a file is refused\n"
    "and what it holds that is likely wrong.\n"
    "\n"
    "  -q                  print no summary for an accepted file, and no totals\n"
    "  -r                  check the *.bdf, *.pcf, *.bdf.gz and *.pcf.gz files in\n"
    "                      each folder named and its subfolders\n"
    "  --strict            count a file with warnings as refused\n"
    "  --ignore=RULE,...   drop the findings of these rules (see fontcheck(1))\n"
    "  --format=gnu|json   lines as FILE:LINE: error: TEXT [rule] (the default),\n"
    "                      or one JSON object a line\n"
    "  --help              print this text\n"
    "  --version           print the version\n"
    "\n"
    "Exit status: 0 all accepted, 1 some refused (with --strict: or warned about),\n"
    "2 bad option, a file that cannot be opened or read, or output that cannot be\n"
    "written.\n";

struct Options {
    ReportOptions report;
    bool walk;      // -r
    int first_file; // index of the first file argument
};

// Marks each rule of a comma-separated list as ignored. False, after saying
// why, for an empty list or a name that is no rule.
bool ignore_rules(const char *list, ReportOptions *report) {
    const char *name = list;
    for (;;) {
        const char *end = std::strchr(name, ',');
        size_t length = end != nullptr ? static_cast<size_t>(end - name) : std::strlen(name);
        char word[64];
        Rule rule;
        bool known = length > 0 && length < sizeof word;
        if (known) {
            std::memcpy(word, name, length);
            word[length] = '\0';
            known = rule_from_name(word, &rule);
        }
        if (!known) {
            std::fprintf(stderr, "fontcheck: unknown rule \"%.*s\" in --ignore\n%s",
                         static_cast<int>(length), name, usage_text);
            return false;
        }
        report->ignored[rule] = true;
        if (end == nullptr)
            return true;
        name = end + 1;
    }
}

bool choose_format(const char *name, ReportOptions *report) {
    if (format_from_name(name, &report->format))
        return true;
    std::fprintf(stderr, "fontcheck: unknown format \"%s\"\n%s", name, usage_text);
    return false;
}

// Reads the options in front of the file names. Returns -1 to exit at once
// with status 0 (help, version), 2 for a bad option, else 0.
int parse_options(int argc, char **argv, Options *options) {
    int i = 1;
    for (; i < argc; ++i) {
        const char *arg = argv[i];
        if (std::strcmp(arg, "--") == 0) {
            ++i;
            break;
        }
        if (arg[0] != '-' || arg[1] == '\0')
            break; // a file name, "-" among them
        if (std::strcmp(arg, "-q") == 0) {
            options->report.quiet = true;
        } else if (std::strcmp(arg, "-r") == 0) {
            options->walk = true;
        } else if (std::strcmp(arg, "--strict") == 0) {
            options->report.strict = true;
        } else if (std::strncmp(arg, "--ignore=", 9) == 0) {
            if (!ignore_rules(arg + 9, &options->report))
                return 2;
        } else if (std::strncmp(arg, "--format=", 9) == 0) {
            if (!choose_format(arg + 9, &options->report))
                return 2;
        } else if (std::strcmp(arg, "--help") == 0) {
            std::fputs(usage_text, stdout);
            std::fputs(help_text, stdout);
            return -1;
        } else if (std::strcmp(arg, "--version") == 0) {
            std::printf("fontcheck %s\n", FONTPROBES_VERSION);
            return -1;
        } else {
            std::fprintf(stderr, "fontcheck: unknown option %s\n%s", arg, usage_text);
            return 2;
        }
    }
    options->first_file = i;
    return 0;
}

int exit_status(const RunTotals &totals) {
    if (totals.unreadable != 0)
        return 2;
    return totals.refused != 0 ? 1 : 0;
}

// Whether everything printed has gone out; says why not on standard error.
bool output_written() {
    if (std::fflush(stdout) == 0 && !std::ferror(stdout))
        return true;
    std::perror("fontcheck: write error");
    return false;
}

} // namespace

int main(int argc, char **argv) {
    Options options{};
    int parsed = parse_options(argc, argv, &options);
    if (parsed < 0)
        return output_written() ? 0 : 2;
    if (parsed != 0)
        return parsed;
    if (options.first_file >= argc) {
        std::fputs(usage_text, stderr);
        return 2;
    }
    mem_keep_released_memory();
    RunTotals totals{};
    for (int i = options.first_file; i < argc; ++i)
        check_argument(argv[i], options.walk, options.report, &totals);
    print_totals(totals, options.report);
    return output_written() ? exit_status(totals) : 2;
}
