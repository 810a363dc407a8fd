// The edits that repair a file: what --fix applies and --diff shows. Each
// edit names lines of the file as the findings number them, from 1.
#pragma once

#include <cstddef>
#include <cstdint>

enum FixEditKind {
    FIX_DELETE,  // delete count lines from line on
    FIX_INSERT,  // insert text as a line before line (one past the last: at the end)
    FIX_REPLACE, // replace line by text
};

// A replaced or inserted line always ends with a line end, so that replacing
// a last line that has none by its own text gives it one.
struct FixEdit {
    FixEditKind kind;
    uint64_t line;
    uint64_t count;     // FIX_DELETE: the lines deleted; else 1
    size_t text_offset; // FIX_INSERT and FIX_REPLACE: the line's text, in FixList.text
    size_t text_length;
};

// A growing list of edits, in the order added. Its memory comes from the
// allocation seam; when it runs out the list is marked failed and takes no
// more edits, so that a partial list is never applied.
struct FixList {
    FixEdit *edits;
    size_t count;
    size_t room;
    char *text;
    size_t text_used;
    size_t text_room;
    bool failed;
};

void fix_list_init(FixList *list);
void fix_list_free(FixList *list);
// Adds an edit; false (and the list failed) when memory ran out.
bool fix_list_add(FixList *list, FixEditKind kind, uint64_t line, uint64_t count, const char *text,
                  size_t length);
// Adds every edit of from to list.
bool fix_list_add_all(FixList *list, const FixList &from);
const char *fix_edit_text(const FixList &list, const FixEdit &edit);
