/*
 * Ties each output format to its printer through one table, searched by name or indexed by format
 * value.
 */
#include "fontcheck/printer.h"

#include <cstring>
#include <iterator>

#include "fontcheck/findings.h"

namespace {

// One printer for each OutputFormat, in its order.
const Printer *const printers[] = {&gnu_printer, &json_printer};
// This checks the number of rows only; rows in the wrong order would still compile.
static_assert(std::size(printers) == FORMAT_COUNT, "one printer for each format");

} // namespace

PrintedNote note_at(const NoteList &notes, uint32_t index) {
    // The index must be below notes.count, which is not checked here.
    const FindingEntry &entry = notes.entries[index];
    return PrintedNote{entry.line, notes.text + entry.text_offset, entry.text_length};
}

const Printer &printer_for(OutputFormat format) {
    return *printers[format >= 0 && format < FORMAT_COUNT ? format : FORMAT_GNU];
}

bool format_from_name(const char *name, OutputFormat *format) {
    for (size_t i = 0; i < std::size(printers); ++i) {
        if (std::strcmp(printers[i]->name, name) == 0) {
            *format = static_cast<OutputFormat>(i);
            return true;
        }
    }
    return false;
}
