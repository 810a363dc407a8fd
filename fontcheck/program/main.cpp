// fontcheck: the strict verdict of the font readers on each file, with its
// reason, in the line format that editors and build logs recognise.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

#include "fontcheck/engine/findings.h"
#include "fontcheck/program/fix_file.h"
#include "fontcheck/program/rule_help.h"
#include "fontcheck/program/walk.h"
#include "fontmodel/memory.h"

namespace {

// Goes to standard error after a bad option or when no file is named, and to standard output ahead
// of help_text for --help.
const char usage_text[] =
    "usage: fontcheck [-q] [-r] [--strict] [--ignore=RULE,...] [--max-shown=N | --all]\n"
    "                 [--statistics] [--color=auto|always|never] [--format=gnu|json|sarif]\n"
    "                 [--fix | --diff] [--] FILE...\n"
    "       fontcheck --list-rules | --explain RULE | --help | --version\n";

// The exit statuses promised at the end are produced by exit_status, fix_files and parse_options;
// a change there has to be made here as well.
const char help_text[] =
    "Checks each BDF or PCF font FILE (gzip-compressed or not; - is standard input)\n"
    "with the readers of textprobe and binprobe, and prints why a file is refused\n"
    "and what it holds that is likely wrong. Options may stand anywhere before --.\n"
    "\n"
    "  -q                  print no summary for an accepted file, and no totals\n"
    "  -r                  check the *.bdf, *.pcf, *.bdf.gz and *.pcf.gz files in\n"
    "                      each folder named and its subfolders, in any case\n"
    "  --strict            count a file with warnings as refused\n"
    "  --ignore=RULE,...   drop the findings of these rules (see --list-rules)\n"
    "  --max-shown=N       show up to N findings of each rule in a file, count the rest\n"
    "  --all               show every finding\n"
    "  --statistics        after the totals, the number of findings of each rule\n"
    "  --color=WHEN        colour the lines: auto (on a terminal, unless NO_COLOR is\n"
    "                      set), always or never\n"
    "  --format=FORMAT     gnu: lines as FILE:LINE: error: TEXT [rule] (the default),\n"
    "                      json: one JSON object a line, sarif: one SARIF 2.1.0 log\n"
    "  --fix               apply every certain fix to each BDF FILE (a gzip file stays\n"
    "                      gzip), rewrite it in place, then check what is left\n"
    "  --diff              print the fixes as a unified diff for patch -p0, and write\n"
    "                      nothing\n"
    "  --list-rules        list every rule: its name, severity and summary\n"
    "  --explain RULE      say what a rule means, why it matters, show an example\n"
    "                      and how to mend it\n"
    "  --help              print this text\n"
    "  --version           print the version\n"
    "\n"
    "Exit status: 0 all accepted, 1 some refused (with --strict: or warned about),\n"
    "2 bad option, a file that cannot be opened, read or (with --fix) written, or\n"
    "output that cannot be written. With --diff: 0 nothing to change, 1 changes\n"
    "shown, 2 trouble.\n";

// The order is that of the names in choose_colour, which casts an index to this type. COLOUR_AUTO
// is zero, so the value-initialised Options in main starts with it.
enum ColourChoice { COLOUR_AUTO, COLOUR_ALWAYS, COLOUR_NEVER };

// What the command line asked for. main holds the one instance, parse_options fills it, and the
// functions that run the work set the last parts of report, such as colour, before passing it on.
struct Options {
    ReportOptions report;
    bool walk;       // -r
    bool statistics; // --statistics
    ColourChoice colour;
    bool fix;            // --fix
    bool diff;           // --diff
    bool list_rules;     // --list-rules
    const char *explain; // --explain RULE; null when not asked
    // main allocates and frees the array; the strings in it are those of argv.
    char **files;        // the file arguments, in order
    int file_count;
};

// Says that name (length bytes) is no rule, with the rules closest to it.
void report_unknown_rule(const char *name, size_t length, const char *where) {
    // The name may be a piece of the --ignore list with no null at its end, so its length goes
    // along as the precision.
    std::fprintf(stderr, "fontcheck: unknown rule \"%.*s\" %s", static_cast<int>(length), name,
                 where);
    Rule closest[8];
    size_t count = closest_rules(name, length, closest, 8);
    for (size_t i = 0; i < count; ++i)
        std::fprintf(stderr, "%s%s", i == 0 ? "; the closest: " : ", ", rule_info(closest[i]).name);
    // With no close name to offer, the line points to --list-rules instead; either way it ends
    // here.
    std::fputs(count == 0 ? " (fontcheck --list-rules lists them)\n" : "\n", stderr);
}

// Looks up a name given by length. rule_from_name gets a null-terminated copy, because a name
// inside a comma-separated list ends at the comma.
bool find_rule(const char *name, size_t length, Rule *rule) {
    char word[64];
    // The copy needs one byte for its null, so 63 characters is the longest name looked up. An
    // empty or longer one is reported as unknown, like a misspelt name.
    if (length == 0 || length >= sizeof word)
        return false;
    std::memcpy(word, name, length);
    word[length] = '\0';
    return rule_from_name(word, rule);
}

// Marks each rule of a comma-separated list as ignored. False, after saying
// why, for an empty list or a name that is no rule.
bool ignore_rules(const char *list, ReportOptions *report) {
    // Steps from comma to comma: "a,b" gives two names of length 1. A trailing comma, as in "a,",
    // leaves an empty last name, which find_rule turns down.
    const char *name = list;
    for (;;) {
        const char *end = std::strchr(name, ',');
        size_t length = end != nullptr ? static_cast<size_t>(end - name) : std::strlen(name);
        Rule rule;
        if (!find_rule(name, length, &rule)) {
            report_unknown_rule(name, length, "in --ignore");
            std::fputs(usage_text, stderr);
            return false;
        }
        // Repeating a rule changes nothing. Marks made before a bad name stay set, but the bad
        // option ends the run anyway.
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

// The position of the matching name becomes the ColourChoice: "never" is at index 2, which is
// COLOUR_NEVER.
bool choose_colour(const char *when, ColourChoice *colour) {
    static const char *const names[] = {"auto", "always", "never"};
    for (int i = 0; i < 3; ++i) {
        if (std::strcmp(when, names[i]) == 0) {
            *colour = static_cast<ColourChoice>(i);
            return true;
        }
    }
    std::fprintf(stderr, "fontcheck: --color takes auto, always or never, not \"%s\"\n%s", when,
                 usage_text);
    return false;
}

// A count of at least 1 for --max-shown.
bool choose_max_shown(const char *text, uint32_t *max_shown) {
    char *end = nullptr;
    // strtoull reports overflow through errno but does not clear it on success, so an old value
    // would look like a failure.
    errno = 0;
    unsigned long long value = std::strtoull(text, &end, 10);
    // The first character must be a digit because strtoull itself accepts leading blanks and
    // signs, and would turn "-1" into a huge value. "12x" fails as the end pointer stops at the x,
    // and 4294967295 is the largest count that passes.
    if (text[0] < '0' || text[0] > '9' || *end != '\0' || errno != 0 || value == 0 ||
        value > 0xffffffffu) {
        std::fprintf(stderr, "fontcheck: --max-shown takes a count of 1 or more, not \"%s\"\n%s",
                     text, usage_text);
        return false;
    }
    *max_shown = static_cast<uint32_t>(value);
    return true;
}

// The prefixes passed here include the "=", so "--ignore" alone does not match and ends up as an
// unknown option.
bool starts_with(const char *text, const char *start) {
    return std::strncmp(text, start, std::strlen(start)) == 0;
}

// One option (arg, with the next argument for an option that takes it).
// Returns how many arguments it took, -1 to exit at once with status 0 (help,
// version), or -2 for a bad option.
int parse_option(const char *arg, const char *next, Options *options) {
    ReportOptions *report = &options->report;
    if (std::strcmp(arg, "-q") == 0) {
        report->quiet = true;
    } else if (std::strcmp(arg, "-r") == 0) {
        options->walk = true;
    } else if (std::strcmp(arg, "--strict") == 0) {
        report->strict = true;
    } else if (starts_with(arg, "--ignore=")) {
        // The number added to arg is the length of the prefix, 9 for "--ignore="; it must change
        // along with the option's spelling, here and in the branches below.
        return ignore_rules(arg + 9, report) ? 1 : -2;
    } else if (starts_with(arg, "--format=")) {
        return choose_format(arg + 9, report) ? 1 : -2;
    } else if (starts_with(arg, "--max-shown=")) {
        return choose_max_shown(arg + 12, &report->max_shown) ? 1 : -2;
    } else if (std::strcmp(arg, "--all") == 0) {
        // The same value as the largest count --max-shown accepts. Both write max_shown, so the
        // later one on the command line wins.
        report->max_shown = 0xffffffffu;
    } else if (std::strcmp(arg, "--statistics") == 0) {
        options->statistics = true;
    } else if (starts_with(arg, "--color=")) {
        return choose_colour(arg + 8, &options->colour) ? 1 : -2;
    } else if (std::strcmp(arg, "--fix") == 0) {
        options->fix = true;
    } else if (std::strcmp(arg, "--diff") == 0) {
        options->diff = true;
    } else if (std::strcmp(arg, "--list-rules") == 0) {
        options->list_rules = true;
    } else if (starts_with(arg, "--explain=")) {
        options->explain = arg + 10;
    } else if (std::strcmp(arg, "--explain") == 0) {
        if (next == nullptr) {
            std::fprintf(stderr, "fontcheck: --explain needs a rule name\n%s", usage_text);
            return -2;
        }
        options->explain = next;
        // The rule name is used up too, whatever it looks like: "--explain --fix" asks about a
        // rule called "--fix".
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
        return -2;
    }
    return 1;
}

// Reads the options wherever they stand before "--", and gathers the file
// names ("-" among them) in their order into options->files (argc entries).
// Returns -1 to exit at once with status 0 (help, version), 2 for a bad
// option, else 0.
int parse_options(int argc, char **argv, Options *options) {
    bool options_end = false;
    for (int i = 1; i < argc; ++i) {
        const char *arg = argv[i];
        if (!options_end && std::strcmp(arg, "--") == 0) {
            options_end = true;
            continue;
        }
        // A lone "-" is a file name, standard input; after "--" even a name that begins with a
        // dash is one.
        if (options_end || arg[0] != '-' || arg[1] == '\0') {
            // Cannot overrun the array: argv[0] is skipped, so at most argc - 1 names are stored
            // in argc entries.
            options->files[options->file_count++] = argv[i];
            continue;
        }
        int taken = parse_option(arg, i + 1 < argc ? argv[i + 1] : nullptr, options);
        // Parsing ends at the first option that asks to exit or is bad, so a bad option before
        // --help gives 2 and one after it is not looked at.
        if (taken < 0)
            return taken == -1 ? -1 : 2;
        // The loop adds one by itself, so only a second argument taken needs an extra step.
        i += taken - 1;
    }
    return 0;
}

// Colour for the GNU form: asked for, or on a terminal that can show it,
// unless NO_COLOR is set to anything.
bool use_colour(const Options &options) {
    // The JSON and SARIF forms stay without colour even with --color=always.
    if (options.report.format != FORMAT_GNU || options.colour == COLOUR_NEVER)
        return false;
    if (options.colour == COLOUR_ALWAYS)
        return true;
    // An empty NO_COLOR counts as not set. An unset TERM does not prevent colour; only the value
    // "dumb" does.
    const char *no_colour = std::getenv("NO_COLOR");
    const char *term = std::getenv("TERM");
    return (no_colour == nullptr || no_colour[0] == '\0') && isatty(STDOUT_FILENO) &&
           (term == nullptr || std::strcmp(term, "dumb") != 0);
}

// An unreadable file outweighs refused ones: three refused and one unreadable give 2, not 1.
int exit_status(const RunTotals &totals) {
    if (totals.unreadable != 0)
        return 2;
    return totals.refused != 0 ? 1 : 0;
}

// Whether everything printed has gone out; says why not on standard error.
bool output_written() {
    // Standard output is buffered, so a full disk may show only at this flush; ferror adds the
    // failures of earlier writes. Every exit status of 0 or 1 depends on this check.
    if (std::fflush(stdout) == 0 && !std::ferror(stdout))
        return true;
    std::perror("fontcheck: write error");
    return false;
}

// --list-rules and --explain: what they print, and the exit status.
int tell_of_rules(const Options &options) {
    // With both options given, --explain wins and the list is not printed.
    if (options.explain != nullptr) {
        Rule rule;
        size_t length = std::strlen(options.explain);
        if (!find_rule(options.explain, length, &rule)) {
            report_unknown_rule(options.explain, length, "to explain");
            return 2;
        }
        print_rule_explanation(stdout, rule);
    } else {
        print_rule_list(stdout);
    }
    return output_written() ? 0 : 2;
}

// --fix and --diff over the files named.
int fix_files(Options *options) {
    // Both combinations are turned down before any file is opened, so nothing has been rewritten
    // when the usage error appears.
    if (options->walk || (options->fix && options->diff)) {
        std::fprintf(stderr, "fontcheck: %s\n%s",
                     options->walk ? "--fix and --diff take files, not -r"
                                   : "--fix and --diff cannot be combined",
                     usage_text);
        return 2;
    }
    FixMode mode = options->diff ? FIX_SHOW_DIFF : FIX_REWRITE;
    options->report.colour = use_colour(*options);
    RunTotals totals{};
    // Kept beside the totals because a font can pass its check and still be trouble: when the
    // rewrite fails, fix_file reports the outcome of the original text and sets trouble.
    bool trouble = false, changed = false;
    // With --diff neither print_run_start nor print_totals is called, which keeps their output
    // from mixing with the patch text.
    if (mode == FIX_REWRITE)
        print_run_start(options->report);
    for (int i = 0; i < options->file_count; ++i) {
        FixOutcome outcome = fix_file(options->files[i], mode, options->report);
        count_outcome(&totals, outcome.outcome);
        trouble = trouble || outcome.trouble;
        changed = changed || outcome.changed;
    }
    if (mode == FIX_REWRITE)
        print_totals(totals, options->report);
    // output_written stands first so that the flush and its message happen even when trouble
    // already decides the status.
    if (!output_written() || trouble)
        return 2;
    // A diff is judged by whether something changed, not by the totals, since fix_file reports
    // FILE_OK for a diff it has shown.
    return mode == FIX_SHOW_DIFF ? (changed ? 1 : 0) : exit_status(totals);
}

int check_files(Options *options) {
    // Static, so the counts start at zero and outlive the calls that add to them through the
    // report. Only --statistics sets the pointer.
    static uint64_t rule_counts[RULE_COUNT];
    if (options->statistics)
        options->report.rule_counts = rule_counts;
    options->report.colour = use_colour(*options);
    RunTotals totals{};
    print_run_start(options->report);
    for (int i = 0; i < options->file_count; ++i)
        check_argument(options->files[i], options->walk, options->report, &totals);
    print_totals(totals, options->report);
    // Called after print_totals, so that the last lines are covered by the write check as well.
    return output_written() ? exit_status(totals) : 2;
}

} // namespace

// Parses everything first, then picks one job: rules to print, files to fix or files to check.
// Each job flushes and checks its own output before giving a status, and the early exit for --help
// and --version does so here.
int main(int argc, char **argv) {
    Options options{};
    // Every argument could be a file name, so argc entries are enough without growing the array.
    options.files = static_cast<char **>(std::malloc(sizeof(char *) * static_cast<size_t>(argc)));
    if (options.files == nullptr) {
        std::perror("fontcheck");
        return 2;
    }
    mem_keep_released_memory();
    int parsed = parse_options(argc, argv, &options);
    int status;
    if (parsed < 0)
        status = output_written() ? 0 : 2;
    else if (parsed != 0)
        status = parsed;
    else if (options.list_rules || options.explain != nullptr)
        status = tell_of_rules(options);
    else if (options.file_count == 0) {
        // Tested after --list-rules and --explain, which need no file. Unlike --help, a call
        // without files is an error: usage on standard error and status 2.
        std::fputs(usage_text, stderr);
        status = 2;
    } else if (options.fix || options.diff) {
        status = fix_files(&options);
    } else {
        status = check_files(&options);
    }
    std::free(options.files);
    return status;
}
