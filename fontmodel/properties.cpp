#include <cstring>

#include "font.h"
#include "memory.h"

namespace {

const int32_t growth_step = 20;

bool usable(Font *font, const char *name) {
    return font != nullptr && font->props != nullptr && name != nullptr && name[0] != '\0';
}

// Finds the slot for name, appending a new one (with a copy of the name) when the
// name is absent. Grows the array first when it is full, even if the name then
// turns out to be present. Null when growing or copying fails.
FontProperty *slot_for(Font *font, const char *name) {
    if (font->prop_count >= font->prop_capacity && props_grow(font) == nullptr)
        return nullptr;
    FontProperty *slot = props_find(font, name);
    if (slot != nullptr)
        return slot;
    slot = &font->props[font->prop_count];
    slot->name = mem_strdup(name);
    if (slot->name == nullptr)
        return nullptr;
    ++font->prop_count;
    return slot;
}

} // namespace

FontProperty *props_init(Font *font, int32_t count) {
    if (font == nullptr || count <= 0)
        return nullptr;
    FontProperty *props =
        static_cast<FontProperty *>(mem_zalloc(static_cast<size_t>(count), sizeof(FontProperty)));
    if (props == nullptr)
        return nullptr;
    font->props = props;
    font->prop_capacity = count;
    font->prop_count = 0;
    return props;
}

FontProperty *props_grow(Font *font) {
    if (font == nullptr || font->props == nullptr)
        return nullptr;
    if (font->prop_capacity > INT32_MAX - growth_step)
        return nullptr;
    size_t capacity = static_cast<size_t>(font->prop_capacity) + growth_step;
    if (capacity > SIZE_MAX / sizeof(FontProperty))
        return nullptr;
    FontProperty *props =
        static_cast<FontProperty *>(mem_realloc(font->props, capacity * sizeof(FontProperty)));
    if (props == nullptr)
        return nullptr;
    std::memset(&props[font->prop_capacity], 0, growth_step * sizeof(FontProperty));
    font->props = props;
    font->prop_capacity += growth_step;
    return props;
}

FontProperty *props_find(Font *font, const char *name) {
    if (!usable(font, name))
        return nullptr;
    for (int32_t i = 0; i < font->prop_count; ++i) {
        if (std::strcmp(font->props[i].name, name) == 0)
            return &font->props[i];
    }
    return nullptr;
}

FontProperty *props_set_string(Font *font, const char *name, const char *value) {
    if (!usable(font, name))
        return nullptr;
    FontProperty *slot = slot_for(font, name);
    if (slot == nullptr)
        return nullptr;
    mem_free(slot->string_value);
    // A failed copy leaves no string value: the property then reads as integer 0.
    slot->string_value = mem_strdup(value == nullptr ? "" : value);
    slot->int_value = 0;
    return slot;
}

FontProperty *props_set_int(Font *font, const char *name, int32_t value) {
    if (!usable(font, name))
        return nullptr;
    FontProperty *slot = slot_for(font, name);
    if (slot == nullptr)
        return nullptr;
    mem_free(slot->string_value);
    slot->string_value = nullptr;
    slot->int_value = value;
    return slot;
}

void property_free(FontProperty *property) {
    if (property == nullptr)
        return;
    mem_free(property->name);
    mem_free(property->string_value);
    property->name = nullptr;
    property->string_value = nullptr;
}
