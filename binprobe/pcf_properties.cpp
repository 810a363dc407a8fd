#include <cstring>

#include "binprobe/pcf_byte_order.h"
#include "binprobe/pcf_format.h"
#include "binprobe/pcf_readers.h"
#include "fontmodel/resource_limits.h"

namespace {

const uint64_t entry_size = 9;

// Where each part of the table lies, in bytes from the start of its data.
struct PropertiesLayout {
    uint32_t format;
    uint32_t count;
    unsigned char *entries;
    const char *strings;
    uint32_t strings_size;
};

int bad_size() {
    std::printf("bad size in Props\n");
    return 0;
}

// Places the entries and the string area, checking that each lies in the table.
// Prints the message and returns 0 when one does not.
int locate_parts(PcfTable *table, PropertiesLayout *layout) {
    if (!pcf_table_holds(table, 0, 4))
        return bad_size();
    layout->format = pcf_load32(table->data);
    if (pcf_kind(layout->format) != PCF_KIND_DEFAULT) {
        std::printf("bad format in Props\n");
        return 0;
    }
    if (!pcf_table_holds(table, 4, 4))
        return bad_size();
    layout->count = pcf_read32(table->data + 4, layout->format);
    uint64_t entries_end = 8 + entry_size * layout->count;
    uint64_t strings_size_at = (entries_end + 3) & ~uint64_t(3);
    if (!pcf_table_holds(table, strings_size_at, 4))
        return bad_size();
    layout->strings_size = pcf_read32(table->data + strings_size_at, layout->format);
    if (!pcf_table_holds(table, strings_size_at + 4, layout->strings_size))
        return bad_size();
    layout->entries = table->data + 8;
    layout->strings = reinterpret_cast<const char *>(table->data + strings_size_at + 4);
    return 1;
}

void convert_entries(const PropertiesLayout &layout) {
    for (uint32_t i = 0; i < layout.count; ++i) {
        unsigned char *entry = layout.entries + entry_size * i;
        pcf_put_host32(entry, pcf_read32(entry, layout.format));
        entry[4] = static_cast<unsigned char>(pcf_get8(entry[4]));
        pcf_put_host32(entry + 5, pcf_read32(entry + 5, layout.format));
    }
}

// Entries may share strings; beyond property_copy_allowance the table is
// refused (fontmodel/resource_limits.h).
uint64_t copy_allowance(const PropertiesLayout &layout) {
    return property_copy_allowance(layout.strings_size);
}

// A string is usable when it starts inside the string area and ends there,
// within what is left of the allowance, which it then uses up. The search for
// its end never runs past the allowance either.
bool take_string(const PropertiesLayout &layout, uint32_t offset, uint64_t *allowance) {
    if (offset >= layout.strings_size)
        return false;
    uint64_t limit = layout.strings_size - offset;
    if (limit > *allowance)
        limit = *allowance;
    const char *start = layout.strings + offset;
    const char *end = static_cast<const char *>(std::memchr(start, 0, static_cast<size_t>(limit)));
    if (end == nullptr)
        return false;
    *allowance -= static_cast<uint64_t>(end - start) + 1;
    return true;
}

bool entries_point_into_area(const PropertiesLayout &layout) {
    uint64_t allowance = copy_allowance(layout);
    for (uint32_t i = 0; i < layout.count; ++i) {
        const unsigned char *entry = layout.entries + entry_size * i;
        if (!take_string(layout, pcf_host32(entry), &allowance))
            return false;
        if (entry[4] != 0 && !take_string(layout, pcf_host32(entry + 5), &allowance))
            return false;
    }
    return true;
}

void store_properties(const PropertiesLayout &layout, Font *font) {
    // The count fits: the entries lie inside a table of at most 1 GiB.
    props_init(font, static_cast<int32_t>(layout.count));
    for (uint32_t i = 0; i < layout.count; ++i) {
        const unsigned char *entry = layout.entries + entry_size * i;
        const char *name = layout.strings + pcf_host32(entry);
        uint32_t value = pcf_host32(entry + 5);
        if (entry[4] != 0)
            props_set_string(font, name, layout.strings + value);
        else
            props_set_int(font, name, pcf_signed32(value));
    }
}

} // namespace

int pcf_read_properties(PcfTable *tables, Font *font) {
    PcfTable *table = pcf_find_table(tables, PCF_TYPE_PROPERTIES);
    if (table == nullptr) {
        std::printf("no Property Block\n");
        return 0;
    }
    PropertiesLayout layout;
    if (!locate_parts(table, &layout))
        return 0;
    convert_entries(layout);
    // A damaged entry refuses the whole table before anything is stored.
    if (!entries_point_into_area(layout))
        return bad_size();
    store_properties(layout, font);
    return 1;
}
