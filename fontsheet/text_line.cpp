/*
 * Decodes a line of UTF-8 and measures it as set in a font. text_extent drives the work: it takes
 * codes from utf8_next until 0, asks text_glyph what stands for each, and widens the extent as its
 * pen moves. A malformed byte arrives as -1, which matches no glyph, so it is set like any code
 * the font lacks.
 */
#include "fontsheet/text_line.h"

namespace {

Glyph *glyph_of(Font *font, int32_t code) {
    return code >= 0 && code <= 0xffff ? glyph_get(font, code >> 8, code & 0xff) : nullptr;
}

} // namespace

int32_t utf8_next(const char **text) {
    const unsigned char *p = reinterpret_cast<const unsigned char *>(*text);
    unsigned lead = p[0];
    if (lead == 0)
        return 0;
    // The high bits of the lead byte give the length: 0xC3 >> 5 is 6, so two bytes. A continuation
    // byte, or one from 0xF8 up, gives 0.
    int length = lead < 0x80         ? 1
                 : (lead >> 5) == 6  ? 2
                 : (lead >> 4) == 14 ? 3
                 : (lead >> 3) == 30 ? 4
                                     : 0;
    if (length == 0) {
        ++*text;
        return -1;
    }
    // The mask keeps the lead byte's share of the code: 0xE2 has length 3, and 0xE2 & 0x0f leaves
    // 2.
    int32_t code = length == 1 ? lead : static_cast<int32_t>(lead & (0x7f >> length));
    for (int i = 1; i < length; ++i) {
        // The zero that ends the text fails this test too, so a sequence cut short is not read
        // past the end.
        if ((p[i] & 0xc0) != 0x80) {
            ++*text;
            return -1;
        }
        code = code << 6 | (p[i] & 0x3f);
    }
    // Overlong forms, surrogates and codes past U+10FFFF are no characters.
    static const int32_t least[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < least[length] || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) {
        ++*text;
        return -1;
    }
    *text += length;
    return code;
}

TextGlyph text_glyph(Font *font, int32_t code) {
    TextGlyph set = {glyph_of(font, code), 0};
    if (set.glyph != nullptr)
        return set;
    FontProperty *fallback = props_find(font, "DEFAULT_CHAR");
    // Only a property without a string value is read as a code.
    if (fallback != nullptr && fallback->string_value == nullptr) {
        set.glyph = glyph_of(font, fallback->int_value);
        if (set.glyph != nullptr)
            return set;
    }
    // The font's width: the widest advance, at least a pixel.
    set.box_width = font->max_bounds.width > 0 ? font->max_bounds.width : 1;
    return set;
}

void text_extent(Font *font, const char *text, int64_t *min_x, int64_t *max_x) {
    int64_t pen = 0;
    *min_x = 0;
    *max_x = 0;
    for (int32_t code; (code = utf8_next(&text)) != 0;) {
        TextGlyph set = text_glyph(font, code);
        int64_t left = pen;
        int64_t right = pen + set.box_width;
        int64_t advance = set.box_width;
        if (set.glyph != nullptr) {
            const CharMetrics &m = set.glyph->metrics;
            left = pen + (m.left_bearing < 0 ? m.left_bearing : 0);
            right = pen + (m.right_bearing > m.width ? m.right_bearing : m.width);
            advance = m.width;
        }
        if (left < *min_x)
            *min_x = left;
        if (right > *max_x)
            *max_x = right;
        pen += advance;
        // A negative advance can carry the pen left of all ink. The right side needs no such test,
        // as right is never less than the pen's next position.
        if (pen < *min_x)
            *min_x = pen;
    }
}
