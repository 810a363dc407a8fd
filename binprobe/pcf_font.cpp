#include "binprobe/pcf_font.h"

#include "binprobe/pcf_readers.h"
#include "binprobe/pcf_tables.h"

Font *pcf_read_font(FILE *stream) {
    Font *font = font_new();
    if (font == nullptr)
        return nullptr;
    PcfTable *tables = pcf_load_tables(stream);
    if (tables == nullptr) {
        font_free(font);
        return nullptr;
    }
    if (pcf_read_properties(tables, font) != 1 || pcf_read_glyphs(tables, font) != 1) {
        font_free(font);
        pcf_free_tables(tables);
        return nullptr;
    }
    // Only a non-empty string property names the font.
    FontProperty *name = props_find(font, "FONT");
    if (name != nullptr)
        replace_string(&font->name, name->string_value);
    font_compute_bounds(font);
    pcf_free_tables(tables);
    return font;
}
