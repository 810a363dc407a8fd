// The table directory of a PCF file and the list of tables loaded from it.
#pragma once

#include <cstdint>
#include <cstdio>

// One table of the directory. The record and its data bytes are one block, the
// data directly behind the record, zero-filled before the file's bytes are read
// into it; bytes that the file does not hold stay zero.
//
// Only the first table of each type that the readers use has its data loaded.
// The others stay in the list for the directory's sake with data null, so that
// a directory declaring many or huge tables costs no more than its records.
struct PcfTable {
    PcfTable *next; // in directory order; null at the last
    uint32_t type;
    uint32_t format; // as the directory gives it; readers use the table's own format word
    uint32_t size;   // declared size in bytes
    uint32_t offset; // file position of the data
    unsigned char *data;
};

// Reads the header, the directory and the data of the tables the readers use.
// Null when no table could be loaded, after a message on standard output.
PcfTable *pcf_load_tables(FILE *stream);
PcfTable *pcf_find_table(PcfTable *tables, uint32_t type);
void pcf_free_tables(PcfTable *tables);

// Whether the table's data holds length bytes from offset on. Formed in 64 bits,
// so no sum of file values can wrap.
inline bool pcf_table_holds(const PcfTable *table, uint64_t offset, uint64_t length) {
    return table->data != nullptr && offset <= table->size && length <= table->size - offset;
}
