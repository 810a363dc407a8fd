#include <algorithm>
#include <cinttypes>
#include <cstring>

#include "binprobe/pcf_tables.h"
#include "fontmodel/resource_limits.h"

namespace {

const uint64_t entries_at = 8;
const uint64_t entry_size = 9; // name offset, is-string flag, value

uint64_t entry_at(uint32_t i) {
    return entries_at + entry_size * i;
}

// The properties table with its parts located, each inside the table.
struct PropertiesTable {
    PcfTableView table;
    uint32_t count;
    const char *strings;
    uint32_t strings_size;
};

// Places the count, the entries and the string area behind them.
bool locate_parts(PcfTables *tables, PropertiesTable *p, PcfStop *stop) {
    PcfTableView *table = &p->table;
    *table = pcf_table_view(tables, PCF_TYPE_PROPERTIES);
    if (table->data == nullptr)
        return pcf_stop_missing(stop, PCF_NO_PROPERTIES, *tables, *table);
    if (table->failed)
        return pcf_stop_short(stop, PCF_BAD_PROPERTIES_SIZE, *table, "the format word needs");
    if (pcf_layout_kind(*table) != PCF_KIND_DEFAULT)
        return pcf_stop_at(stop, PCF_BAD_PROPERTIES_FORMAT, *table, 0,
                           "the format word 0x%08" PRIx32 " gives layout kind 0x%" PRIx32
                           "; the table has only kind 0",
                           table->format, pcf_layout_kind(*table));
    p->count = pcf_table_read(table, 4, 4);
    if (table->failed)
        return pcf_stop_short(stop, PCF_BAD_PROPERTIES_SIZE, *table, "the property count needs");
    if (!pcf_table_holds(table, entries_at, entry_size * p->count))
        return pcf_stop_short(stop, PCF_BAD_PROPERTIES_SIZE, *table,
                              "%" PRIu32 " entries of 9 bytes need", p->count);
    // The string-area size follows the entries on the next multiple of 4.
    uint64_t strings_size_at = (entry_at(p->count) + 3) & ~uint64_t(3);
    p->strings_size = pcf_table_read(table, strings_size_at, 4);
    if (table->failed)
        return pcf_stop_short(stop, PCF_BAD_PROPERTIES_SIZE, *table, "the string-area size needs");
    p->strings = reinterpret_cast<const char *>(
        pcf_table_bytes(table, strings_size_at + 4, p->strings_size));
    if (table->failed)
        return pcf_stop_short(stop, PCF_BAD_PROPERTIES_SIZE, *table,
                              "a string area of %" PRIu32 " bytes needs", p->strings_size);
    return true;
}

enum StringCheck { STRING_OK, STRING_OUTSIDE, STRING_UNTERMINATED, STRING_PAST_ALLOWANCE };

// A string is usable when it starts inside the string area and ends there,
// within what is left of the copy allowance, which it then uses up. The search
// for its end never runs past the allowance either.
StringCheck take_string(const PropertiesTable &p, uint32_t offset, uint64_t *allowance) {
    if (offset >= p.strings_size)
        return STRING_OUTSIDE;
    uint64_t left = p.strings_size - offset;
    uint64_t limit = std::min(left, *allowance);
    const char *start = p.strings + offset;
    const char *end = static_cast<const char *>(std::memchr(start, 0, static_cast<size_t>(limit)));
    if (end == nullptr)
        return limit < left ? STRING_PAST_ALLOWANCE : STRING_UNTERMINATED;
    *allowance -= static_cast<uint64_t>(end - start) + 1;
    return STRING_OK;
}

// Checks the string that field (name or value) of property i points at.
bool check_string(const PropertiesTable &p, uint32_t i, const char *field, uint64_t field_at,
                  uint32_t offset, uint64_t *allowance, PcfStop *stop) {
    switch (take_string(p, offset, allowance)) {
    case STRING_OK:
        return true;
    case STRING_OUTSIDE:
        return pcf_stop_at(stop, PCF_BAD_PROPERTIES_SIZE, p.table, field_at,
                           "property %" PRIu32 "'s %s offset 0x%" PRIx32 " is outside the %" PRIu32
                           "-byte string area",
                           i, field, offset, p.strings_size);
    case STRING_UNTERMINATED:
        return pcf_stop_at(stop, PCF_BAD_PROPERTIES_SIZE, p.table, field_at,
                           "property %" PRIu32 "'s %s at 0x%" PRIx32
                           " has no terminating zero in the %" PRIu32 "-byte string area",
                           i, field, offset, p.strings_size);
    case STRING_PAST_ALLOWANCE:
        break;
    }
    return pcf_stop_at(stop, PCF_BAD_PROPERTIES_SIZE, p.table, field_at,
                       "property %" PRIu32 "'s %s at 0x%" PRIx32
                       " passes the copy allowance of %" PRIu64 " bytes",
                       i, field, offset, property_copy_allowance(p.strings_size));
}

// A damaged entry refuses the whole table before anything is stored.
bool check_entries(PropertiesTable *p, PcfStop *stop) {
    uint64_t allowance = property_copy_allowance(p->strings_size);
    for (uint32_t i = 0; i < p->count; ++i) {
        uint64_t at = entry_at(i);
        uint32_t name = pcf_table_read(&p->table, at, 4);
        bool is_string = pcf_table_read(&p->table, at + 4, 1) != 0;
        uint32_t value = pcf_table_read(&p->table, at + 5, 4);
        if (!check_string(*p, i, "name", at, name, &allowance, stop))
            return false;
        if (is_string && !check_string(*p, i, "value", at + 5, value, &allowance, stop))
            return false;
    }
    return true;
}

// Stores the entries in table order. The model's refusals (an empty name, for
// one) leave an entry out without a message.
void store_properties(PropertiesTable *p, Font *font) {
    // The count fits: the entries lie inside a table of at most 4 GiB.
    props_init(font, static_cast<int32_t>(p->count));
    for (uint32_t i = 0; i < p->count; ++i) {
        uint64_t at = entry_at(i);
        const char *name = p->strings + pcf_table_read(&p->table, at, 4);
        bool is_string = pcf_table_read(&p->table, at + 4, 1) != 0;
        uint32_t value = pcf_table_read(&p->table, at + 5, 4);
        if (is_string)
            props_set_string(font, name, p->strings + value);
        else
            props_set_int(font, name, static_cast<int32_t>(value));
    }
}

} // namespace

bool pcf_read_properties(PcfTables *tables, Font *font, PcfReadResult *result) {
    PropertiesTable properties;
    if (!locate_parts(tables, &properties, &result->stop) ||
        !check_entries(&properties, &result->stop))
        return false;
    store_properties(&properties, font);
    return true;
}
