/*
 * Creates and releases the font record and replaces strings it owns.
 */
#include "fontmodel/font.h"

#include "fontmodel/glyphs_internal.h"
#include "fontmodel/memory.h"
#include "fontmodel/properties_internal.h"

Font *font_new() {
    Font *font = static_cast<Font *>(mem_zalloc(1, sizeof(Font)));
    if (font == nullptr)
        return nullptr;
    // glyph_set lowers these and raises the last ones from 0; until then first exceeds last, so a
    // walk visits nothing.
    font->first_col = 32767;
    font->first_row = 32767;
    return font;
}

void font_free(Font *font) {
    if (font == nullptr)
        return;
    mem_free(font->name);
    if (font->props != nullptr) {
        for (int32_t i = 0; i < font->prop_count; ++i)
            property_free(&font->props[i]);
        mem_free(font->props);
    }
    props_drop_index(font);
    glyph_blocks_free(font);
    mem_free(font);
}

char *replace_string(char **slot, const char *text) {
    if (slot == nullptr || text == nullptr || text[0] == '\0')
        return nullptr;
    // Released before the copy, so text must not point into the old string.
    mem_free(*slot);
    *slot = mem_strdup(text);
    return *slot;
}
