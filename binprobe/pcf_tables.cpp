#include "binprobe/pcf_tables.h"

#include <algorithm>
#include <cinttypes>
#include <cstdarg>
#include <cstring>
#include <iterator>

#include "fontmodel/resource_limits.h"

namespace {

const uint64_t header_size = 8; // magic and table count
const uint64_t entry_size = 16; // type, format, size, offset
const unsigned value_size = 4;  // every header and directory value
const uint64_t format_word_size = 4;

// The place of a type in pcf_used_types, or -1 for a type the readers never
// look at.
int used_slot(uint32_t type) {
    const uint32_t *found = std::find(std::begin(pcf_used_types), std::end(pcf_used_types), type);
    return found == std::end(pcf_used_types) ? -1
                                             : static_cast<int>(found - std::begin(pcf_used_types));
}

void append(char *text, size_t size, const char *format, va_list args) {
    size_t used = std::strlen(text);
    if (used + 1 < size)
        std::vsnprintf(text + used, size - used, format, args);
}

void append(char *text, size_t size, const char *format, ...) __attribute__((format(printf, 3, 4)));
void append(char *text, size_t size, const char *format, ...) {
    va_list args;
    va_start(args, format);
    append(text, size, format, args);
    va_end(args);
}

void place(PcfStop *stop, PcfStatus status, uint32_t table_type, uint64_t table_offset,
           uint64_t offset_in_table) {
    stop->status = status;
    stop->table_type = table_type;
    stop->table_offset = table_offset;
    stop->offset_in_table = offset_in_table;
    stop->detail[0] = '\0';
}

// The file's block; header and directory values are always least significant
// byte first.
struct FileBlock {
    const unsigned char *data;
    size_t size;
};

uint32_t directory_value(const FileBlock &file, uint64_t at) {
    bool failed = false;
    return pcf_read_checked(file.data, file.size, at, value_size, 0, &failed);
}

// Bytes of the length from at that the file holds.
uint64_t bytes_in_file(const FileBlock &file, uint64_t at, uint64_t length) {
    return at < file.size ? std::min<uint64_t>(length, file.size - at) : 0;
}

// Reads one 4-byte header field at position at; false, with the stop, when the
// file ends before it.
bool read_header_field(const FileBlock &file, uint64_t at, PcfStatus status, const char *name,
                       uint32_t *value, PcfStop *stop) {
    uint64_t got = bytes_in_file(file, at, value_size);
    if (got == value_size) {
        *value = directory_value(file, at);
        return true;
    }
    return pcf_stop(stop, status, 0, at, 0,
                    "the file ends after %" PRIu64 " of the 4 bytes of the %s", got, name);
}

// The table of a directory entry, placed in the file's block.
void place_in_file(const FileBlock &file, PcfTable *table) {
    uint64_t start = std::min<uint64_t>(table->offset, file.size);
    table->data = file.data + start;
    table->present = static_cast<uint32_t>(bytes_in_file(file, table->offset, table->size));
}

// The directory entry number i: its type, format, size and offset in that
// order, placed in the block.
PcfTable read_entry(const FileBlock &file, uint32_t i) {
    uint64_t at = header_size + entry_size * i;
    uint32_t values[4];
    for (uint32_t &value : values) {
        value = directory_value(file, at);
        at += value_size;
    }
    PcfTable table = {values[0], values[1], values[2], values[3], i, nullptr, 0};
    place_in_file(file, &table);
    return table;
}

// Whether the file can account for a table's size: no table may declare more
// than the whole file, and the tables taken together no more than twice the
// file, so that a small file cannot make the readers walk gigabytes of the
// zeros that stand for bytes past its end. taken bytes are those declared by
// the tables taken before. On refusal the note tells why.
bool take_table(const FileBlock &file, const PcfTable &table, uint64_t taken, PcfStop *note) {
    uint64_t length = file.size;
    if (table.size > table_size_limit(length))
        return pcf_stop(note, PCF_TABLE_TOO_LARGE, table.type, table.offset, 0,
                        "directory entry %" PRIu32 " declares %" PRIu32
                        " bytes, more than the file's %" PRIu64,
                        table.entry, table.size, length);
    if (taken + table.size > held_tables_limit(length))
        return pcf_stop(note, PCF_TABLE_TOO_LARGE, table.type, table.offset, 0,
                        "directory entry %" PRIu32 " declares %" PRIu32 " bytes; with the %" PRIu64
                        " already held that is more than %" PRIu64 ", twice the file",
                        table.entry, table.size, taken, held_tables_limit(length));
    return true;
}

void note_second_table(PcfWarnings *warnings, uint32_t type, uint32_t offset) {
    PcfIgnoredTable &second = warnings->second_tables;
    if (second.count++ == 0) {
        second.first_type = type;
        second.first_offset = offset;
    }
}

// Reads the directory entries, checking the first table of each used type and
// counting the second ones. Stops early, with the directory note, at an entry
// cut short or a table refused for its size.
void read_directory(const FileBlock &file, uint32_t count, PcfTables *tables,
                    PcfReadResult *result) {
    uint64_t bytes_taken = 0;
    bool taken[std::size(pcf_used_types)] = {};
    for (uint32_t i = 0; i < count; ++i) {
        uint64_t at = header_size + entry_size * i;
        uint64_t got = bytes_in_file(file, at, entry_size);
        if (got != entry_size) {
            pcf_stop(&result->directory_note, PCF_DIRECTORY_CUT_SHORT, 0, at, 0,
                     "directory entry %" PRIu32 " of %" PRIu32 " ends after %" PRIu64
                     " of its 16 bytes",
                     i, count, got);
            return;
        }
        PcfTable entry = read_entry(file, i);
        int slot = used_slot(entry.type);
        if (slot >= 0 && taken[slot]) {
            note_second_table(&result->warnings, entry.type, entry.offset);
        } else if (slot >= 0) {
            if (!take_table(file, entry, bytes_taken, &result->directory_note))
                return;
            taken[slot] = true;
            bytes_taken += entry.size;
        }
        ++tables->entries;
    }
}

// Counts the tables used whose data the end of the file cuts short; the
// warning names the first of them in directory order.
void note_cut_tables(const PcfTables &tables, PcfWarnings *warnings) {
    uint32_t first_cut_entry = UINT32_MAX;
    for (uint32_t type : pcf_used_types) {
        PcfTable table;
        if (!pcf_find_table(tables, type, &table) || table.present == table.size)
            continue;
        PcfCutTable &cut = warnings->cut_short;
        ++cut.count;
        if (table.entry < first_cut_entry) {
            first_cut_entry = table.entry;
            cut.first_type = table.type;
            cut.first_offset = table.offset;
            cut.first_size = table.size;
            cut.first_present = table.present;
        }
    }
}

bool stop_missing(PcfStop *stop, const PcfTables &tables, const PcfTableRules &rules) {
    place(stop, rules.missing, rules.type, 0, 0);
    append(stop->detail, sizeof stop->detail,
           "the %" PRIu32 " directory entries read hold no table of type %" PRIu32, tables.entries,
           rules.type);
    return false;
}

// A view of the table's first size bytes, with its format word read: always
// least significant byte first, so it is read while format is still 0.
void open_view(const PcfTable &found, uint32_t size, PcfTableView *table) {
    table->data = found.data;
    table->size = size;
    table->present = std::min(found.present, size);
    table->offset = found.offset;
    table->format = pcf_table_next(table, format_word_size);
}

} // namespace

bool pcf_load_tables(const unsigned char *data, size_t size, PcfTables *tables,
                     PcfReadResult *result) {
    *tables = PcfTables{data, size, 0};
    FileBlock file = {data, size};
    uint32_t magic = 0;
    uint32_t count = 0;
    // Both fields are read before the magic is looked at.
    if (!read_header_field(file, 0, PCF_NO_VERSION, "magic", &magic, &result->stop))
        return false;
    if (!read_header_field(file, value_size, PCF_NO_TABLE_COUNT, "table count", &count,
                           &result->stop))
        return false;
    if (magic != PCF_MAGIC)
        return pcf_stop(&result->stop, PCF_VERSION_MISMATCH, 0, 0, 0,
                        "the magic reads 0x%08" PRIx32 ", not 0x%08" PRIx32, magic, PCF_MAGIC);
    if (count == 0)
        return pcf_stop(&result->stop, PCF_NO_TABLES, 0, value_size, 0, "the table count is 0");
    read_directory(file, count, tables, result);
    if (tables->entries == 0) {
        // Not one entry could be read: what ended the directory ends the file.
        result->stop = result->directory_note;
        result->directory_note = PcfStop{};
        return false;
    }
    note_cut_tables(*tables, &result->warnings);
    return true;
}

PcfTable pcf_directory_entry(const PcfTables &tables, uint32_t index) {
    return read_entry(FileBlock{tables.file, tables.file_size}, index);
}

bool pcf_find_table(const PcfTables &tables, uint32_t type, PcfTable *table) {
    FileBlock file = {tables.file, tables.file_size};
    for (uint32_t i = 0; i < tables.entries; ++i) {
        // The type is the entry's first value.
        if (directory_value(file, header_size + entry_size * i) == type) {
            *table = read_entry(file, i);
            return true;
        }
    }
    return false;
}

bool pcf_kind_taken(const PcfTableView &table, const PcfTableRules &rules) {
    uint32_t kind = pcf_layout_kind(table);
    return kind == PCF_KIND_DEFAULT || (rules.takes_compressed && kind == PCF_KIND_COMPRESSED);
}

bool pcf_open_table(const PcfTables &tables, const PcfTableRules &rules, PcfTableView *table,
                    PcfStop *stop) {
    *table = PcfTableView{};
    table->type = rules.type;
    table->bad_size = rules.bad_size;
    PcfTable found;
    if (!pcf_find_table(tables, rules.type, &found))
        return stop_missing(stop, tables, rules);
    open_view(found, found.size, table);
    if (table->failed)
        return pcf_stop_short(stop, *table, "the format word needs");
    if (pcf_kind_taken(*table, rules))
        return true;
    return pcf_stop_at(stop, rules.bad_format, *table, 0,
                       "the format word 0x%08" PRIx32 " gives layout kind 0x%" PRIx32
                       "; the table has %s",
                       table->format, pcf_layout_kind(*table),
                       rules.takes_compressed ? "kind 0 or 0x100" : "only kind 0");
}

bool pcf_open_stored_part(const PcfTable &found, PcfTableView *table) {
    *table = PcfTableView{};
    table->type = found.type;
    open_view(found, found.present, table);
    return !table->failed;
}

uint32_t pcf_table_field_past_file(PcfTableView *table, uint64_t offset, unsigned width) {
    if (!pcf_table_holds(table, offset, width))
        return 0;
    unsigned char bytes[4];
    pcf_table_copy(*table, offset, width, bytes);
    return pcf_field(bytes, width, table->format);
}

bool pcf_stop(PcfStop *stop, PcfStatus status, uint32_t table_type, uint64_t table_offset,
              uint64_t offset_in_table, const char *detail, ...) {
    place(stop, status, table_type, table_offset, offset_in_table);
    va_list args;
    va_start(args, detail);
    append(stop->detail, sizeof stop->detail, detail, args);
    va_end(args);
    return false;
}

bool pcf_stop_at(PcfStop *stop, PcfStatus status, const PcfTableView &table,
                 uint64_t offset_in_table, const char *detail, ...) {
    place(stop, status, table.type, table.offset, offset_in_table);
    va_list args;
    va_start(args, detail);
    append(stop->detail, sizeof stop->detail, detail, args);
    va_end(args);
    return false;
}

bool pcf_stop_short(PcfStop *stop, const PcfTableView &table, const char *part, ...) {
    place(stop, table.bad_size, table.type, table.offset, table.failed_offset);
    append(stop->detail, sizeof stop->detail, "the table holds %" PRIu32 " bytes, ", table.size);
    va_list args;
    va_start(args, part);
    append(stop->detail, sizeof stop->detail, part, args);
    va_end(args);
    append(stop->detail, sizeof stop->detail, " %" PRIu64, table.failed_end);
    return false;
}

const char *pcf_table_name(uint32_t type) {
    switch (type) {
    case PCF_TYPE_PROPERTIES:
        return "properties";
    case PCF_TYPE_ACCELERATORS:
        return "accelerators";
    case PCF_TYPE_METRICS:
        return "metrics";
    case PCF_TYPE_BITMAPS:
        return "bitmaps";
    case PCF_TYPE_INK_METRICS:
        return "ink metrics";
    case PCF_TYPE_ENCODINGS:
        return "encodings";
    case PCF_TYPE_SWIDTHS:
        return "scalable widths";
    case PCF_TYPE_GLYPH_NAMES:
        return "glyph names";
    case PCF_TYPE_BDF_ACCELERATORS:
        return "BDF accelerators";
    default:
        return "other";
    }
}
