#include "binprobe/pcf_tables.h"

#include <algorithm>
#include <cinttypes>
#include <cstdarg>
#include <cstring>
#include <iterator>

#include "fontmodel/memory.h"
#include "fontmodel/resource_limits.h"
#include "input/font_input.h"

namespace {

const int64_t unknown_length = -1; // stream_length of a stream that cannot seek
const uint64_t header_size = 8;    // magic and table count
const uint64_t entry_size = 16;    // type, format, size, offset

// The types held, in the order of PcfTables::held.
const uint32_t used_types[] = {PCF_TYPE_PROPERTIES, PCF_TYPE_METRICS, PCF_TYPE_BITMAPS,
                               PCF_TYPE_ENCODINGS};

// The place of a type in PcfTables::held, or -1 for a type the readers never
// look at.
int held_slot(uint32_t type) {
    const uint32_t *found = std::find(std::begin(used_types), std::end(used_types), type);
    return found == std::end(used_types) ? -1 : static_cast<int>(found - std::begin(used_types));
}

// A 32-bit value of the header or the directory: always least significant
// byte first.
uint32_t directory_value(const unsigned char *bytes, uint64_t size, uint64_t offset) {
    bool failed = false;
    return pcf_read_checked(bytes, size, offset, 4, 0, &failed);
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

// Reads one 4-byte header field at position at; false, with the stop, when the
// file ends before it or cannot be read.
bool read_header_field(FILE *stream, uint32_t at, PcfStatus status, const char *name,
                       uint32_t *value, PcfStop *stop) {
    unsigned char bytes[4];
    size_t got = std::fread(bytes, 1, sizeof bytes, stream);
    if (got == sizeof bytes) {
        *value = directory_value(bytes, sizeof bytes, 0);
        return true;
    }
    if (std::ferror(stream))
        return pcf_stop(stop, status, 0, at, 0, "the file cannot be read");
    return pcf_stop(stop, status, 0, at, 0, "the file ends after %zu of the 4 bytes of the %s", got,
                    name);
}

// Allocates the data of a held table, unless the file cannot account for it:
// a small file must not claim gigabytes. held bytes are those of the tables
// held before. On failure the note tells why.
bool allocate_data(PcfTable *table, uint64_t held, int64_t file_length, PcfStop *note) {
    if (file_length != unknown_length) {
        uint64_t length = static_cast<uint64_t>(file_length);
        if (table->size > table_size_limit(length))
            return pcf_stop(note, PCF_TABLE_NOT_ALLOCATED, table->type, table->offset, 0,
                            "directory entry %" PRIu32 " declares %" PRIu32
                            " bytes, more than the file's %" PRIu64,
                            table->entry, table->size, length);
        if (held + table->size > held_tables_limit(length))
            return pcf_stop(note, PCF_TABLE_NOT_ALLOCATED, table->type, table->offset, 0,
                            "directory entry %" PRIu32 " declares %" PRIu32
                            " bytes; with the %" PRIu64 " already held that is more than %" PRIu64
                            ", twice the file",
                            table->entry, table->size, held, held_tables_limit(length));
    }
    table->data = static_cast<unsigned char *>(mem_zalloc(table->size, 1));
    if (table->data == nullptr)
        return pcf_stop(note, PCF_TABLE_NOT_ALLOCATED, table->type, table->offset, 0,
                        "no memory for the %" PRIu32 " bytes of directory entry %" PRIu32,
                        table->size, table->entry);
    return true;
}

void note_second_table(PcfWarnings *warnings, uint32_t type, uint32_t offset) {
    PcfIgnoredTable &second = warnings->second_tables;
    if (second.count++ == 0) {
        second.first_type = type;
        second.first_offset = offset;
    }
}

// Reads the directory entries, holding the first table of each used type and
// counting the rest. Stops early, with the directory note, at an entry cut
// short or a table that cannot be allocated.
void read_directory(FILE *stream, uint32_t count, int64_t file_length, PcfTables *tables,
                    PcfReadResult *result) {
    uint64_t bytes_held = 0;
    for (uint32_t i = 0; i < count; ++i) {
        unsigned char entry[entry_size];
        size_t got = std::fread(entry, 1, sizeof entry, stream);
        if (got != sizeof entry) {
            pcf_stop(&result->directory_note, PCF_DIRECTORY_CUT_SHORT, 0,
                     header_size + entry_size * i, 0,
                     "directory entry %" PRIu32 " of %" PRIu32 " ends after %zu of its 16 bytes", i,
                     count, got);
            return;
        }
        uint32_t type = directory_value(entry, sizeof entry, 0);
        int slot = held_slot(type);
        if (slot >= 0 && tables->held[slot].data != nullptr) {
            note_second_table(&result->warnings, type, directory_value(entry, sizeof entry, 12));
        } else if (slot >= 0) {
            PcfTable *table = &tables->held[slot];
            table->type = type;
            table->format = directory_value(entry, sizeof entry, 4);
            table->size = directory_value(entry, sizeof entry, 8);
            table->offset = directory_value(entry, sizeof entry, 12);
            table->entry = i;
            if (!allocate_data(table, bytes_held, file_length, &result->directory_note)) {
                *table = PcfTable{};
                return;
            }
            bytes_held += table->size;
        }
        ++tables->entries;
    }
}

// Reads each held table's data with one seek and one read. Bytes that cannot
// be read, because the table reaches past the end of the file or the seek
// fails, stay zero: files commonly declare their last table longer than what
// is left. Each read stands alone, so the order of the tables does not matter;
// the warning names the table cut short that comes first in the directory.
void read_table_data(FILE *stream, PcfTables *tables, PcfWarnings *warnings) {
    uint32_t first_cut_entry = UINT32_MAX;
    for (PcfTable &table : tables->held) {
        if (table.data == nullptr || table.size == 0)
            continue;
        // Where long has 32 bits, offsets above its range turn negative and
        // the seek fails, leaving the data zero.
        size_t got = 0;
        if (std::fseek(stream, static_cast<long>(table.offset), SEEK_SET) == 0)
            got = std::fread(table.data, 1, table.size, stream);
        if (got == table.size)
            continue;
        PcfCutTable &cut = warnings->cut_short;
        ++cut.count;
        if (table.entry < first_cut_entry) {
            first_cut_entry = table.entry;
            cut.first_type = table.type;
            cut.first_offset = table.offset;
            cut.first_size = table.size;
            cut.first_present = static_cast<uint32_t>(got);
        }
    }
}

} // namespace

bool pcf_load_tables(FILE *stream, PcfTables *tables, PcfReadResult *result) {
    *tables = PcfTables{};
    int64_t file_length = stream_length(stream);
    uint32_t magic = 0;
    uint32_t count = 0;
    // Both fields are read before the magic is looked at.
    if (!read_header_field(stream, 0, PCF_NO_VERSION, "magic", &magic, &result->stop))
        return false;
    if (!read_header_field(stream, 4, PCF_NO_TABLE_COUNT, "table count", &count, &result->stop))
        return false;
    if (magic != PCF_MAGIC)
        return pcf_stop(&result->stop, PCF_VERSION_MISMATCH, 0, 0, 0,
                        "the magic reads 0x%08" PRIx32 ", not 0x%08" PRIx32, magic, PCF_MAGIC);
    if (count == 0)
        return pcf_stop(&result->stop, PCF_NO_TABLES, 0, 4, 0, "the table count is 0");
    read_directory(stream, count, file_length, tables, result);
    if (tables->entries == 0) {
        // Not one entry could be read: what ended the directory ends the file.
        result->stop = result->directory_note;
        result->directory_note = PcfStop{};
        return false;
    }
    read_table_data(stream, tables, &result->warnings);
    return true;
}

void pcf_free_tables(PcfTables *tables) {
    for (PcfTable &table : tables->held) {
        mem_free(table.data);
        table = PcfTable{};
    }
}

PcfTableView pcf_table_view(PcfTables *tables, uint32_t type) {
    PcfTableView view = {};
    view.type = type;
    int slot = held_slot(type);
    if (slot < 0 || tables->held[slot].data == nullptr)
        return view;
    const PcfTable &table = tables->held[slot];
    view.data = table.data;
    view.size = table.size;
    view.offset = table.offset;
    // Read while view.format is still 0: the format word is always least
    // significant byte first.
    view.format = pcf_table_read(&view, 0, 4);
    return view;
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

bool pcf_stop_short(PcfStop *stop, PcfStatus status, const PcfTableView &table, const char *part,
                    ...) {
    place(stop, status, table.type, table.offset, table.failed_offset);
    append(stop->detail, sizeof stop->detail, "the table holds %" PRIu32 " bytes, ", table.size);
    va_list args;
    va_start(args, part);
    append(stop->detail, sizeof stop->detail, part, args);
    va_end(args);
    append(stop->detail, sizeof stop->detail, " %" PRIu64, table.failed_end);
    return false;
}

bool pcf_stop_missing(PcfStop *stop, PcfStatus status, const PcfTables &tables,
                      const PcfTableView &table) {
    return pcf_stop_at(stop, status, table, 0,
                       "the %" PRIu32 " directory entries read hold no table of type %" PRIu32,
                       tables.entries, table.type);
}
