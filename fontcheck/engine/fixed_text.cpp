/*
 * Holds a file as its own copy of the bytes plus an array of lines pointing into them, and applies
 * a list of edits to it. Applying sorts the edits, walks the lines once to build a new array that
 * borrows text from the old bytes and the edit list, then writes that out as a fresh buffer. The
 * old bytes and lines are released only after this succeeds, so a failure leaves the text
 * unchanged.
 */
#include "fontcheck/engine/fixed_text.h"

#include <algorithm>
#include <cstring>

#include "fontmodel/memory.h"

namespace {

// A last line without a line feed still counts: "a\nb" has 2 lines, "a\n" has 1 and empty input
// has 0. split_lines must divide the bytes the same way, since its array is sized from this count.
size_t count_lines(const unsigned char *data, size_t size) {
    size_t lines = 0;
    for (const unsigned char *p = data, *end = data + size; p < end; ++lines) {
        const void *feed = std::memchr(p, '\n', static_cast<size_t>(end - p));
        p = feed != nullptr ? static_cast<const unsigned char *>(feed) + 1 : end;
    }
    return lines;
}

// Points lines (room for every line of the bytes) at the lines of the bytes.
void split_lines(const unsigned char *data, size_t size, TextLine *lines) {
    size_t i = 0;
    for (const unsigned char *p = data, *end = data + size; p < end; ++i) {
        const void *feed = std::memchr(p, '\n', static_cast<size_t>(end - p));
        const unsigned char *stop =
            feed != nullptr ? static_cast<const unsigned char *>(feed) : end;
        lines[i].text = reinterpret_cast<const char *>(p);
        lines[i].length = static_cast<size_t>(stop - p);
        lines[i].line_end = feed != nullptr;
        p = feed != nullptr ? stop + 1 : end;
    }
}

// Writes lines (count of them) out as bytes of their own, then points them at
// those bytes. False when memory ran out or the bytes would pass limit.
bool settle(TextLine *lines, size_t count, size_t limit, unsigned char **bytes, size_t *size) {
    size_t total = 0;
    for (size_t i = 0; i < count; ++i) {
        // Only the last line may lack a line end. When "b" is inserted after an unended last line
        // "a", that line gains one and the result is "a\nb\n", 4 bytes.
        if (i + 1 < count)
            lines[i].line_end = true;
        size_t length = lines[i].length + (lines[i].line_end ? 1 : 0);
        // total never passes limit, so the subtraction cannot wrap.
        if (length > limit - total)
            return false;
        total += length;
    }
    unsigned char *out = static_cast<unsigned char *>(mem_alloc(total + 1));
    if (out == nullptr)
        return false;
    size_t at = 0;
    for (size_t i = 0; i < count; ++i) {
        if (lines[i].length != 0)
            std::memcpy(out + at, lines[i].text, lines[i].length);
        // Repointed only after the copy, which still reads the old location.
        lines[i].text = reinterpret_cast<const char *>(out + at);
        at += lines[i].length;
        if (lines[i].line_end)
            out[at++] = '\n';
    }
    out[at] = 0;
    *bytes = out;
    *size = total;
    return true;
}

// The order in which edits are applied: by line, the inserts before a line
// first, then by the order given.
struct EditOrder {
    const FixEdit *edits;
    uint64_t end_line; // one past the last line
    uint64_t line(size_t i) const {
        // An edit past the end counts as one past the last line, so an insert there is appended.
        return std::min(edits[i].line, end_line);
    }
    bool operator()(size_t a, size_t b) const {
        if (line(a) != line(b))
            return line(a) < line(b);
        bool insert_a = edits[a].kind == FIX_INSERT, insert_b = edits[b].kind == FIX_INSERT;
        if (insert_a != insert_b)
            return insert_a;
        // std::sort does not keep equal elements in order, so the index does: several inserts
        // before one line come out as they were added.
        return a < b;
    }
};

TextLine written_line(const FixList &list, const FixEdit &edit) {
    return TextLine{fix_edit_text(list, edit), edit.text_length, true, 0};
}

} // namespace

bool fixed_text_begin(FixedText *text, const unsigned char *data, size_t size) {
    *text = FixedText{nullptr, 0, nullptr, 0};
    size_t count = count_lines(data, size);
    TextLine *lines = static_cast<TextLine *>(mem_zalloc(count + 1, sizeof(TextLine)));
    unsigned char *bytes = static_cast<unsigned char *>(mem_alloc(size + 1));
    if (lines == nullptr || bytes == nullptr) {
        mem_free(lines);
        mem_free(bytes);
        return false;
    }
    if (size != 0)
        std::memcpy(bytes, data, size);
    bytes[size] = 0;
    split_lines(bytes, size, lines);
    // Numbered from 1 and carried along when a line is copied by later edits; written lines get 0
    // instead.
    for (size_t i = 0; i < count; ++i)
        lines[i].origin = i + 1;
    *text = FixedText{bytes, size, lines, count};
    return true;
}

void fixed_text_free(FixedText *text) {
    mem_free(text->bytes);
    mem_free(text->lines);
    *text = FixedText{nullptr, 0, nullptr, 0};
}

bool fixed_text_apply(FixedText *text, const FixList &edits, size_t limit) {
    size_t n = text->line_count;
    size_t *order = static_cast<size_t *>(mem_zalloc(edits.count + 1, sizeof(size_t)));
    size_t inserts = 0;
    for (size_t i = 0; i < edits.count; ++i)
        inserts += edits.edits[i].kind == FIX_INSERT ? 1 : 0;
    // Each existing line yields at most one output line, itself or its replacement, so n plus the
    // inserts is enough room. The check keeps that sum and its byte size from wrapping.
    TextLine *out = order == nullptr || inserts > SIZE_MAX / sizeof(TextLine) - n - 1
                        ? nullptr
                        : static_cast<TextLine *>(mem_zalloc(n + inserts + 1, sizeof(TextLine)));
    if (out == nullptr) {
        mem_free(order);
        return false;
    }
    for (size_t i = 0; i < edits.count; ++i)
        order[i] = i;
    EditOrder by_line = {edits.edits, static_cast<uint64_t>(n) + 1};
    std::sort(order, order + edits.count, by_line);
    size_t next = 0, count = 0;
    uint64_t deleted_until = 0; // lines before it are deleted
    // Runs one step past the last line so that inserts at the end are reached.
    for (uint64_t line = 1; line <= n + 1; ++line) {
        bool claimed = line < deleted_until;
        for (; next < edits.count && by_line.line(order[next]) == line; ++next) {
            const FixEdit &edit = edits.edits[order[next]];
            // Inserts are written even when their line lies inside a deleted range.
            if (edit.kind == FIX_INSERT) {
                out[count++] = written_line(edits, edit);
                continue;
            }
            // The first delete or replace to claim a line wins, and later ones touching it are
            // passed over whole.
            if (claimed || line > n)
                continue; // waits for the next run, or has no line to claim
            claimed = true;
            if (edit.kind == FIX_DELETE)
                deleted_until = line + std::min<uint64_t>(edit.count, n + 1 - line);
            else
                out[count++] = written_line(edits, edit);
        }
        if (!claimed && line <= n)
            out[count++] = text->lines[line - 1];
    }
    mem_free(order);
    unsigned char *bytes = nullptr;
    size_t size = 0;
    if (!settle(out, count, limit, &bytes, &size)) {
        mem_free(out);
        return false;
    }
    // Safe to release only now, as settle copied unchanged lines out of these bytes.
    mem_free(text->bytes);
    mem_free(text->lines);
    *text = FixedText{bytes, size, out, count};
    return true;
}
