// ADAPTER: removed when the branches meet
// A minimal findings layer: the rule table and the GNU form, each finding
// printed as it comes, the "N more" lines at the end of the file.
#include "fontcheck/findings.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "fontmodel/memory.h"

namespace {

const RuleInfo rules[] = {
    {"chars-count", SEVERITY_ERROR, "glyph count", "glyph counts", 1},
    {"missing-line", SEVERITY_ERROR, "missing line", "missing lines", 3},
    {"unexpected-line", SEVERITY_ERROR, "unexpected line", "unexpected lines", 3},
    {"bad-value", SEVERITY_ERROR, "line with bad values", "lines with bad values", 3},
    {"bad-property", SEVERITY_ERROR, "bad property line", "bad property lines", 3},
    {"property-count", SEVERITY_ERROR, "property count", "property counts", 1},
    {"missing-property", SEVERITY_ERROR, "missing property", "missing properties", 2},
    {"missing-encoding", SEVERITY_ERROR, "glyph without ENCODING", "glyphs without ENCODING", 3},
    {"missing-swidth", SEVERITY_ERROR, "glyph without SWIDTH", "glyphs without SWIDTH", 3},
    {"missing-dwidth", SEVERITY_ERROR, "glyph without DWIDTH", "glyphs without DWIDTH", 3},
    {"missing-bbx", SEVERITY_ERROR, "glyph without BBX", "glyphs without BBX", 3},
    {"missing-bitmap", SEVERITY_ERROR, "glyph without BITMAP", "glyphs without BITMAP", 3},
    {"missing-endchar", SEVERITY_ERROR, "glyph without ENDCHAR", "glyphs without ENDCHAR", 3},
    {"bitmap-rows", SEVERITY_ERROR, "glyph with a wrong row count", "glyphs with a wrong row count",
     3},
    {"blank-line", SEVERITY_ERROR, "blank line", "blank lines", 1},
    {"bad-hex-digit", SEVERITY_WARNING, "line with bad hexadecimal digits",
     "lines with bad hexadecimal digits", 3},
    {"row-width", SEVERITY_WARNING, "row of the wrong width", "rows of the wrong width", 3},
    {"open-string", SEVERITY_WARNING, "open string", "open strings", 3},
    {"default-char", SEVERITY_WARNING, "default character", "default characters", 1},
    {"font-extents", SEVERITY_WARNING, "font extent", "font extents", 2},
    {"bounding-box", SEVERITY_WARNING, "glyph outside the bounding box",
     "glyphs outside the bounding box", 3},
    {"xlfd-field", SEVERITY_WARNING, "name field", "name fields", 8},
    {"spacing-width", SEVERITY_WARNING, "glyph of another width", "glyphs of other widths", 1},
    {"swidth-dwidth", SEVERITY_WARNING, "SWIDTH that disagrees", "SWIDTHs that disagree", 3},
    {"glyph-name-twice", SEVERITY_WARNING, "glyph name given twice", "glyph names given twice", 3},
    {"table-past-end", SEVERITY_WARNING, "table past the end", "tables past the end", 3},
    {"accelerator-bounds", SEVERITY_WARNING, "accelerator value", "accelerator values", 4},
    {"table-glyph-count", SEVERITY_WARNING, "table count", "table counts", 3},
};
static_assert(sizeof rules / sizeof rules[0] == RULE_COUNT, "one entry for every rule");

} // namespace

struct FileFindings {
    const char *path;
    uint32_t counts[RULE_COUNT];
    Rule order[RULE_COUNT]; // the rules in the order first found
    unsigned rules_found;
    bool last_shown;
    unsigned warnings;
};

const RuleInfo &rule_info(Rule rule) {
    return rules[rule];
}

bool rule_from_name(const char *name, Rule *rule) {
    for (int i = 0; i < RULE_COUNT; ++i)
        if (std::strcmp(rules[i].name, name) == 0) {
            *rule = static_cast<Rule>(i);
            return true;
        }
    return false;
}

FileFindings *findings_open(const char *path) {
    FileFindings *findings = static_cast<FileFindings *>(mem_zalloc(1, sizeof(FileFindings)));
    if (findings != nullptr)
        findings->path = path;
    return findings;
}

static void print_head(const FileFindings *findings, uint32_t line, const char *kind) {
    if (line != 0)
        std::printf("%s:%u: %s: ", findings->path, static_cast<unsigned>(line), kind);
    else
        std::printf("%s: %s: ", findings->path, kind);
}

bool add_finding(FileFindings *findings, Rule rule, uint32_t line, const char *format, ...) {
    const RuleInfo &info = rules[rule];
    if (findings->counts[rule]++ == 0)
        findings->order[findings->rules_found++] = rule;
    if (info.severity == SEVERITY_WARNING)
        ++findings->warnings;
    findings->last_shown = findings->counts[rule] <= info.shown;
    if (!findings->last_shown)
        return false;
    print_head(findings, line, info.severity == SEVERITY_ERROR ? "error" : "warning");
    va_list values;
    va_start(values, format);
    std::vprintf(format, values);
    va_end(values);
    std::printf(" [%s]\n", info.name);
    return true;
}

void add_note(FileFindings *findings, uint32_t line, const char *format, ...) {
    if (!findings->last_shown)
        return;
    print_head(findings, line, "note");
    va_list values;
    va_start(values, format);
    std::vprintf(format, values);
    va_end(values);
    std::putchar('\n');
}

unsigned findings_close(FileFindings *findings) {
    for (unsigned i = 0; i < findings->rules_found; ++i) {
        const RuleInfo &info = rules[findings->order[i]];
        uint32_t count = findings->counts[findings->order[i]];
        if (count <= info.shown)
            continue;
        uint32_t more = count - info.shown;
        print_head(findings, 0, info.severity == SEVERITY_ERROR ? "error" : "warning");
        std::printf("%u more %s [%s]\n", static_cast<unsigned>(more),
                    more == 1 ? info.one : info.many, info.name);
    }
    unsigned warnings = findings->warnings;
    mem_free(findings);
    return warnings;
}
