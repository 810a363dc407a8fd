/*
 * Gathers what a check finds in one file into fixed buffers, then prints it in the chosen format
 * and settles the file's outcome. After findings_begin, each finding added sets note_kept and
 * fix_open, which decide what becomes of the notes and edits that follow it. Findings past a limit
 * are still counted, so the outcome does not depend on what was stored. An aside is a second
 * FileFindings, filled by the same calls and merged later; a mark lets the caller go back to an
 * earlier state. findings_end prints, frees the fixes and returns the outcome for count_outcome.
 */
#include "fontcheck/engine/findings.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "fontcheck/engine/printer.h"

namespace {

// The verdict line's room, kept free of other findings until it is added.
uint32_t entries_free(const FileFindings *f) {
    // The subtraction is unsigned and cannot wrap: until the verdict is in, store leaves at least
    // one entry unused, so entry_count stays below findings_entry_room.
    return findings_entry_room - f->entry_count - (f->has_verdict ? 0 : 1);
}
// The text kept back for the verdict is a whole message buffer, more than any verdict needs, since
// format_message returns at most findings_message_size - 1.
uint32_t text_free(const FileFindings *f) {
    return findings_text_room - f->text_used - (f->has_verdict ? 0 : findings_message_size);
}

// Formats a message into out (findings_message_size bytes); returns its length.
uint32_t format_message(char *out, const char *format, va_list values) {
    int length = std::vsnprintf(out, findings_message_size, format, values);
    if (length < 0) {
        out[0] = '\0';
        return 0;
    }
    // vsnprintf returns the length the whole message would have had, so a value of
    // findings_message_size or more means that it was cut.
    if (static_cast<uint32_t>(length) < findings_message_size)
        return static_cast<uint32_t>(length);
    // The four bytes are three dots and their NUL, written over the end of the cut text so that it
    // still fills the buffer exactly.
    std::memcpy(out + findings_message_size - 4, "...", 4);
    return findings_message_size - 1;
}

// Stores one entry; false when there is no room (a verdict always has room).
bool store(FileFindings *f, bool is_note, Rule rule, uint64_t line, const char *text,
           uint32_t length, bool verdict) {
    // The verdict skips the check because entries_free and text_free have held its room back.
    // Passing true a second time for one file would break that, as the room is set aside once.
    bool room = verdict || (entries_free(f) > 0 && text_free(f) >= length);
    if (!room)
        return false;
    FindingEntry &entry = f->entries[f->entry_count++];
    entry.is_note = is_note;
    entry.is_edit = false;
    entry.edit = FIX_DELETE;
    entry.count = 0;
    entry.rule = rule;
    entry.line = line;
    // Texts lie end to end without a NUL between them, so a reader must use text_length. Offsets
    // grow with the entries, which lets store_edit and findings_rewind cut both at the same place.
    entry.text_offset = f->text_used;
    entry.text_length = length;
    std::memcpy(f->text + f->text_used, text, length);
    f->text_used += length;
    return true;
}

// A rule enters seen_order when its count leaves zero, so it stands there once. Adding zero must
// not enter it, or the next real finding would enter it again.
void count(FileFindings *f, Rule rule, uint64_t n) {
    if (f->found[rule] == 0 && n != 0)
        f->seen_order[f->rules_seen++] = rule;
    f->found[rule] += n;
}

// A verdict passes by the ignored rules and the display limits that add_finding applies. The first
// one uses the reserved room, so has_verdict may be set only after store has run; a later one has
// to find ordinary room.
void add_verdict(FileFindings *f, Rule rule, uint64_t line, const char *format, va_list values) {
    char message[findings_message_size];
    uint32_t length = format_message(message, format, values);
    count(f, rule, 1);
    ++f->shown[rule];
    f->note_kept = store(f, false, rule, line, message, length, !f->has_verdict);
    f->fix_open = true;
    f->fix_told = false;
    f->edits_stored = 0;
    f->edits_dropped = false;
    f->has_verdict = true;
}

// Stores an edit of the fix of the finding just stored, for its printed line.
// A fix of more edits than are printed loses those stored: they are the last
// entries, behind the note that tells them.
void store_edit(FileFindings *f, FixEditKind kind, uint64_t line, uint64_t count, const char *text,
                uint32_t length) {
    if (!f->note_kept || f->edits_dropped)
        return;
    // The edit after the last one allowed takes the stored ones with it, so that a part of a fix
    // is not printed as if it were the whole. edits_dropped then keeps out the rest.
    if (f->edits_stored == findings_edits_shown) {
        uint32_t first = f->entry_count - f->edits_stored;
        bool trailing = true;
        for (uint32_t i = first; i < f->entry_count; ++i)
            trailing = trailing && f->entries[i].is_edit;
        // With a note between the edits, cutting at first would remove that note too, so the
        // entries are then left as they are.
        if (trailing) {
            f->text_used = f->entries[first].text_offset;
            f->entry_count = first;
        }
        f->edits_dropped = true;
        return;
    }
    // RULE_COUNT stands in for a rule, which notes and edits do not have; print_entries looks up
    // rules for findings only.
    if (!store(f, true, RULE_COUNT, line, text, length, false))
        return;
    FindingEntry &entry = f->entries[f->entry_count - 1];
    entry.is_edit = true;
    entry.edit = kind;
    entry.count = count;
    ++f->edits_stored;
}

// The note that tells one edit.
void tell_edit(FileFindings *f, FixEditKind kind, uint64_t line, uint64_t count, const char *text,
               size_t length) {
    // The precision of %.*s is an int, so the length is bounded before the cast; format_message
    // would cut a longer text anyway.
    int shown = static_cast<int>(length < findings_message_size ? length : findings_message_size);
    switch (kind) {
    case FIX_DELETE:
        if (count == 1)
            add_note(f, line, "delete line %llu", static_cast<unsigned long long>(line));
        else
            add_note(f, line, "delete lines %llu-%llu", static_cast<unsigned long long>(line),
                     static_cast<unsigned long long>(line + count - 1));
        break;
    case FIX_INSERT:
        add_note(f, line, "add %.*s before line %llu", shown, text,
                 static_cast<unsigned long long>(line));
        break;
    case FIX_REPLACE:
        add_note(f, line, "change line %llu to %.*s", static_cast<unsigned long long>(line), shown,
                 text);
        break;
    }
}

void add_edit(FileFindings *f, FixEditKind kind, uint64_t line, uint64_t count, const char *text) {
    if (!f->fix_open || line == 0 || count == 0)
        return;
    size_t length = std::strlen(text);
    if (f->options->collect_fixes)
        fix_list_add(&f->fixes, kind, line, count, text, length);
    // The note goes in before its edit. Once add_fix_note has told the fix in its own words, the
    // edits get no notes of their own.
    if (!f->fix_told)
        tell_edit(f, kind, line, count, text, length);
    // A text too long for a message is stored as an empty one in the printed entry, while the fix
    // list above is given its full length.
    uint32_t stored = static_cast<uint32_t>(length < findings_message_size ? length : 0);
    store_edit(f, kind, line, count, text, stored);
}

// Output.

PrintTarget target_of(const ReportOptions &options) {
    return PrintTarget{stdout, options.colour};
}

// Everything printed for a file passes through here, so the output format is chosen in one place.
void print_line(const FileFindings *f, const PrintedLine &printed, const NoteList &notes) {
    printer_for(f->options->format).line(target_of(*f->options), printed, notes);
}

void print_line(const FileFindings *f, uint64_t line, const char *kind, const char *rule,
                const char *text, size_t length, const NoteList &notes) {
    // The two zeros are the number of findings not shown and the line of the first of them, which
    // only print_more_lines fills in.
    PrintedLine printed = {f->path, line, kind, rule, text, length, 0, 0};
    print_line(f, printed, notes);
}

// The notes and edits that follow entry at, gathered for its line; returns
// how many entries they are.
uint32_t gather_notes(const FileFindings *f, uint32_t at, NoteList *list) {
    // The arrays are static and the list points into them, so a list holds only until the next
    // call. Each has room for every entry, so the loop needs no bound of its own.
    static PrintedNote notes[findings_entry_room];
    static PrintedEdit edits[findings_entry_room];
    *list = NoteList{notes, 0, edits, 0};
    uint32_t n = 0;
    for (; at + 1 + n < f->entry_count && f->entries[at + 1 + n].is_note; ++n) {
        const FindingEntry &e = f->entries[at + 1 + n];
        const char *text = f->text + e.text_offset;
        if (e.is_edit)
            edits[list->edit_count++] = PrintedEdit{e.edit, e.line, e.count, text, e.text_length};
        else
            notes[list->count++] = PrintedNote{e.line, text, e.text_length};
    }
    return n;
}

// Every stored finding in the order found, each with the notes that follow it.
void print_entries(const FileFindings *f) {
    // For a finding, a note, an edit and another finding, gather_notes returns 2 and i moves from
    // 0 to 3, the next finding.
    uint32_t i = 0;
    while (i < f->entry_count) {
        const FindingEntry &entry = f->entries[i];
        NoteList list;
        uint32_t notes = gather_notes(f, i, &list);
        if (!entry.is_note) {
            const RuleInfo &info = rule_info(entry.rule);
            print_line(f, entry.line, severity_name(info.severity), info.name,
                       f->text + entry.text_offset, entry.text_length, list);
        }
        i += 1 + notes;
    }
}

const NoteList no_notes = {nullptr, 0, nullptr, 0};

// One line for each rule with findings counted but not shown, in the order of
// the rules' first findings.
void print_more_lines(const FileFindings *f) {
    for (uint32_t i = 0; i < f->rules_seen; ++i) {
        Rule rule = f->seen_order[i];
        // With 12 found and 10 shown the line says "2 more". A rule enters here whether its
        // findings met the limit, ran out of room or came through add_unshown.
        uint64_t more = f->found[rule] - f->shown[rule];
        if (more == 0)
            continue;
        const RuleInfo &info = rule_info(rule);
        char message[findings_message_size];
        int length =
            std::snprintf(message, sizeof message, "%llu more %s",
                          static_cast<unsigned long long>(more), more == 1 ? info.one : info.many);
        PrintedLine printed = {f->path,
                               0,
                               severity_name(info.severity),
                               info.name,
                               message,
                               static_cast<size_t>(length),
                               more,
                               f->first_not_shown[rule]};
        print_line(f, printed, no_notes);
    }
}

// Sums what was found, not what was shown, so neither a display limit nor a full buffer can turn a
// warned file into a clean one.
uint64_t warnings_found(const FileFindings *f) {
    uint64_t warnings = 0;
    for (int rule = 0; rule < RULE_COUNT; ++rule) {
        if (rule_info(static_cast<Rule>(rule)).severity == SEVERITY_WARNING)
            warnings += f->found[rule];
    }
    return warnings;
}

// Adds the file's findings to the run's counts by rule, when they are kept.
void add_to_rule_counts(const FileFindings *f, bool refused_by_strict) {
    // The array belongs to the run and is added to file after file. The strict refusal is no
    // stored finding, so it is counted from the flag.
    uint64_t *counts = f->options->rule_counts;
    if (counts == nullptr)
        return;
    for (int rule = 0; rule < RULE_COUNT; ++rule)
        counts[rule] += f->found[rule];
    if (refused_by_strict)
        ++counts[RULE_STRICT];
}

} // namespace

const char *severity_name(Severity severity) {
    switch (severity) {
    case SEVERITY_ERROR:
        return "error";
    case SEVERITY_WARNING:
        return "warning";
    case SEVERITY_NOTE:
        return "note";
    }
    // Reached only by a value that is none of the enumerators.
    return "warning";
}

// Keeps the path and options pointers, which must stay valid until findings_end. Old entries,
// texts and seen_order are not cleared, since the zeroed counters put them out of reach. The fix
// list is set up anew without being freed, so a used one must be released first.
void findings_begin(FileFindings *f, const char *path, const ReportOptions *options) {
    f->path = path;
    f->options = options;
    std::memset(f->found, 0, sizeof f->found);
    std::memset(f->shown, 0, sizeof f->shown);
    std::memset(f->first_not_shown, 0, sizeof f->first_not_shown);
    f->rules_seen = 0;
    f->note_kept = false;
    f->fix_open = false;
    f->fix_told = false;
    f->edits_stored = 0;
    f->edits_dropped = false;
    fix_list_init(&f->fixes);
    f->has_verdict = false;
    f->refused = false;
    f->unreadable = false;
    f->entry_count = 0;
    f->text_used = 0;
    f->summary[0] = '\0';
}

// Returns true only when the finding was stored. The state of the previous finding is closed
// before the ignored rules are looked at; otherwise the notes and edits meant for an ignored
// finding would join the one before it.
bool add_finding(FileFindings *f, Rule rule, uint64_t line, const char *format, ...) {
    f->note_kept = false;
    f->fix_open = false;
    f->fix_told = false;
    f->edits_stored = 0;
    f->edits_dropped = false;
    if (rule < 0 || rule >= RULE_COUNT || f->options->ignored[rule])
        return false;
    count(f, rule, 1);
    f->fix_open = true;
    // A max_shown of 0 in the options means that each rule keeps its own limit.
    uint32_t limit = f->options->max_shown != 0 ? f->options->max_shown : rule_info(rule).shown;
    bool stored = false;
    if (f->shown[rule] < limit) {
        char message[findings_message_size];
        va_list values;
        va_start(values, format);
        uint32_t length = format_message(message, format, values);
        va_end(values);
        stored = store(f, false, rule, line, message, length, false);
    }
    if (!stored) { // counted in the rule's "N more" line, which names the first such line
        // With 10 shown, the 11th finding makes the difference 1 and its line is recorded; the
        // 12th makes it 2 and leaves that line alone.
        if (f->found[rule] - f->shown[rule] == 1)
            f->first_not_shown[rule] = line;
        return false;
    }
    ++f->shown[rule];
    f->note_kept = true;
    return true;
}

// A note's text stored after the finding it belongs to.
static void store_note(FileFindings *f, uint64_t line, const char *format, va_list values) {
    char message[findings_message_size];
    uint32_t length = format_message(message, format, values);
    // The result is not used: when the room is gone the note is lost, but its finding stays.
    store(f, true, RULE_COUNT, line, message, length, false);
}

// Belongs to the latest finding and does nothing when that one was not stored, so callers need not
// check what add_finding returned.
void add_note(FileFindings *f, uint64_t line, const char *format, ...) {
    if (!f->note_kept)
        return;
    va_list values;
    va_start(values, format);
    store_note(f, line, format, values);
    va_end(values);
}

void add_fix_delete(FileFindings *f, uint64_t first_line, uint64_t count) {
    add_edit(f, FIX_DELETE, first_line, count, "");
}

void add_fix_insert(FileFindings *f, uint64_t before_line, const char *text) {
    add_edit(f, FIX_INSERT, before_line, 1, text);
}

void add_fix_replace(FileFindings *f, uint64_t line, const char *text) {
    add_edit(f, FIX_REPLACE, line, 1, text);
}

// Must come before the edits it tells, because it stops add_edit from writing a note for each.
// fix_told is set even when the finding is not shown, as the fix is then told all the same.
void add_fix_note(FileFindings *f, uint64_t line, const char *format, ...) {
    if (!f->fix_open)
        return;
    f->fix_told = true;
    if (!f->note_kept)
        return;
    va_list values;
    va_start(values, format);
    store_note(f, line, format, values);
    va_end(values);
}

// Hands the list over: out, which must be a list already set up, is freed first, and f gets an
// empty one so that findings_end does not free what out now owns. Call it before findings_end.
// False means that the list had failed.
bool findings_take_fixes(FileFindings *f, FixList *out) {
    bool whole = !f->fixes.failed;
    fix_list_free(out);
    *out = f->fixes;
    fix_list_init(&f->fixes);
    return whole;
}

// Raises found but not shown, so these findings come out in the rule's "more" line and count as
// warnings where the rule is one. The current finding's notes and edits are not disturbed.
void add_unshown(FileFindings *f, Rule rule, uint64_t n) {
    if (rule >= 0 && rule < RULE_COUNT && !f->options->ignored[rule])
        count(f, rule, n);
}

void add_refusal(FileFindings *f, Rule rule, uint64_t line, const char *format, ...) {
    va_list values;
    va_start(values, format);
    add_verdict(f, rule, line, format, values);
    va_end(values);
    f->refused = true;
}

void add_unreadable(FileFindings *f, Rule rule, const char *format, ...) {
    va_list values;
    va_start(values, format);
    add_verdict(f, rule, 0, format, values);
    va_end(values);
    f->unreadable = true;
}

// Frees the aside's old fixes before starting over, so the aside must have been set up once before
// the first call. It shares the file's path and options, and with them the same limits and ignored
// rules.
void findings_begin_aside(FileFindings *aside, const FileFindings *file) {
    findings_drop_aside(aside);
    findings_begin(aside, file->path, file->options);
}

void findings_drop_aside(FileFindings *aside) {
    fix_list_free(&aside->fixes);
}

// The index the next entry will get, which is the number that findings_append later gives to its
// before callback.
uint32_t findings_entry_count(const FileFindings *f) {
    return f->entry_count;
}

// Replays the aside through the usual calls, so the file's own limits apply again. before runs
// ahead of every entry and once after the last: 3 entries give it 0, 1, 2 and 3, an empty aside
// gives it 0. That lets the caller set its own findings between those of the aside.
void findings_append(FileFindings *f, const FileFindings *aside,
                     void (*before)(void *context, uint32_t index), void *context) {
    for (uint32_t i = 0; i <= aside->entry_count; ++i) {
        if (before != nullptr)
            before(context, i);
        if (i == aside->entry_count)
            break;
        const FindingEntry &entry = aside->entries[i];
        const char *text = aside->text + entry.text_offset;
        int length = static_cast<int>(entry.text_length);
        // store_edit is called directly, because add_edit could tell the edit a second time and
        // collect a fix that fix_list_add_all brings over below.
        if (entry.is_edit)
            store_edit(f, entry.edit, entry.line, entry.count, text, entry.text_length);
        else if (entry.is_note)
            add_note(f, entry.line, "%.*s", length, text);
        else
            add_finding(f, entry.rule, entry.line, "%.*s", length, text);
    }
    fix_list_add_all(&f->fixes, aside->fixes);
    for (uint32_t i = 0; i < aside->rules_seen; ++i) {
        Rule rule = aside->seen_order[i];
        // Only the rest is added, as add_finding has counted the replayed ones: of 12 found and 10
        // shown in the aside, 10 were counted above and 2 are counted here.
        add_unshown(f, rule, aside->found[rule] - aside->shown[rule]);
        // The aside's entries came first: its first one counted only comes
        // after any that the file itself could not show of them.
        if (f->first_not_shown[rule] == 0)
            f->first_not_shown[rule] = aside->first_not_shown[rule];
    }
}

// Takes over the fixes but not the findings: the notes and edits join the latest finding of f, and
// nothing is counted.
void findings_append_fixes(FileFindings *f, const FileFindings *aside) {
    fix_list_add_all(&f->fixes, aside->fixes);
    uint32_t i = 0;
    while (i < aside->entry_count) {
        uint32_t end = i + 1, edits = 0;
        for (; end < aside->entry_count && aside->entries[end].is_note; ++end)
            edits += aside->entries[end].is_edit ? 1 : 0;
        // A finding without edits brings no notes along. Starting at i + 1 leaves out the finding
        // itself; the notes and edits after it keep their order.
        for (uint32_t j = i + 1; edits != 0 && j < end; ++j) {
            const FindingEntry &entry = aside->entries[j];
            const char *text = aside->text + entry.text_offset;
            if (entry.is_edit)
                store_edit(f, entry.edit, entry.line, entry.count, text, entry.text_length);
            else
                add_note(f, entry.line, "%.*s", static_cast<int>(entry.text_length), text);
        }
        i = end;
    }
}

// Copies counters and flags, not entries or texts, so a mark is good only for the same
// FileFindings and only until it is begun again.
void findings_mark(const FileFindings *f, FindingsMark *mark) {
    std::memcpy(mark->found, f->found, sizeof mark->found);
    std::memcpy(mark->shown, f->shown, sizeof mark->shown);
    std::memcpy(mark->first_not_shown, f->first_not_shown, sizeof mark->first_not_shown);
    mark->rules_seen = f->rules_seen;
    mark->entry_count = f->entry_count;
    mark->text_used = f->text_used;
    mark->fix_count = f->fixes.count;
    mark->note_kept = f->note_kept;
    mark->fix_open = f->fix_open;
    mark->has_verdict = f->has_verdict;
    mark->refused = f->refused;
    mark->unreadable = f->unreadable;
}

// Entries and rules are only ever appended, so the counts of the mark cut off
// what came after it.
void findings_rewind(FileFindings *f, const FindingsMark &mark) {
    std::memcpy(f->found, mark.found, sizeof f->found);
    std::memcpy(f->shown, mark.shown, sizeof f->shown);
    std::memcpy(f->first_not_shown, mark.first_not_shown, sizeof f->first_not_shown);
    // seen_order needs no copy: a rule first seen after the mark has its found count back at zero,
    // so count will enter it again.
    f->rules_seen = mark.rules_seen;
    f->entry_count = mark.entry_count;
    f->text_used = mark.text_used;
    // The list may have been handed over since the mark and be shorter now; its count is only ever
    // lowered, never raised over fixes that are gone.
    if (mark.fix_count < f->fixes.count)
        f->fixes.count = mark.fix_count;
    f->note_kept = mark.note_kept;
    f->fix_open = mark.fix_open;
    f->has_verdict = mark.has_verdict;
    f->refused = mark.refused;
    f->unreadable = mark.unreadable;
}

// A summary too long for its buffer is cut. findings_end prints it only for a file that was not
// refused.
void set_summary(FileFindings *f, const char *format, ...) {
    va_list values;
    va_start(values, format);
    std::vsnprintf(f->summary, sizeof f->summary, format, values);
    va_end(values);
}

// Ends the use of f: the fixes are freed at once, so they must be taken before. Unreadable
// outranks refused, and refused outranks warned. A silent run prints nothing, leaves rule_counts
// alone and does not apply strict.
FileOutcome findings_end(FileFindings *f) {
    fix_list_free(&f->fixes);
    if (f->options->silent) {
        bool warned = warnings_found(f) != 0;
        return f->unreadable ? FILE_UNREADABLE
               : f->refused  ? FILE_REFUSED
                             : (warned ? FILE_WARNED : FILE_OK);
    }
    print_entries(f);
    print_more_lines(f);
    uint64_t warnings = warnings_found(f);
    // Strict applies only to a file that would otherwise pass, so a file that already has its
    // verdict is not refused a second time.
    bool refused_by_strict = !f->unreadable && !f->refused && warnings != 0 && f->options->strict;
    add_to_rule_counts(f, refused_by_strict);
    if (f->unreadable)
        return FILE_UNREADABLE;
    if (f->refused)
        return FILE_REFUSED;
    if (refused_by_strict) {
        char message[80];
        std::snprintf(message, sizeof message, "refused by --strict: %llu %s",
                      static_cast<unsigned long long>(warnings),
                      warnings == 1 ? "warning" : "warnings");
        print_line(f, 0, "error", rule_info(RULE_STRICT).name, message, std::strlen(message),
                   no_notes);
        return FILE_REFUSED;
    }
    // A file with warnings gets its summary line too, after its findings.
    if (!f->options->quiet && f->summary[0] != '\0')
        print_line(f, 0, "ok", nullptr, f->summary, std::strlen(f->summary), no_notes);
    return warnings != 0 ? FILE_WARNED : FILE_OK;
}

// Each file adds to files and to one of the four outcomes, so those four sum to files.
void count_outcome(RunTotals *totals, FileOutcome outcome) {
    ++totals->files;
    switch (outcome) {
    case FILE_OK:
        ++totals->ok;
        break;
    case FILE_WARNED:
        ++totals->warned;
        break;
    case FILE_REFUSED:
        ++totals->refused;
        break;
    case FILE_UNREADABLE:
        ++totals->unreadable;
        break;
    }
}

void print_totals(const RunTotals &t, const ReportOptions &options) {
    char line[160];
    int length = std::snprintf(line, sizeof line, "%u files: %u ok, %u with warnings, %u refused",
                               t.files, t.ok, t.warned, t.refused);
    // Appended at length, over the NUL of the first part, and left out when zero: "3 files: 1 ok,
    // 0 with warnings, 1 refused, 1 unreadable".
    if (t.unreadable != 0)
        std::snprintf(line + length, sizeof line - static_cast<size_t>(length), ", %u unreadable",
                      t.unreadable);
    // end_run is called even when the totals are not to be shown, as for a single file; the flag
    // leaves that to the printer.
    RunEnd end = {&t, line, !options.quiet && t.files >= 2, options.rule_counts};
    printer_for(options.format).end_run(target_of(options), end);
}

// Comes before the first findings_end, as the counterpart of end_run in print_totals.
void print_run_start(const ReportOptions &options) {
    printer_for(options.format).begin_run(target_of(options));
}
