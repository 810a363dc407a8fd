// fontsheet: a picture of a bitmap font, or of what changed between two.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fontmodel/font.h"
#include "fontmodel/memory.h"
#include "fontsheet/font_load.h"
#include "fontsheet/glyph_diff.h"
#include "fontsheet/sheet.h"
#include "fontsheet/sheet_output.h"

#ifndef FONTPROBES_VERSION
// Stands in when the build defines no version.
#define FONTPROBES_VERSION "unknown"
#endif

namespace {

// The limits and defaults are written out here and the limits again in parse's messages, while the
// checks use sheet_scale_max and sheet_columns_max; they have to be changed together.
const char usage_text[] =
    "usage: fontsheet [OPTION]... FONT... [-o OUT.png]\n"
    "       fontsheet --diff [OPTION]... OLD NEW [-o OUT.png]\n"
    "Draws the glyphs of each bitmap font (BDF or PCF, gzip or not; - is standard\n"
    "input) as a PNG image: a grid of cells with the codes in hexadecimal, each glyph\n"
    "on one baseline at its origin, with guides for the baseline, the origin and the\n"
    "advance width. With --diff, draws and lists only the codes whose glyph differs.\n"
    "\n"
    "  -o, --output=OUT     the image of a single font (- for standard output);\n"
    "                       without it each FONT gets BASENAME.png here\n"
    "      --scale=N        image pixels per font pixel, 1 to 16 (default 2)\n"
    "      --columns=N      cells in a grid row, 1 to 256 (default 16)\n"
    "      --range=FIRST-LAST  only these codes (0x41, U+0041 or 65)\n"
    "      --no-guides      no baseline, origin and advance width guides\n"
    "      --text=STRING    a line of UTF-8 text set in the font, above the grid\n"
    "      --text-only=STRING  the line of text alone\n"
    "      --diff           OLD NEW: what changed; exit 0 same, 1 differ, 2 trouble\n"
    "      --help           this text\n"
    "      --version        the version\n"
    "\n"
    "A sheet too tall for one image is written as pages OUT-01.png, ...; the names\n"
    "written are printed. Exit status: 0 done, 1 a font refused, 2 trouble.\n";

// The strings and the font list point into argv and are not owned.
struct Arguments {
    SheetOptions sheet;
    bool diff = false;
    const char *out = nullptr;
    const char *fonts[2];
    char **font_list = nullptr;
    int font_count = 0;
};

bool parse_number(const char *text, long low, long high, long *value) {
    // strtol would take nothing from an empty string and leave end at its terminator, which the
    // test below would accept as the number 0.
    if (*text == '\0')
        return false;
    char *end;
    // Cleared because strtol sets errno on overflow but does not reset it on success.
    errno = 0;
    long number = std::strtol(text, &end, 10);
    if (*end != '\0' || errno != 0 || number < low || number > high)
        return false;
    *value = number;
    return true;
}

// A code as 0x41, U+0041 or 65.
bool parse_code(const char *text, size_t length, int32_t *code) {
    // A terminated copy, since FIRST of a range is followed by the dash and not by a terminator.
    // At most 15 characters fit; longer text is refused.
    char digits[16];
    if (length == 0 || length >= sizeof digits)
        return false;
    std::memcpy(digits, text, length);
    digits[length] = '\0';
    int base = 10;
    const char *start = digits;
    if ((digits[0] == 'U' || digits[0] == 'u') && digits[1] == '+') {
        start += 2;
        base = 16;
    } else if (digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        start += 2;
        base = 16;
    }
    // Refuses a prefix with nothing after it, and a sign or a space, which strtol itself would
    // accept.
    if (*start == '\0' || *start == '-' || *start == '+' || *start == ' ')
        return false;
    char *end;
    errno = 0;
    long value = std::strtol(start, &end, base);
    // The limit keeps a code within the two bytes by which glyphs are looked up. U+0041 and 0x41
    // both give 65, while plain 41 is decimal.
    if (*end != '\0' || errno != 0 || value < 0 || value > 0xffff)
        return false;
    *code = static_cast<int32_t>(value);
    return true;
}

bool parse_range(const char *text, int32_t *first, int32_t *last) {
    const char *dash = std::strchr(text, '-');
    // A single code makes a range of one: 65 becomes 65 to 65. The comma expression sets last only
    // once first has been parsed.
    if (dash == nullptr)
        return parse_code(text, std::strlen(text), first) && (*last = *first, true);
    // Split at the first dash, so 0x41-0x5A gives 65 to 90. An empty side or a reversed range
    // fails; first may have been written by then, so the values count only on success.
    return parse_code(text, static_cast<size_t>(dash - text), first) &&
           parse_code(dash + 1, std::strlen(dash + 1), last) && *first <= *last;
}

// format must hold exactly one %s and be a literal of the program; what the user typed goes in as
// detail. Returning 2 lets parse return the call directly.
int usage_error(const char *format, const char *detail) {
    std::fputs("fontsheet: ", stderr);
    std::fprintf(stderr, format, detail);
    std::fputs("\nTry 'fontsheet --help'.\n", stderr);
    return 2;
}

// The value of an option given as --name=VALUE or as --name VALUE.
const char *option_value(const char *arg, const char *name, int argc, char **argv, int *i,
                         bool *matched) {
    // A null result has two meanings told apart by matched: false for another option, true for
    // this option without its value.
    size_t length = std::strlen(name);
    *matched = false;
    if (std::strncmp(arg, name, length) != 0)
        return nullptr;
    if (arg[length] == '=') {
        *matched = true;
        return arg + length + 1;
    }
    // The option's name is only the start of a longer one. --text tried on --text-only stops here
    // at the dash, so the order of the option table does not matter.
    if (arg[length] != '\0')
        return nullptr;
    *matched = true;
    // The next argument is taken as the value even if it begins with a dash, and i moves past it
    // so that parse does not read it again.
    return *i + 1 < argc ? argv[++*i] : nullptr;
}

// Parses the command line; returns -1 to go on, else the exit status.
int parse(int argc, char **argv, Arguments *args) {
    // A name added here needs its own branch below, as the last branch treats what is left as one
    // of the text options.
    static const char *const valued[] = {"--output", "--scale", "--columns",
                                         "--range",  "--text",  "--text-only"};
    int fonts = 0;
    bool options_done = false;
    for (int i = 1; i < argc; ++i) {
        const char *arg = argv[i];
        if (options_done || arg[0] != '-' || std::strcmp(arg, "-") == 0) {
            // Font names are gathered at the front of argv. The slot written is never past i, so
            // no unread argument is lost: in --diff a.bdf -o x.png b.bdf, the second and fifth
            // arguments move to slots 1 and 2. Option values already taken are pointers to the
            // strings and stay valid.
            argv[1 + fonts++] = argv[i];
            continue;
        }
        if (std::strcmp(arg, "--") == 0) {
            // Later arguments are all fonts, even those that begin with a dash.
            options_done = true;
        } else if (std::strcmp(arg, "--help") == 0) {
            std::fputs(usage_text, stdout);
            return 0;
        } else if (std::strcmp(arg, "--version") == 0) {
            std::printf("fontsheet %s\n", FONTPROBES_VERSION);
            return 0;
        } else if (std::strcmp(arg, "--diff") == 0) {
            args->diff = true;
        } else if (std::strcmp(arg, "--no-guides") == 0) {
            args->sheet.guides = false;
        } else if (std::strcmp(arg, "-o") == 0) {
            // The short form takes its value only as a separate argument; -oOUT ends as an unknown
            // option.
            if (i + 1 >= argc)
                return usage_error("%s needs a file name", "-o");
            args->out = argv[++i];
        } else {
            const char *value = nullptr;
            const char *name = nullptr;
            for (const char *option : valued) {
                bool matched;
                value = option_value(arg, option, argc, argv, &i, &matched);
                if (matched) {
                    name = option;
                    break;
                }
            }
            if (name == nullptr)
                return usage_error("unknown option %s", arg);
            if (value == nullptr)
                return usage_error("%s needs a value", name);
            long number;
            if (std::strcmp(name, "--output") == 0) {
                args->out = value;
            } else if (std::strcmp(name, "--scale") == 0) {
                if (!parse_number(value, 1, sheet_scale_max, &number))
                    return usage_error("--scale takes a whole number from 1 to 16, not '%s'",
                                       value);
                args->sheet.scale = static_cast<int>(number);
            } else if (std::strcmp(name, "--columns") == 0) {
                if (!parse_number(value, 1, sheet_columns_max, &number))
                    return usage_error("--columns takes a whole number from 1 to 256, not '%s'",
                                       value);
                args->sheet.columns = static_cast<int>(number);
            } else if (std::strcmp(name, "--range") == 0) {
                if (!parse_range(value, &args->sheet.first, &args->sheet.last))
                    return usage_error("--range takes FIRST-LAST, codes from 0 to 0xFFFF as "
                                       "0x41, U+0041 or 65, not '%s'",
                                       value);
            } else {
                // Both text options store into the same fields, so the last one given decides the
                // text and whether the grid is drawn.
                args->sheet.text = value;
                args->sheet.text_only = std::strcmp(name, "--text-only") == 0;
            }
        }
    }
    args->font_list = argv + 1;
    args->font_count = fonts;
    // These checks wait until the whole line is read, because options may follow the fonts they
    // concern.
    if (fonts == 0)
        return usage_error("%s",
                           args->diff ? "--diff needs two fonts, OLD and NEW" : "no font named");
    if (args->diff && fonts != 2)
        return usage_error("%s", "--diff needs two fonts, OLD and NEW");
    if (args->diff && args->sheet.text != nullptr)
        return usage_error("%s", "--text does not go with --diff");
    // Each of several fonts would be written under the same name.
    if (!args->diff && args->out != nullptr && fonts > 1)
        return usage_error("%s", "-o names the image of a single font");
    return -1;
}

// A font that fails does not stop the others. The status kept is the highest seen: a refused font
// (1) followed by an unreadable one (2) ends as 2, and a good one after that does not lower it.
int run_sheets(const Arguments &args) {
    int status = 0;
    char name[PATH_MAX];
    for (int i = 0; i < args.font_count; ++i) {
        const char *path = args.font_list[i];
        Font *font;
        LoadOutcome loaded = load_font(path, &font);
        if (loaded != LOAD_OK) {
            int failed = loaded == LOAD_REFUSED ? 1 : 2;
            status = failed > status ? failed : status;
            continue;
        }
        const char *out = args.out;
        // Without -o the name is made afresh for each font. The buffer is declared outside the
        // loop's body and out points into it until the picture is written.
        if (out == nullptr) {
            if (!default_image_name(path, "", name, sizeof name)) {
                std::fprintf(stderr, "fontsheet: %s: the image's name is too long\n", path);
                font_free(font);
                status = 2;
                continue;
            }
            out = name;
        }
        // No old font and no differences: the source of a plain sheet.
        SheetSource source = {font, nullptr, nullptr, 0, path, nullptr};
        // When the image itself goes to standard output, printing names there would mix text into
        // the PNG data.
        FILE *names = std::strcmp(out, "-") == 0 ? nullptr : stdout;
        int written = write_picture(source, args.sheet, out, path, names);
        status = written > status ? written : status;
        font_free(font);
        // Puts out the names of this font's images before the next font is read.
        std::fflush(stdout);
    }
    return status;
}

int run_diff(const Arguments &args) {
    const char *old_path = args.font_list[0];
    const char *new_path = args.font_list[1];
    Font *old_font = nullptr;
    Font *new_font = nullptr;
    // The old font stays in memory while the new one is read under its own
    // file's budget.
    if (load_font(old_path, &old_font) != LOAD_OK)
        return 2;
    // A refused font gives 2 here and not 1 as in run_sheets, since 1 means that the fonts differ.
    if (load_font(new_path, &new_font) != LOAD_OK) {
        font_free(old_font);
        return 2;
    }
    int32_t count = 0;
    bool failed = false;
    GlyphDiff *diffs =
        diff_glyphs(old_font, new_font, args.sheet.first, args.sheet.last, &count, &failed);
    // Stays 2 unless the picture is written, so the failures below need not set it.
    int status = 2;
    if (failed) {
        std::fprintf(stderr, "fontsheet: memory ran out\n");
    } else {
        int32_t added = 0, removed = 0;
        for (int32_t i = 0; i < count; ++i) {
            print_glyph_diff(stdout, old_font, new_font, diffs[i]);
            // A glyph is added, removed or neither, so what is left of count is the changed ones:
            // 5 differences with 1 added and 1 removed leave 3.
            added += (diffs[i].flags & DIFF_ADDED) != 0;
            removed += (diffs[i].flags & DIFF_REMOVED) != 0;
        }
        int32_t properties = print_property_diffs(stdout, old_font, new_font);
        std::printf("%d %s: %d added, %d removed, %d changed; %d %s\n", count,
                    count == 1 ? "glyph differs" : "glyphs differ", added, removed,
                    count - added - removed, properties,
                    properties == 1 ? "property differs" : "properties differ");
        // The report goes out before the picture is begun, so it is there even when the picture
        // cannot be written.
        std::fflush(stdout);
        char name[PATH_MAX];
        const char *out = args.out;
        // Named after the new font. out is set only when the name fits; left null, it leads to the
        // message below.
        if (out == nullptr && default_image_name(new_path, "-diff", name, sizeof name))
            out = name;
        // The source only borrows the fonts and the differences, so they are released after
        // write_picture. A picture is written even when count is 0.
        SheetSource source = {new_font, old_font, diffs, count, new_path, old_path};
        if (out == nullptr)
            std::fprintf(stderr, "fontsheet: %s: the image's name is too long\n", new_path);
        else if (write_picture(source, args.sheet, out, new_path, nullptr) == 0)
            status = count == 0 ? 0 : 1;
    }
    mem_free(diffs);
    font_free(old_font);
    font_free(new_font);
    return status;
}

} // namespace

int main(int argc, char **argv) {
    mem_keep_released_memory();
    Arguments args;
    int status = parse(argc, argv, &args);
    // parse gives 0 after --help or --version and 2 after a usage error; only -1 goes on to the
    // fonts.
    if (status >= 0)
        return status;
    status = args.diff ? run_diff(args) : run_sheets(args);
    // Output to a file or pipe is buffered, so a full disk may show only at this flush; ferror
    // also catches a write that failed earlier. Either one replaces the status with 2, as the
    // printed report or names may be incomplete.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "fontsheet: write error: %s\n",
                     std::strerror(errno != 0 ? errno : EIO));
        return 2;
    }
    return status;
}
