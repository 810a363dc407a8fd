#include "binprobe/pcf_tables.h"

#include "binprobe/pcf_byte_order.h"
#include "binprobe/pcf_format.h"
#include "fontmodel/memory.h"
#include "fontmodel/resource_limits.h"
#include "input/font_input.h"

namespace {

const int64_t unknown_length = -1; // stream_length of a stream that cannot seek

bool read_u32(FILE *stream, uint32_t *value) {
    unsigned char bytes[4];
    if (std::fread(bytes, sizeof bytes, 1, stream) != 1)
        return false;
    *value = pcf_load32(bytes);
    return true;
}

// Bit for each table type whose data the readers look at.
uint32_t used_type_bit(uint32_t type) {
    switch (type) {
    case PCF_TYPE_PROPERTIES:
        return 1u;
    case PCF_TYPE_METRICS:
        return 2u;
    case PCF_TYPE_BITMAPS:
        return 4u;
    case PCF_TYPE_ENCODINGS:
        return 8u;
    default:
        return 0u;
    }
}

// Whether a table of size bytes may be held after held bytes of earlier
// tables (fontmodel/resource_limits.h).
bool fits_file(uint64_t size, uint64_t held, int64_t file_length) {
    if (file_length == unknown_length)
        return true;
    uint64_t length = static_cast<uint64_t>(file_length);
    return size <= table_size_limit(length) && held + size <= held_tables_limit(length);
}

// Allocates the record, with room for its data when the data is to be held.
// Data the file cannot account for is refused like a failed allocation, so a
// small file cannot claim gigabytes.
PcfTable *new_table(const unsigned char entry[16], bool hold_data, uint64_t held,
                    int64_t file_length) {
    uint32_t size = pcf_load32(entry + 8);
    if (hold_data && !fits_file(size, held, file_length))
        return nullptr;
    size_t data_bytes = hold_data ? size : 0;
    if (data_bytes > SIZE_MAX - sizeof(PcfTable))
        return nullptr;
    auto *table = static_cast<PcfTable *>(mem_zalloc(sizeof(PcfTable) + data_bytes, 1));
    if (table == nullptr)
        return nullptr;
    table->next = nullptr;
    table->type = pcf_load32(entry);
    table->format = pcf_load32(entry + 4);
    table->size = size;
    table->offset = pcf_load32(entry + 12);
    table->data = hold_data ? reinterpret_cast<unsigned char *>(table + 1) : nullptr;
    return table;
}

// Reads the directory entries into a list; stops early, with a message, at an
// entry cut short or a table that cannot be allocated.
PcfTable *read_directory(FILE *stream, uint32_t count, int64_t file_length) {
    PcfTable *head = nullptr;
    PcfTable **tail = &head;
    uint32_t types_held = 0;
    uint64_t bytes_held = 0;
    for (uint32_t i = 0; i < count; ++i) {
        unsigned char entry[16];
        if (std::fread(entry, sizeof entry, 1, stream) != 1) {
            std::printf("prematured EOF\n");
            break;
        }
        // pcf_find_table returns the first table of a type, so later ones are
        // never read and need no data.
        uint32_t bit = used_type_bit(pcf_load32(entry));
        bool hold_data = bit != 0 && (types_held & bit) == 0;
        PcfTable *table = new_table(entry, hold_data, bytes_held, file_length);
        if (table == nullptr) {
            std::printf("failed to alloc. data block\n");
            break;
        }
        if (hold_data) {
            types_held |= bit;
            bytes_held += table->size;
        }
        *tail = table;
        tail = &table->next;
    }
    return head;
}

// Reads each held table's data with one seek and one read. Bytes that cannot be
// read, because the table reaches past the end of the file or the seek fails,
// stay zero: files commonly declare their last table longer than what is left.
void read_table_data(FILE *stream, PcfTable *tables) {
    for (PcfTable *table = tables; table != nullptr; table = table->next) {
        if (table->data == nullptr || table->size == 0)
            continue;
        // Where long has 32 bits, offsets above its range turn negative and
        // the seek fails, leaving the data zero.
        if (std::fseek(stream, static_cast<long>(table->offset), SEEK_SET) != 0)
            continue;
        size_t got = std::fread(table->data, 1, table->size, stream);
        (void)got;
    }
}

} // namespace

PcfTable *pcf_load_tables(FILE *stream) {
    int64_t file_length = stream_length(stream);
    uint32_t magic = 0;
    uint32_t count = 0;
    if (!read_u32(stream, &magic)) {
        std::printf("failed to read version\n");
        return nullptr;
    }
    if (!read_u32(stream, &count)) {
        std::printf("failed to read ntables\n");
        return nullptr;
    }
    if (magic != PCF_MAGIC) {
        std::printf("PCF version mismatch\n");
        return nullptr;
    }
    if (count == 0) {
        std::printf("no tables\n");
        return nullptr;
    }
    PcfTable *tables = read_directory(stream, count, file_length);
    read_table_data(stream, tables);
    return tables;
}

PcfTable *pcf_find_table(PcfTable *tables, uint32_t type) {
    for (PcfTable *table = tables; table != nullptr; table = table->next) {
        if (table->type == type)
            return table;
    }
    return nullptr;
}

void pcf_free_tables(PcfTable *tables) {
    while (tables != nullptr) {
        PcfTable *next = tables->next;
        mem_free(tables);
        tables = next;
    }
}
