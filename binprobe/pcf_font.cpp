/*
 * Builds a Font from the bytes of a PCF file: the table directory is loaded first, then the
 * properties, then the glyphs. These steps share one PcfReadResult, and a failing step frees the
 * partly filled Font and returns null.
 */
#include "binprobe/pcf_font.h"

#include <iterator>

#include "binprobe/pcf_tables.h"

namespace {

// Indexed by PcfStatus.
const char *const status_messages[] = {
    "",
    "",
    "failed to read version",
    "failed to read ntables",
    "PCF version mismatch",
    "no tables",
    "prematured EOF",
    "failed to alloc. data block",
    "no Property Block",
    "bad format in Props",
    "bad size in Props",
    "no Metrics Block",
    "bad metrics format",
    "bad size in Metrics",
    "no Bitmap Block",
    "bad Bitmap Format",
    "unmatched Metrics/Glyph counts",
    "bad size in Bitmaps",
    "no Encoding Block",
    "bad encoding format",
    "bad size in Encodings",
};
// Checks only the number of texts; two in swapped order would still compile, so each must stand at
// its enumerator's position.
static_assert(std::size(status_messages) == PCF_STATUS_COUNT, "one text for each status");

} // namespace

const char *pcf_status_message(PcfStatus status) {
    if (status < 0 || status >= PCF_STATUS_COUNT)
        return "";
    return status_messages[status];
}

Font *pcf_read_font(const unsigned char *data, size_t size, const ReadContext &context,
                    PcfReadResult *result, const PcfReadOptions &options) {
    PcfReadResult unused;
    if (result == nullptr)
        result = &unused;
    *result = PcfReadResult{};
    Font *font = font_new();
    if (font == nullptr) {
        pcf_stop(&result->stop, PCF_NO_MEMORY, 0, 0, 0, "no memory for the Font");
        return nullptr;
    }
    PcfTables tables;
    if (!pcf_load_tables(data, size, &tables, result)) {
        font_free(font);
        return nullptr;
    }
    result->layout.table_count = tables.entries;
    // Properties come first, so when both tables are bad the stop names the properties.
    if (!pcf_read_properties(tables, font, result) ||
        !pcf_read_glyphs(tables, context, options, font, result)) {
        font_free(font);
        return nullptr;
    }
    // Only a non-empty string property names the font.
    FontProperty *name = props_find(font, "FONT");
    if (name != nullptr)
        replace_string(&font->name, name->string_value);
    font_compute_bounds(font);
    return font;
}

bool pcf_has_magic(const unsigned char *data, size_t size) {
    bool failed = false;
    // Format 0 reads least significant byte first, so the block must begin 01 66 63 70; under four
    // bytes sets failed.
    return pcf_read_checked(data, size, 0, 4, 0, &failed) == PCF_MAGIC && !failed;
}
