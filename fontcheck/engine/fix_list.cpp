/*
 * Keeps edits in one growing array and their text in one shared growing buffer. An edit names its
 * text by offset and length, so it stays valid when the buffer moves. Adding reserves room in both
 * before writing to either, so a failed add leaves the stored edits as they were, but sets a flag
 * that refuses further adds until the list is freed or initialised again.
 */
#include "fontcheck/engine/fix_list.h"

#include <cstring>

#include "fontmodel/memory.h"

namespace {

// Doubles *room until need fits; false when the size would wrap.
bool grow_room(size_t *room, size_t need, size_t first, size_t item) {
    size_t grown = *room == 0 ? first : *room;
    while (grown < need) {
        // Dividing the limit keeps the doubling, and the byte size callers compute from it, from
        // wrapping. A room of 16 that must hold 17 becomes 32.
        if (grown > SIZE_MAX / 2 / item)
            return false;
        grown *= 2;
    }
    *room = grown;
    return grown <= SIZE_MAX / item;
}

bool reserve_edit(FixList *list) {
    if (list->count < list->room)
        return true;
    size_t room = list->room;
    if (!grow_room(&room, list->count + 1, 16, sizeof(FixEdit)))
        return false;
    void *grown = mem_realloc(list->edits, room * sizeof(FixEdit));
    if (grown == nullptr)
        return false;
    list->edits = static_cast<FixEdit *>(grown);
    list->room = room;
    return true;
}

bool reserve_text(FixList *list, size_t length) {
    // text_used never exceeds text_room, so this subtraction cannot wrap. A zero length passes
    // even before a buffer exists, leaving text null.
    if (length <= list->text_room - list->text_used)
        return true;
    if (length > SIZE_MAX - list->text_used)
        return false;
    size_t room = list->text_room;
    if (!grow_room(&room, list->text_used + length, 256, 1))
        return false;
    void *grown = mem_realloc(list->text, room);
    if (grown == nullptr)
        return false;
    list->text = static_cast<char *>(grown);
    list->text_room = room;
    return true;
}

} // namespace

void fix_list_init(FixList *list) {
    std::memset(list, 0, sizeof *list);
}

void fix_list_free(FixList *list) {
    mem_free(list->edits);
    mem_free(list->text);
    fix_list_init(list);
}

bool fix_list_add(FixList *list, FixEditKind kind, uint64_t line, uint64_t count, const char *text,
                  size_t length) {
    if (list->failed || !reserve_edit(list) || !reserve_text(list, length)) {
        list->failed = true;
        return false;
    }
    FixEdit &edit = list->edits[list->count++];
    edit = FixEdit{kind, line, count, list->text_used, length};
    if (length != 0)
        std::memcpy(list->text + list->text_used, text, length);
    list->text_used += length;
    return true;
}

bool fix_list_add_all(FixList *list, const FixList &from) {
    if (from.failed)
        list->failed = true;
    for (size_t i = 0; i < from.count && !list->failed; ++i) {
        const FixEdit &e = from.edits[i];
        fix_list_add(list, e.kind, e.line, e.count, fix_edit_text(from, e), e.text_length);
    }
    return !list->failed;
}

// The text has no terminating zero, so read it by text_length. The pointer holds only until an add
// moves the buffer.
const char *fix_edit_text(const FixList &list, const FixEdit &edit) {
    return list.text == nullptr ? "" : list.text + edit.text_offset;
}
