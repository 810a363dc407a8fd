// Every departure from the BDF format after the text reader's stop, each at
// its own line, with a note that carries the fix where it is plain, and the
// lint of the refused text, from one forgiving walk.
#include <cinttypes>
#include <cstdio>

#include "fontcheck/engine/bdf_walk.h"
#include "fontcheck/engine/check_output.h"
#include "fontcheck/engine/findings.h"
#include "fontcheck/rules/analysis.h"
#include "fontcheck/rules/bdf_lint.h"

namespace {

// Which readers take a file whose only fault is its blank lines.
const char *const blank_lines_read =
    "bdftopcf and FreeType read a font with blank lines; textprobe refuses it";

// How many blank lines a message lists.
const int blank_lines_listed = 5;

struct FaultScan {
    FileFindings *findings;
    uint64_t stop_line;
    uint64_t blank_count;
    uint64_t blank_lines[blank_lines_listed];
    FileFindings *stop_findings; // the faults at the reader's stop, for their fixes
    FixList blank_runs;          // every run of blank lines, as the edits that delete them
    bool stop_is_blank;          // the reader stopped at a blank line
    bool width_rule_told;        // how SWIDTH follows from DWIDTH, told once
};

// A line of a keyword and a count, as a fix writes it.
struct CountLine {
    char text[48];
};
CountLine count_line(const char *keyword, int64_t count) {
    CountLine line;
    std::snprintf(line.text, sizeof line.text, "%s %lld", keyword, static_cast<long long>(count));
    return line;
}

Rule glyph_line_rule(BdfKeyword keyword) {
    switch (keyword) {
    case BDF_KW_ENCODING:
        return RULE_MISSING_ENCODING;
    case BDF_KW_SWIDTH:
        return RULE_MISSING_SWIDTH;
    case BDF_KW_DWIDTH:
        return RULE_MISSING_DWIDTH;
    case BDF_KW_BBX:
        return RULE_MISSING_BBX;
    case BDF_KW_BITMAP:
        return RULE_MISSING_BITMAP;
    case BDF_KW_ENDCHAR:
        return RULE_MISSING_ENDCHAR;
    default:
        return RULE_MISSING_LINE;
    }
}

void missing_glyph_line(const BdfEvent &e, const BdfHeader &h, FaultScan *scan) {
    FileFindings *findings = scan->findings;
    char glyph[bdf_glyph_text];
    bdf_describe_glyph(e.glyph, glyph, sizeof glyph);
    const char *keyword = bdf_keyword_text(e.keyword);
    if (!add_finding(findings, glyph_line_rule(e.keyword), e.line, "%s has no %s line", glyph,
                     keyword))
        return;
    const char *where = e.value != 0 ? "after" : "before";
    long value = 0;
    // The line goes where the reader looked for it: after the line given
    // when the section ended early, else before it.
    uint64_t before = e.value != 0 ? e.line + 1 : e.line;
    if (e.keyword == BDF_KW_SWIDTH && e.glyph->has_dwidth &&
        bdf_swidth_of(h, e.glyph->dwidth[0], &value)) {
        add_fix_note(findings, e.line,
                     "add SWIDTH %ld 0 %s line %" PRIu64
                     " (from DWIDTH %lld at %g points, %lld dpi)",
                     value, where, e.line, static_cast<long long>(e.glyph->dwidth[0]), h.point_size,
                     static_cast<long long>(h.resolution_x));
        char text[48];
        std::snprintf(text, sizeof text, "SWIDTH %ld 0", value);
        add_fix_insert(findings, before, text);
    } else if (e.keyword == BDF_KW_DWIDTH && e.glyph->has_swidth &&
               bdf_dwidth_of(h, e.glyph->swidth[0], &value))
        add_note(findings, e.line,
                 "add DWIDTH %ld 0 %s line %" PRIu64 " (from SWIDTH %lld at %g points, %lld dpi)",
                 value, where, e.line, static_cast<long long>(e.glyph->swidth[0]), h.point_size,
                 static_cast<long long>(h.resolution_x));
    else if (e.keyword == BDF_KW_BITMAP)
        add_note(findings, e.line, "add %s %s line %" PRIu64, keyword, where, e.line);
    else if (e.keyword == BDF_KW_ENDCHAR) {
        add_fix_note(findings, e.line, "add %s %s line %" PRIu64, keyword, where, e.line);
        add_fix_insert(findings, before, keyword);
    }
    bool widths = e.keyword == BDF_KW_SWIDTH || e.keyword == BDF_KW_DWIDTH;
    if (widths && h.has_size && !scan->width_rule_told) {
        scan->width_rule_told = true;
        if (e.keyword == BDF_KW_SWIDTH)
            add_note(findings, 0,
                     "every glyph's SWIDTH is its DWIDTH times 72000 / (%g points * %lld dpi), "
                     "rounded: give each glyph that lacks one its own",
                     h.point_size, static_cast<long long>(h.resolution_x));
        else
            add_note(findings, 0,
                     "every glyph's DWIDTH is its SWIDTH times (%g points * %lld dpi) / 72000, "
                     "rounded: give each glyph that lacks one its own",
                     h.point_size, static_cast<long long>(h.resolution_x));
    }
}

void missing_line(const BdfEvent &e, const BdfHeader &h, FaultScan *scan) {
    FileFindings *findings = scan->findings;
    if (e.glyph != nullptr || e.keyword == BDF_KW_ENDCHAR) {
        missing_glyph_line(e, h, scan);
        return;
    }
    const char *keyword = bdf_keyword_text(e.keyword);
    bool at_end = e.value != 0;
    if (at_end)
        add_finding(findings, RULE_MISSING_LINE, e.line, "the file ends without its %s line",
                    keyword);
    else if (e.keyword == BDF_KW_STARTCHAR)
        add_finding(findings, RULE_MISSING_LINE, e.line,
                    "a glyph section begins without its STARTCHAR line");
    else
        add_finding(findings, RULE_MISSING_LINE, e.line, "no %s line before this one", keyword);
    if (e.keyword == BDF_KW_STARTCHAR)
        add_note(findings, e.line, "add STARTCHAR and the glyph's name before line %" PRIu64,
                 e.line);
    else if (e.keyword == BDF_KW_ENDPROPERTIES || e.keyword == BDF_KW_ENDFONT) {
        // The closing line of a section has one place: a certain repair.
        add_fix_note(findings, e.line, "add %s %s line %" PRIu64, keyword,
                     at_end ? "after" : "before", e.line);
        add_fix_insert(findings, at_end ? e.line + 1 : e.line, keyword);
    } else if (e.keyword != BDF_KW_FONT && e.keyword != BDF_KW_SIZE &&
               e.keyword != BDF_KW_STARTPROPERTIES)
        add_note(findings, e.line, "add %s%s %s line %" PRIu64, keyword,
                 e.keyword == BDF_KW_STARTFONT ? " 2.1" : "", at_end ? "after" : "before", e.line);
}

// Adds line to the runs of blank lines: to the last run when it follows it.
void add_blank_run(FixList *runs, uint64_t line) {
    if (runs->count != 0) {
        FixEdit &last = runs->edits[runs->count - 1];
        if (last.line + last.count == line) {
            ++last.count;
            return;
        }
    }
    fix_list_add(runs, FIX_DELETE, line, 1, "", 0);
}

void add_blank_edits(const FixList &runs, FileFindings *findings) {
    for (size_t i = 0; i < runs.count; ++i)
        add_fix_delete(findings, runs.edits[i].line, runs.edits[i].count);
}

void report_fault(const BdfEvent &e, const BdfHeader &h, FaultScan *scan) {
    FileFindings *findings = scan->findings;
    switch (e.fault) {
    case BDF_FAULT_BLANK_LINE:
        add_blank_run(&scan->blank_runs, e.line);
        if (scan->blank_count < blank_lines_listed)
            scan->blank_lines[scan->blank_count] = e.line;
        ++scan->blank_count;
        return;
    case BDF_FAULT_MISSING_LINE:
        missing_line(e, h, scan);
        return;
    case BDF_FAULT_UNEXPECTED_LINE:
        if (e.keyword == BDF_KW_OTHER)
            add_finding(findings, RULE_UNEXPECTED_LINE, e.line,
                        "\"%s\" is not a line of a BDF 2.1 font", bdf_quoted(e.text).text);
        else if (e.keyword == BDF_KW_TEXT)
            add_finding(findings, RULE_UNEXPECTED_LINE, e.line, "unexpected line \"%s\"",
                        bdf_quoted(e.text).text);
        else
            add_finding(findings, RULE_UNEXPECTED_LINE, e.line,
                        "%s line out of place or given twice", bdf_keyword_text(e.keyword));
        return;
    case BDF_FAULT_BAD_VALUE:
        add_finding(findings, RULE_BAD_VALUE, e.line, "\"%s\": %s needs %s",
                    bdf_quoted(e.text).text, bdf_keyword_text(e.keyword),
                    bdf_value_rule(e.keyword));
        return;
    case BDF_FAULT_BAD_PROPERTY:
        if (e.value != 0) {
            add_finding(findings, RULE_BAD_PROPERTY, e.line, "property \"%s\" has no value",
                        bdf_quoted(e.text).text);
        } else if (add_finding(findings, RULE_BAD_PROPERTY, e.line,
                               "property line \"%s\": the value is neither an integer nor a "
                               "quoted string",
                               bdf_quoted(e.text).text)) {
            add_note(findings, e.line, "put the value of line %" PRIu64 " in double quotes",
                     e.line);
        }
        return;
    case BDF_FAULT_MISSING_PROPERTY: {
        const char *name = e.value == 0 ? "FONT_ASCENT" : "FONT_DESCENT";
        if (add_finding(findings, RULE_MISSING_PROPERTY, e.line,
                        "the properties lack %s, which the reader needs", name) &&
            h.has_bounding_box) {
            const int64_t *box = h.bounding_box;
            long long extent = static_cast<long long>(e.value == 0 ? box[1] + box[3] : -box[3]);
            add_fix_note(findings, e.line,
                         "add %s %lld before line %" PRIu64 " (from FONTBOUNDINGBOX)", name, extent,
                         e.line);
            char text[64];
            std::snprintf(text, sizeof text, "%s %lld", name, extent);
            add_fix_insert(findings, e.line, text);
        }
        return;
    }
    case BDF_FAULT_PROPERTY_COUNT:
        if (add_finding(findings, RULE_PROPERTY_LINES, e.line,
                        "STARTPROPERTIES says fewer properties than the section's %lld lines",
                        static_cast<long long>(e.value)))
            add_fix_replace(findings, e.line, count_line("STARTPROPERTIES", e.value).text);
        return;
    case BDF_FAULT_BITMAP_ROWS: {
        char glyph[bdf_glyph_text];
        bdf_describe_glyph(e.glyph, glyph, sizeof glyph);
        add_finding(findings, RULE_BITMAP_ROWS, e.line, "%s: %lld %s, BBX says %lld", glyph,
                    static_cast<long long>(e.value), e.value == 1 ? "row" : "rows",
                    static_cast<long long>(e.glyph->bbx[1]));
        return;
    }
    }
}

// A property section without its end, where the CHARS line came before the
// count STARTPROPERTIES declares was reached: the reader takes that line as a
// property and stops at the next one, which the missing line explains.
bool stopped_for_want_of(const BdfEvent &e, uint64_t stop_line) {
    return e.fault == BDF_FAULT_MISSING_LINE && e.keyword == BDF_KW_ENDPROPERTIES &&
           e.line + 1 == stop_line;
}

void on_event(const BdfEvent &e, const BdfHeader &h, void *context) {
    FaultScan *scan = static_cast<FaultScan *>(context);
    if (e.kind != BDF_EVENT_FAULT)
        return;
    // A wrong row count or property count explains the reader's stop, which
    // only names the line after; everything else up to the stop it has told.
    bool explains_stop = e.fault == BDF_FAULT_BITMAP_ROWS || e.fault == BDF_FAULT_PROPERTY_COUNT;
    if (e.line > scan->stop_line || explains_stop) {
        report_fault(e, h, scan);
    } else if (e.line == scan->stop_line && e.fault == BDF_FAULT_BLANK_LINE) {
        scan->stop_is_blank = true;
    } else if (e.line == scan->stop_line || stopped_for_want_of(e, scan->stop_line)) {
        // The reader's stop says what this fault says; its fix goes with the stop.
        FileFindings *findings = scan->findings;
        scan->findings = scan->stop_findings;
        report_fault(e, h, scan);
        scan->findings = findings;
    }
}

void report_glyph_count(const BdfHeader &h, FileFindings *findings) {
    // A file cut short in a glyph holds fewer sections than it was made with.
    if ((h.has_chars && h.chars == static_cast<int64_t>(h.sections)) ||
        (h.sections == 0 && !h.has_chars_line) || h.cut_in_glyph)
        return;
    uint64_t sections = h.sections;
    const char *noun = sections == 1 ? "glyph section" : "glyph sections";
    if (h.has_chars)
        add_finding(findings, RULE_CHARS_COUNT, h.chars_line,
                    "CHARS says %lld, the file has %" PRIu64 " %s", static_cast<long long>(h.chars),
                    sections, noun);
    else if (h.has_chars_line)
        add_finding(findings, RULE_CHARS_COUNT, h.chars_line,
                    "the CHARS line gives no count; the file has %" PRIu64 " %s", sections, noun);
    else
        add_finding(findings, RULE_CHARS_COUNT, h.chars_line,
                    "no CHARS line; the file has %" PRIu64 " %s", sections, noun);
    if (sections == 0 || h.chars_line == 0)
        return;
    if (!h.has_chars_line && !h.has_bounding_box) {
        add_note(findings, h.chars_line,
                 "no fix is offered: the header before the glyphs is not there, and only its "
                 "author knows what it held");
        return;
    }
    CountLine line = count_line("CHARS", static_cast<int64_t>(sections));
    if (h.has_chars_line)
        add_fix_replace(findings, h.chars_line, line.text);
    else
        add_fix_insert(findings, h.chars_line, line.text);
}

void report_blank_lines(const FaultScan &scan) {
    if (scan.blank_count == 0)
        return;
    uint64_t first = scan.blank_lines[0];
    if (scan.blank_count == 1) {
        if (add_finding(scan.findings, RULE_BLANK_LINE, first,
                        "blank line, where the format has none")) {
            add_fix_delete(scan.findings, first, 1);
            add_note(scan.findings, 0, "%s", blank_lines_read);
        }
        return;
    }
    char list[blank_lines_listed * 12 + 8] = "";
    size_t used = 0;
    int listed = scan.blank_count < blank_lines_listed ? static_cast<int>(scan.blank_count)
                                                       : blank_lines_listed;
    for (int i = 0; i < listed; ++i)
        used += static_cast<size_t>(std::snprintf(list + used, sizeof list - used, "%s%" PRIu64,
                                                  i == 0 ? "" : ", ", scan.blank_lines[i]));
    if (scan.blank_count > static_cast<uint64_t>(listed))
        std::snprintf(list + used, sizeof list - used, ", ...");
    if (add_finding(scan.findings, RULE_BLANK_LINE, first,
                    "%" PRIu64 " blank lines, where the format has none: lines %s",
                    scan.blank_count, list)) {
        add_fix_note(scan.findings, first,
                     "delete every blank line outside the property section, from line %" PRIu64
                     " on",
                     first);
        // Before the edits, which may fill the file's room for lines.
        add_note(scan.findings, 0, "%s", blank_lines_read);
        add_blank_edits(scan.blank_runs, scan.findings);
    }
}

// What one walk of a refused text feeds: the faults and the lint.
struct RefusedScan {
    FaultScan faults;
    BdfLint lint;
};

void on_refused_event(const BdfEvent &e, const BdfHeader &h, void *context) {
    RefusedScan *scan = static_cast<RefusedScan *>(context);
    on_event(e, h, &scan->faults);
    bdf_lint_event(e, h, &scan->lint);
}

} // namespace

void check_refused_bdf(const unsigned char *data, size_t size, uint64_t stop_line,
                       FileFindings *findings) {
    // Both kinds of findings wait for the end of the walk: a text with no line
    // of the format is no BDF font gone wrong, and gets no faults (the
    // reader's stop says all there is to say); the lint's come after them.
    static FileFindings fault_findings, lint_findings, stop_findings;
    findings_begin_aside(&fault_findings, findings);
    findings_begin_aside(&stop_findings, findings);
    findings_begin_aside(&lint_findings, findings);
    RefusedScan scan{};
    scan.faults.findings = &fault_findings;
    scan.faults.stop_line = stop_line;
    scan.faults.stop_findings = &stop_findings;
    bdf_lint_begin(&scan.lint, data, size, &lint_findings);
    BdfHeader header;
    bdf_walk(data, size, on_refused_event, &scan, &header);
    // The refusal was the last finding added: a blank line there is deleted
    // like the others.
    if (scan.faults.stop_is_blank)
        add_fix_delete(findings, stop_line, 1);
    findings_append_fixes(findings, &stop_findings);
    if (header.has_keyword_line) {
        report_glyph_count(header, &fault_findings);
        report_blank_lines(scan.faults);
        findings_append(findings, &fault_findings, nullptr, nullptr);
    }
    fix_list_free(&scan.faults.blank_runs);
    bdf_lint_end(&scan.lint, header);
    bdf_lint_append(scan.lint, findings);
}
