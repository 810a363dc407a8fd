#include <algorithm>
#include <cinttypes>

#include "binprobe/pcf_tables.h"
#include "fontmodel/memory.h"
#include "fontmodel/resource_limits.h"

namespace {

const PcfTableRules properties_rules = {PCF_TYPE_PROPERTIES, PCF_NO_PROPERTIES,
                                        PCF_BAD_PROPERTIES_FORMAT, PCF_BAD_PROPERTIES_SIZE, false};

const uint64_t entry_size = 9; // name offset, is-string flag, value

// The properties table with its parts located, each inside the table.
struct PropertiesTable {
    PcfTableView table;
    uint32_t count;
    uint64_t entries_at;
    uint64_t strings_at;
    uint32_t strings_size;
};

// One entry, and where its fields lie in the table.
struct PropertyEntry {
    uint64_t at; // the entry, whose first field is the name offset
    uint32_t name;
    bool is_string;
    uint64_t value_at;
    uint32_t value; // a string offset, or the integer itself
};

// The entries lie inside the table: locate_parts has made sure of it.
PropertyEntry read_entry(PropertiesTable *p, uint32_t i) {
    PcfTableView *table = &p->table;
    PropertyEntry entry;
    entry.at = p->entries_at + entry_size * i;
    pcf_table_seek(table, entry.at);
    entry.name = pcf_table_next(table, 4);
    entry.is_string = pcf_table_next(table, 1) != 0;
    entry.value_at = table->at;
    entry.value = pcf_table_next(table, 4);
    return entry;
}

// Places the count, the entries and the string area behind them.
bool locate_parts(const PcfTables &tables, PropertiesTable *p, PcfStop *stop) {
    PcfTableView *table = &p->table;
    if (!pcf_open_table(tables, properties_rules, table, stop))
        return false;
    p->count = pcf_table_next(table, 4);
    if (table->failed)
        return pcf_stop_short(stop, *table, "the property count needs");
    p->entries_at = table->at;
    if (!pcf_table_holds(table, p->entries_at, entry_size * p->count))
        return pcf_stop_short(stop, *table, "%" PRIu32 " entries of 9 bytes need", p->count);
    // The string-area size follows the entries on the next multiple of 4.
    uint64_t entries_end = p->entries_at + entry_size * p->count;
    pcf_table_seek(table, (entries_end + 3) & ~uint64_t(3));
    p->strings_size = pcf_table_next(table, 4);
    if (table->failed)
        return pcf_stop_short(stop, *table, "the string-area size needs");
    p->strings_at = table->at;
    if (!pcf_table_holds(table, p->strings_at, p->strings_size))
        return pcf_stop_short(stop, *table, "a string area of %" PRIu32 " bytes needs",
                              p->strings_size);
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
    uint64_t start = p.strings_at + offset;
    uint64_t end = pcf_table_find_zero(p.table, start, limit);
    if (end == start + limit)
        return limit < left ? STRING_PAST_ALLOWANCE : STRING_UNTERMINATED;
    *allowance -= end - start + 1;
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
        PropertyEntry entry = read_entry(p, i);
        if (!check_string(*p, i, "name", entry.at, entry.name, &allowance, stop))
            return false;
        if (entry.is_string &&
            !check_string(*p, i, "value", entry.value_at, entry.value, &allowance, stop))
            return false;
    }
    return true;
}

// A checked string of the area as the model's operations take it: in place
// when its zero lies in the file, else (its end cut by the end of the file,
// where the zeros stand) a terminated copy in *copy, which the caller
// releases. Null when memory for the copy runs out.
const char *area_string(const PropertiesTable &p, uint32_t offset, char **copy) {
    uint64_t start = p.strings_at + offset;
    uint64_t end = pcf_table_find_zero(p.table, start, p.strings_size - offset);
    if (end < p.table.present)
        return reinterpret_cast<const char *>(p.table.data + start);
    if (end == start)
        return "";
    size_t length = static_cast<size_t>(end - start);
    *copy = static_cast<char *>(mem_alloc(length + 1));
    if (*copy == nullptr)
        return nullptr;
    pcf_table_copy(p.table, start, length, reinterpret_cast<unsigned char *>(*copy));
    (*copy)[length] = '\0';
    return *copy;
}

// Stores the entries in table order. The model's refusals (an empty name, for
// one) leave an entry out without a message, and so does a lack of memory.
void store_properties(PropertiesTable *p, Font *font) {
    // The count fits: the entries lie inside a table of at most 4 GiB.
    props_init(font, static_cast<int32_t>(p->count));
    for (uint32_t i = 0; i < p->count; ++i) {
        PropertyEntry entry = read_entry(p, i);
        char *name_copy = nullptr;
        char *value_copy = nullptr;
        const char *name = area_string(*p, entry.name, &name_copy);
        if (!entry.is_string) {
            props_set_int(font, name, static_cast<int32_t>(entry.value));
        } else {
            const char *value = area_string(*p, entry.value, &value_copy);
            if (value != nullptr)
                props_set_string(font, name, value);
        }
        mem_free(name_copy);
        mem_free(value_copy);
    }
}

} // namespace

bool pcf_read_properties(const PcfTables &tables, Font *font, PcfReadResult *result) {
    PropertiesTable properties;
    if (!locate_parts(tables, &properties, &result->stop) ||
        !check_entries(&properties, &result->stop))
        return false;
    store_properties(&properties, font);
    return true;
}
