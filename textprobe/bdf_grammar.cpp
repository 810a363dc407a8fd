#include "textprobe/bdf_grammar.h"

#include <cstring>
#include <iterator>

#include "textprobe/line_scan.h"

namespace {

struct KeywordName {
    const char *text;
    size_t length;
    BdfKeyword keyword; // BDF_KW_OTHER for a keyword of another version
};

template <size_t N> constexpr KeywordName keyword_name(const char (&text)[N], BdfKeyword keyword) {
    return {text, N - 1, keyword};
}

// Every keyword the walk knows, those of one first letter together, those of
// every glyph section first among them. The keywords of other versions of the
// format, which a version 2.1 font cannot hold, come before a keyword of the
// format that begins them (SWIDTH1, SWIDTH): they are told only as whole
// words.
constexpr KeywordName keyword_names[] = {
    keyword_name("ATTRIBUTES", BDF_KW_ATTRIBUTES),
    keyword_name("BBX", BDF_KW_BBX),
    keyword_name("BITMAP", BDF_KW_BITMAP),
    keyword_name("CHARS", BDF_KW_CHARS),
    keyword_name("CONTENTVERSION", BDF_KW_OTHER),
    keyword_name("DWIDTH1", BDF_KW_OTHER),
    keyword_name("DWIDTH", BDF_KW_DWIDTH),
    keyword_name("ENCODING", BDF_KW_ENCODING),
    keyword_name("ENDCHAR", BDF_KW_ENDCHAR),
    keyword_name("ENDFONT", BDF_KW_ENDFONT),
    keyword_name("ENDPROPERTIES", BDF_KW_ENDPROPERTIES),
    keyword_name("FONT", BDF_KW_FONT),
    keyword_name("FONTBOUNDINGBOX", BDF_KW_FONTBOUNDINGBOX),
    keyword_name("METRICSSET", BDF_KW_OTHER),
    keyword_name("STARTCHAR", BDF_KW_STARTCHAR),
    keyword_name("SWIDTH1", BDF_KW_OTHER),
    keyword_name("SWIDTH", BDF_KW_SWIDTH),
    keyword_name("STARTFONT", BDF_KW_STARTFONT),
    keyword_name("SIZE", BDF_KW_SIZE),
    keyword_name("STARTPROPERTIES", BDF_KW_STARTPROPERTIES),
    keyword_name("VVECTOR", BDF_KW_OTHER),
};
constexpr size_t keyword_count = sizeof keyword_names / sizeof keyword_names[0];

// The keywords of each first byte: keyword_names[first, first + count).
struct KeywordGroups {
    unsigned char first[256];
    unsigned char count[256];
};

constexpr KeywordGroups make_keyword_groups() {
    KeywordGroups groups{};
    for (size_t i = 0; i < keyword_count; ++i) {
        unsigned char c = static_cast<unsigned char>(keyword_names[i].text[0]);
        if (groups.count[c] == 0)
            groups.first[c] = static_cast<unsigned char>(i);
        ++groups.count[c];
    }
    return groups;
}

constexpr KeywordGroups keyword_groups = make_keyword_groups();

constexpr bool groups_hold_together() {
    for (size_t i = 0; i < keyword_count; ++i) {
        unsigned char c = static_cast<unsigned char>(keyword_names[i].text[0]);
        if (i < keyword_groups.first[c] || i >= keyword_groups.first[c] + keyword_groups.count[c])
            return false;
    }
    return true;
}
static_assert(groups_hold_together(), "the keywords of one first letter stand together");

// Whether the length bytes at a and b are the same; for the few bytes of a
// keyword, a loop costs less than a call of memcmp.
bool same_bytes(const char *a, const char *b, size_t length) {
    for (size_t i = 0; i < length; ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

// The first eight bytes of each keyword (all of a shorter one) as they lie in
// a word read from memory, and the mask of those bytes: a line's first eight
// bytes, read as one word, are compared with a keyword's at once.
struct KeywordHead {
    uint64_t bytes;
    uint64_t mask;
};

struct KeywordHeads {
    KeywordHead of[keyword_count];
};

KeywordHeads make_keyword_heads() {
    KeywordHeads heads{};
    for (size_t i = 0; i < keyword_count; ++i) {
        unsigned char bytes[8] = {}, mask[8] = {};
        size_t n = keyword_names[i].length < 8 ? keyword_names[i].length : 8;
        std::memcpy(bytes, keyword_names[i].text, n);
        std::memset(mask, 0xFF, n);
        std::memcpy(&heads.of[i].bytes, bytes, 8);
        std::memcpy(&heads.of[i].mask, mask, 8);
    }
    return heads;
}

const KeywordHeads keyword_heads = make_keyword_heads();

// The eight bytes at start as one word; those at or past end read as 0.
uint64_t head_word(const char *start, const char *end) {
    uint64_t word = 0;
    if (end - start >= 8) {
        std::memcpy(&word, start, 8);
        return word;
    }
    unsigned char bytes[8] = {};
    for (ptrdiff_t i = 0; i < end - start; ++i)
        bytes[i] = static_cast<unsigned char>(start[i]);
    std::memcpy(&word, bytes, 8);
    return word;
}

} // namespace

BdfKeyword bdf_classify(BdfText line, const char *block_end, BdfText *rest) {
    if (line.length == 0)
        return BDF_KW_TEXT;
    unsigned char c = static_cast<unsigned char>(line.start[0]);
    size_t first = keyword_groups.first[c], last = first + keyword_groups.count[c];
    if (first == last)
        return BDF_KW_TEXT;
    uint64_t head = head_word(line.start, block_end);
    // Of two keywords of the format where one begins the other (FONT,
    // FONTBOUNDINGBOX), a word character follows the shorter in any word that
    // the longer begins: at most one keyword of the format matches.
    for (size_t i = first; i < last; ++i) {
        const KeywordName &k = keyword_names[i];
        const KeywordHead &h = keyword_heads.of[i];
        if (line.length < k.length || (head & h.mask) != h.bytes ||
            (k.length > 8 && !same_bytes(line.start + 8, k.text + 8, k.length - 8)))
            continue;
        // What follows the keyword: the end of the word, or more of it.
        bool whole_word = line.length == k.length || is_blank(line.start[k.length]);
        if (k.keyword == BDF_KW_OTHER) {
            if (whole_word)
                return BDF_KW_OTHER;
            continue;
        }
        if (!whole_word && bdf_is_word_char(line.start[k.length]))
            continue;
        *rest = {line.start + k.length, line.length - k.length};
        return k.keyword;
    }
    return BDF_KW_TEXT;
}

const char *bdf_keyword_text(BdfKeyword keyword) {
    for (const KeywordName &k : keyword_names)
        if (k.keyword == keyword && keyword != BDF_KW_OTHER)
            return k.text;
    return "";
}

int bdf_order_index(const BdfOrder &order, BdfKeyword keyword) {
    for (int i = 0; i < order.count; ++i)
        if (order.lines[i] == keyword)
            return i;
    return -1;
}

int bdf_scan_size(const char *text, float *point_size, int32_t *resolution_x,
                  int32_t *resolution_y) {
    if (!starts_with(text, "SIZE"))
        return 0;
    return scan_pattern(text, "SIZE %f%d%d", point_size, resolution_x, resolution_y);
}

namespace {

// The words of each refusal and the rule it is filed under, indexed by
// BdfExpected.
struct StopText {
    const char *line;   // the line that was due, or null
    const char *reason; // why no line would have cured the stop, or null
    const char *rule;
};

const StopText stop_texts[] = {
    {"a STARTFONT 2.1 line", nullptr, "expected-startfont"},
    {"a FONT line", nullptr, "expected-font"},
    {"a SIZE line with a point size of at least 1 and two equal resolutions", nullptr,
     "expected-size"},
    {"a FONTBOUNDINGBOX line", nullptr, "expected-fontboundingbox"},
    {"a STARTPROPERTIES line", nullptr, "expected-startproperties"},
    {"a property line (a name and an integer or quoted value) or ENDPROPERTIES", nullptr,
     "expected-property"},
    {"an ENDPROPERTIES line, the declared properties being given", nullptr,
     "expected-endproperties"},
    {nullptr, "FONT_ASCENT and FONT_DESCENT are required properties", "missing-ascent-descent"},
    {"a CHARS line with a count of at least 1", nullptr, "expected-chars"},
    {"a STARTCHAR line", nullptr, "expected-startchar"},
    {"an ENCODING line", nullptr, "expected-encoding"},
    {"an ENCODING line with codes of -1 or more", nullptr, "expected-code"},
    {"an SWIDTH line of two numbers, the second 0", nullptr, "expected-swidth"},
    {"a DWIDTH line of two numbers, the second 0", nullptr, "expected-dwidth"},
    {"a BBX line of four numbers, width and height not negative", nullptr, "expected-bbx"},
    {nullptr, "glyph metrics out of range: each must fit 16 bits", "metrics-out-of-range"},
    {"an ATTRIBUTES or BITMAP line", nullptr, "expected-attributes-or-bitmap"},
    {"a BITMAP line", nullptr, "expected-bitmap"},
    {"a bitmap row", nullptr, "expected-bitmap-row"},
    {"an ENDCHAR line", nullptr, "expected-endchar"},
    {"an ENDFONT line, after as many glyphs as CHARS declares", nullptr, "expected-endfont"},
    {nullptr, "glyph bitmaps need more memory than the file justifies", "bitmap-allowance"},
};
static_assert(std::size(stop_texts) == BDF_EXPECTED_COUNT, "one row for each BdfExpected");

const StopText &text_of(BdfExpected expected) {
    // A stop of no known kind is filed as the last line that was due.
    static const StopText none = {nullptr, nullptr, "expected-endfont"};
    return expected >= 0 && expected < BDF_EXPECTED_COUNT ? stop_texts[expected] : none;
}

} // namespace

const char *bdf_expected_line(BdfExpected expected) {
    return text_of(expected).line;
}

const char *bdf_stop_reason(BdfExpected expected) {
    return text_of(expected).reason;
}

const char *bdf_stop_rule(BdfExpected expected) {
    return text_of(expected).rule;
}

const char *bdf_value_rule(BdfKeyword keyword) {
    switch (keyword) {
    case BDF_KW_STARTFONT:
        return "the version 2.1";
    case BDF_KW_FONT:
        return "a name";
    case BDF_KW_SIZE:
        return "a point size of at least 1 and two equal resolutions above 0";
    case BDF_KW_STARTPROPERTIES:
    case BDF_KW_CHARS:
        return "a count of at least 1";
    case BDF_KW_STARTCHAR:
        return "a glyph name";
    case BDF_KW_ENCODING:
        return "a code of -1 or more";
    case BDF_KW_SWIDTH:
        return "two numbers, the second 0";
    case BDF_KW_DWIDTH:
        return "two numbers, the second 0, the first within 16 bits";
    case BDF_KW_BBX:
        return "four numbers, width and height not negative, the box within 16 bits";
    default:
        return "other values";
    }
}

int bdf_read_numbers(BdfText text, int64_t *values, int count) {
    const char *p = text.start;
    const char *end = text.start + text.length;
    int got = 0;
    while (got < count) {
        while (p < end && is_blank(*p))
            ++p;
        bool negative = false;
        if (p < end && (*p == '-' || *p == '+'))
            negative = *p++ == '-';
        if (p == end || *p < '0' || *p > '9')
            break;
        int64_t value = 0;
        for (int digits = 0; p < end && *p >= '0' && *p <= '9'; ++p)
            if (digits++ < 18)
                value = value * 10 + (*p - '0');
        values[got++] = negative ? -value : value;
    }
    return got;
}
