#include <cstring>

#include "fontmodel/font.h"
#include "fontmodel/memory.h"
#include "fontmodel/name_hash.h"
#include "fontmodel/properties_internal.h"

namespace {

const int32_t growth_step = 20;

// Lists up to this long are only scanned. A longer one gets a hash index, so
// that a font with many thousands of properties is read in linear time: with a
// scan alone, each new name is compared with every name before it.
const int32_t index_threshold = 32;

} // namespace

// Open addressing with linear probing: each bucket is 0 or a slot number + 1.
// The buckets, a power of two of them, follow the record in its block.
struct PropertyIndex {
    int32_t buckets;
};

namespace {

long name_comparisons = 0;

bool same_name(const char *a, const char *b) {
    ++name_comparisons;
    return std::strcmp(a, b) == 0;
}

// The bucket of name, or of the first empty bucket of its probe run.
int32_t *index_bucket(Font *font, const char *name) {
    PropertyIndex *index = font->prop_index;
    size_t buckets = static_cast<size_t>(index->buckets);
    for (size_t i = name_bucket(name_hash_text(name), buckets);; i = name_next_bucket(i, buckets)) {
        int32_t *bucket = reinterpret_cast<int32_t *>(index + 1) + i;
        if (*bucket == 0 || same_name(font->props[*bucket - 1].name, name))
            return bucket;
    }
}

// A new index for count names, with slots 0 to prop_count - 1 in it: at least
// four buckets per name, so that it is rebuilt only after the list has
// doubled. False, and the index there is kept, when it cannot be allocated.
bool rebuild_index(Font *font, int32_t count) {
    int64_t buckets = 64;
    while (buckets < int64_t(4) * count)
        buckets *= 2;
    if (buckets > INT32_MAX)
        return false;
    size_t size = sizeof(PropertyIndex) + static_cast<size_t>(buckets) * sizeof(int32_t);
    auto *index = static_cast<PropertyIndex *>(mem_zalloc(1, size));
    if (index == nullptr)
        return false;
    index->buckets = static_cast<int32_t>(buckets);
    props_drop_index(font);
    font->prop_index = index;
    for (int32_t slot = 0; slot < font->prop_count; ++slot)
        *index_bucket(font, font->props[slot].name) = slot + 1;
    return true;
}

// Whether the list may take one more name. A short list needs no index. A
// longer one takes it into the index there is while that stays at most half
// full, else into a larger one; when no larger one can be had, the one there
// is serves up to three quarters full, and past that the name is refused. A
// long list is never left without an index: every lookup would then scan it,
// and a file that made one rebuild fail would be read in quadratic time.
bool index_has_room(Font *font) {
    int64_t count = int64_t(font->prop_count) + 1;
    if (count <= index_threshold)
        return true;
    int64_t size = font->prop_index != nullptr ? font->prop_index->buckets : 0;
    if (count <= size / 2 || rebuild_index(font, static_cast<int32_t>(count)))
        return true;
    return 4 * count <= 3 * size;
}

bool usable(Font *font, const char *name) {
    return font != nullptr && font->props != nullptr && name != nullptr && name[0] != '\0';
}

// Finds the slot for name, appending a new one (with a copy of the name) when the
// name is absent. Grows the array first when it is full, even if the name then
// turns out to be present. Null when growing, indexing or copying fails.
FontProperty *slot_for(Font *font, const char *name) {
    if (font->prop_count >= font->prop_capacity && props_grow(font) == nullptr)
        return nullptr;
    FontProperty *slot = props_find(font, name);
    if (slot != nullptr)
        return slot;
    if (!index_has_room(font))
        return nullptr;
    int32_t number = font->prop_count;
    slot = &font->props[number];
    slot->name = mem_strdup(name);
    if (slot->name == nullptr)
        return nullptr;
    ++font->prop_count;
    if (font->prop_index != nullptr)
        *index_bucket(font, slot->name) = number + 1;
    return slot;
}

// The slot that a set operation stores into, its old value released: no string
// value and integer 0. Null for bad arguments or when growing or copying fails.
FontProperty *cleared_slot(Font *font, const char *name) {
    if (!usable(font, name))
        return nullptr;
    FontProperty *slot = slot_for(font, name);
    if (slot == nullptr)
        return nullptr;
    mem_free(slot->string_value);
    slot->string_value = nullptr;
    slot->int_value = 0;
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
    // Names are distinct, so the index finds the one slot a scan would find.
    if (font->prop_index != nullptr) {
        int32_t slot = *index_bucket(font, name);
        return slot != 0 ? &font->props[slot - 1] : nullptr;
    }
    for (int32_t i = 0; i < font->prop_count; ++i) {
        if (same_name(font->props[i].name, name))
            return &font->props[i];
    }
    return nullptr;
}

FontProperty *props_set_string(Font *font, const char *name, const char *value) {
    FontProperty *slot = cleared_slot(font, name);
    if (slot == nullptr)
        return nullptr;
    // A failed copy leaves no string value: the property then reads as integer 0.
    slot->string_value = mem_strdup(value == nullptr ? "" : value);
    return slot;
}

FontProperty *props_set_int(Font *font, const char *name, int32_t value) {
    FontProperty *slot = cleared_slot(font, name);
    if (slot != nullptr)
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

void props_drop_index(Font *font) {
    if (font == nullptr)
        return;
    mem_free(font->prop_index);
    font->prop_index = nullptr;
}

long props_name_comparisons() {
    return name_comparisons;
}
