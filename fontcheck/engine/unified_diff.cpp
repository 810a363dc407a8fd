// The change from a font's text to its fixed text as a unified diff. The
// fixed text knows where each of its lines came from, and fixes never move a
// line, so the lines of the original that it lost are the deletions and the
// lines that came from no line are the insertions: no search for a longest
// common part is needed.
#include <algorithm>

#include "fontcheck/engine/fixed_text.h"
#include "fontmodel/memory.h"

namespace {

const size_t context_lines = 3;

// One line of the diff: kept (' '), deleted ('-') or inserted ('+').
struct DiffLine {
    char mark;
    const TextLine *line;
};

bool same_line(const TextLine &a, const TextLine &b) {
    return a.line_end == b.line_end;
}

// The diff's lines in order; returns their count.
size_t diff_lines(const FixedText &original, const FixedText &text, DiffLine *out) {
    size_t count = 0, old_at = 0;
    for (size_t i = 0; i < text.line_count; ++i) {
        const TextLine &line = text.lines[i];
        if (line.origin == 0 || line.origin > original.line_count) {
            out[count++] = DiffLine{'+', &line};
            continue;
        }
        size_t from = static_cast<size_t>(line.origin - 1);
        for (; old_at < from; ++old_at)
            out[count++] = DiffLine{'-', &original.lines[old_at]};
        const TextLine &old_line = original.lines[old_at++];
        if (same_line(old_line, line)) {
            out[count++] = DiffLine{' ', &line};
        } else {
            out[count++] = DiffLine{'-', &old_line};
            out[count++] = DiffLine{'+', &line};
        }
    }
    for (; old_at < original.line_count; ++old_at)
        out[count++] = DiffLine{'-', &original.lines[old_at]};
    return count;
}

// The start of a hunk's range as the header gives it: the line before it
// when the range is empty.
unsigned long long range_start(size_t first, size_t length) {
    return static_cast<unsigned long long>(length == 0 ? first : first + 1);
}

void print_hunk(FILE *out, const DiffLine *lines, size_t from, size_t to, size_t old_first,
                size_t new_first) {
    size_t old_length = 0, new_length = 0;
    for (size_t i = from; i < to; ++i) {
        old_length += lines[i].mark != '+' ? 1 : 0;
        new_length += lines[i].mark != '-' ? 1 : 0;
    }
    std::fprintf(out, "@@ -%llu,%zu +%llu,%zu @@\n", range_start(old_first, old_length), old_length,
                 range_start(new_first, new_length), new_length);
    for (size_t i = from; i < to; ++i) {
        const TextLine &line = *lines[i].line;
        std::fputc(lines[i].mark, out);
        std::fwrite(line.text, 1, line.length, out);
        std::fputc('\n', out);
        if (!line.line_end)
            std::fputs("\\ No newline at end of file\n", out);
    }
}

} // namespace

void print_unified_diff(FILE *out, const char *path, const FixedText &original,
                        const FixedText &text) {
    size_t room = original.line_count + text.line_count;
    DiffLine *lines = static_cast<DiffLine *>(mem_zalloc(room + 1, sizeof(DiffLine)));
    if (lines == nullptr)
        return;
    size_t count = diff_lines(original, text, lines);
    bool header = false;
    size_t old_at = 0, new_at = 0; // lines of each side before lines[i]
    size_t i = 0;
    while (i < count) {
        if (lines[i].mark == ' ') {
            ++old_at;
            ++new_at;
            ++i;
            continue;
        }
        // A hunk: from context_lines before this change to context_lines
        // after the last change that follows within twice that.
        size_t start = i - std::min(i, context_lines);
        size_t back = i - start;
        size_t end = i, kept = 0;
        for (size_t j = i; j < count && kept <= 2 * context_lines; ++j) {
            if (lines[j].mark == ' ') {
                ++kept;
            } else {
                kept = 0;
                end = j + 1;
            }
        }
        size_t stop = std::min(count, end + context_lines);
        if (!header)
            std::fprintf(out, "--- %s\n+++ %s\n", path, path);
        header = true;
        print_hunk(out, lines, start, stop, old_at - back, new_at - back);
        for (size_t j = i; j < stop; ++j) {
            old_at += lines[j].mark != '+' ? 1 : 0;
            new_at += lines[j].mark != '-' ? 1 : 0;
        }
        i = stop;
    }
    mem_free(lines);
}
