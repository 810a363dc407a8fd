// The lint of a PCF file: what the binary reader accepts but a font developer
// must hear, as warnings. The file is read here with checks of its own, every
// offset and count against the block, since the reader looks only at the
// tables it needs.
#include <cstdio>
#include <cstring>

#include "binprobe/pcf_tables.h"
#include "fontcheck/analysis.h"
#include "fontcheck/findings.h"
#include "fontcheck/xlfd_lint.h"
#include "fontmodel/font.h"

namespace {

const uint32_t ACCEL_WITH_INK_BOUNDS = 0x100u;
const size_t header_size = 8, entry_size = 16;

// The bytes of one table that lie in the file, read with checks: every read
// that would pass them fails.
struct TableView {
    const unsigned char *data;
    uint64_t size;
    uint32_t format;
    bool msb;
};

bool view_get(const TableView &t, uint64_t at, unsigned bytes, uint32_t *value) {
    if (at > t.size || t.size - at < bytes)
        return false;
    uint32_t v = 0;
    for (unsigned i = 0; i < bytes; ++i) {
        unsigned shift = t.msb ? 8 * (bytes - 1 - i) : 8 * i;
        v |= static_cast<uint32_t>(t.data[at + i]) << shift;
    }
    *value = v;
    return true;
}

bool view_int16(const TableView &t, uint64_t at, int32_t *value) {
    uint32_t v = 0;
    if (!view_get(t, at, 2, &v))
        return false;
    *value = static_cast<int16_t>(static_cast<uint16_t>(v));
    return true;
}

struct Entry {
    uint32_t type, format, size, offset;
};

struct Pcf {
    const unsigned char *data;
    size_t size;
    uint32_t entries; // directory entries that lie whole in the file
};

bool entry_at(const Pcf &pcf, uint32_t index, Entry *entry) {
    if (index >= pcf.entries)
        return false;
    const unsigned char *p = pcf.data + header_size + entry_size * static_cast<size_t>(index);
    uint32_t v[4];
    for (int i = 0; i < 4; ++i)
        v[i] = static_cast<uint32_t>(p[4 * i]) | static_cast<uint32_t>(p[4 * i + 1]) << 8 |
               static_cast<uint32_t>(p[4 * i + 2]) << 16 |
               static_cast<uint32_t>(p[4 * i + 3]) << 24;
    *entry = {v[0], v[1], v[2], v[3]};
    return true;
}

// The first table of a type, as its bytes in the file; false when there is
// none or its format word is not in the file.
bool find_table(const Pcf &pcf, uint32_t type, TableView *view) {
    Entry e;
    for (uint32_t i = 0; entry_at(pcf, i, &e); ++i) {
        if (e.type != type)
            continue;
        if (e.offset >= pcf.size)
            return false;
        uint64_t present = pcf.size - e.offset;
        view->data = pcf.data + e.offset;
        view->size = e.size < present ? e.size : present;
        uint32_t format = 0;
        TableView lsb = {view->data, view->size, 0, false};
        if (!view_get(lsb, 0, 4, &format))
            return false;
        view->format = format;
        view->msb = (format & PCF_MSB_BYTE_FIRST) != 0;
        return true;
    }
    return false;
}

// How many bytes a table's layout needs, from its format and counts where
// they lie in the file; its declared size for a kind that is not known here
// or whose counts are not there. Writers commonly declare the last table
// longer than its layout, so the layout is what must fit in the file.
uint64_t layout_size(const Pcf &pcf, const Entry &e) {
    if (e.offset >= pcf.size)
        return e.size;
    TableView t = {pcf.data + e.offset, pcf.size - e.offset, 0, false};
    uint32_t format = 0, count = 0, strings = 0;
    if (!view_get(t, 0, 4, &format))
        return e.size;
    t.format = format;
    t.msb = (format & PCF_MSB_BYTE_FIRST) != 0;
    bool compressed = (format & PCF_KIND_BITS) == PCF_KIND_COMPRESSED;
    uint64_t needed = e.size;
    switch (e.type) {
    case PCF_TYPE_ACCELERATORS:
    case PCF_TYPE_BDF_ACCELERATORS:
        needed = (format & ACCEL_WITH_INK_BOUNDS) != 0 ? 72 : 48;
        break;
    case PCF_TYPE_SWIDTHS:
        if (view_get(t, 4, 4, &count))
            needed = 8 + 4 * static_cast<uint64_t>(count);
        break;
    case PCF_TYPE_GLYPH_NAMES:
        if (view_get(t, 4, 4, &count) &&
            view_get(t, 8 + 4 * static_cast<uint64_t>(count), 4, &strings))
            needed = 12 + 4 * static_cast<uint64_t>(count) + strings;
        break;
    case PCF_TYPE_INK_METRICS:
        if (view_get(t, 4, compressed ? 2 : 4, &count))
            needed = compressed ? 6 + 5 * static_cast<uint64_t>(count)
                                : 8 + 12 * static_cast<uint64_t>(count);
        break;
    default:
        break;
    }
    return needed < e.size ? needed : e.size;
}

// Every table the directory names that reaches past the end of the file. The
// reader tells it of the first table of each kind it reads; these are the rest.
void check_table_ends(const Pcf &pcf, FileFindings *findings) {
    bool used_seen[4] = {false, false, false, false};
    const uint32_t used[4] = {PCF_TYPE_PROPERTIES, PCF_TYPE_METRICS, PCF_TYPE_BITMAPS,
                              PCF_TYPE_ENCODINGS};
    Entry e;
    for (uint32_t i = 0; entry_at(pcf, i, &e); ++i) {
        bool told_by_reader = false;
        for (int k = 0; k < 4; ++k)
            if (e.type == used[k] && !used_seen[k])
                told_by_reader = used_seen[k] = true;
        uint64_t needed = layout_size(pcf, e);
        if (told_by_reader || static_cast<uint64_t>(e.offset) + needed <= pcf.size)
            continue;
        if (e.offset >= pcf.size)
            add_finding(findings, RULE_TABLE_PAST_END, 0,
                        "%s table (directory entry %u) at offset 0x%x lies past the end of the "
                        "file (%zu bytes): none of its %llu bytes is there",
                        pcf_table_name(e.type), i, e.offset, pcf.size,
                        static_cast<unsigned long long>(needed));
        else
            add_finding(findings, RULE_TABLE_PAST_END, 0,
                        "%s table (directory entry %u) at offset 0x%x is cut short by the end of "
                        "the file: %llu of %llu bytes",
                        pcf_table_name(e.type), i, e.offset,
                        static_cast<unsigned long long>(pcf.size - e.offset),
                        static_cast<unsigned long long>(needed));
    }
}

// Left and right bearing, width, ascent and descent.
const int metric_fields = 5;
const char *const field_names[metric_fields] = {"left bearing", "right bearing", "width", "ascent",
                                                "descent"};

struct Bounds {
    bool any;
    int32_t min[metric_fields], max[metric_fields];
};

// The glyph count of a metrics table, and the entries' place and size.
bool metrics_layout(const TableView &t, uint32_t *count, uint64_t *first, unsigned *stride) {
    bool compressed = (t.format & PCF_KIND_BITS) == PCF_KIND_COMPRESSED;
    if (!compressed && (t.format & PCF_KIND_BITS) != 0)
        return false;
    if (!view_get(t, 4, compressed ? 2 : 4, count))
        return false;
    *first = compressed ? 6 : 8;
    *stride = compressed ? 5 : 12;
    return t.size >= *first && (t.size - *first) / *stride >= *count;
}

// The five metrics of one glyph; the entry is checked against the table once.
bool glyph_metrics(const TableView &t, uint64_t first, unsigned stride, uint32_t glyph,
                   int32_t values[metric_fields]) {
    uint64_t at = first + static_cast<uint64_t>(stride) * glyph;
    unsigned bytes = stride == 5 ? metric_fields : 2 * metric_fields;
    if (at > t.size || t.size - at < bytes)
        return false;
    const unsigned char *p = t.data + at;
    for (int k = 0; k < metric_fields; ++k) {
        if (stride == 5) {
            values[k] = static_cast<int32_t>(p[k]) - 128;
            continue;
        }
        unsigned high = p[2 * k + (t.msb ? 0 : 1)], low = p[2 * k + (t.msb ? 1 : 0)];
        values[k] = static_cast<int16_t>(static_cast<uint16_t>(high << 8 | low));
    }
    return true;
}

// The bounds over the glyphs of a metrics table, passing over glyphs whose
// metrics are all 0, as the accelerators are made; false when the table does
// not hold its entries.
bool table_bounds(const TableView &t, bool skip_empty, Bounds *bounds, uint32_t *count) {
    uint64_t first = 0;
    unsigned stride = 0;
    *bounds = Bounds{};
    if (!metrics_layout(t, count, &first, &stride))
        return false;
    for (uint32_t g = 0; g < *count; ++g) {
        int32_t v[metric_fields];
        if (!glyph_metrics(t, first, stride, g, v))
            return false;
        bool empty = true;
        for (int k = 0; k < metric_fields; ++k)
            empty = empty && v[k] == 0;
        if (empty && skip_empty)
            continue;
        for (int k = 0; k < metric_fields; ++k) {
            if (!bounds->any || v[k] < bounds->min[k])
                bounds->min[k] = v[k];
            if (!bounds->any || v[k] > bounds->max[k])
                bounds->max[k] = v[k];
        }
        bounds->any = true;
    }
    return true;
}

// The fields of a set of bounds that differ from the glyphs', as "ascent 5
// (the glyphs: 0), ...".
bool differing_fields(const TableView &t, uint64_t at, const int32_t glyphs[metric_fields],
                      char *out, size_t size) {
    size_t used = 0;
    out[0] = '\0';
    for (int k = 0; k < metric_fields; ++k) {
        int32_t stored = 0;
        if (!view_int16(t, at + 2u * static_cast<unsigned>(k), &stored))
            return false;
        if (stored != glyphs[k] && used < size)
            used += static_cast<size_t>(
                std::snprintf(out + used, size - used, "%s%s %d (the glyphs: %d)",
                              used == 0 ? "" : ", ", field_names[k], stored, glyphs[k]));
    }
    return used != 0;
}

void check_bound_set(const TableView &t, uint32_t type, uint64_t at, const char *which,
                     const int32_t glyphs[metric_fields], FileFindings *findings) {
    char fields[512];
    if (differing_fields(t, at, glyphs, fields, sizeof fields))
        add_finding(findings, RULE_ACCELERATOR_BOUNDS, 0, "%s table: %s: %s", pcf_table_name(type),
                    which, fields);
}

// The bounds of the first table of a type, worked out the first time they
// are asked for: both accelerator tables are checked against them.
struct TableBounds {
    bool known;
    bool held; // the table is there and holds its entries
    Bounds bounds;
    uint32_t count;
};

const TableBounds &bounds_of(const Pcf &pcf, uint32_t type, bool skip_empty, TableBounds *cache) {
    if (!cache->known) {
        TableView table;
        cache->known = true;
        cache->held = find_table(pcf, type, &table) &&
                      table_bounds(table, skip_empty, &cache->bounds, &cache->count);
    }
    return *cache;
}

// The glyphs' bounds, and those of their ink.
struct GlyphBounds {
    TableBounds metrics, ink;
};

void check_accelerators(const Pcf &pcf, uint32_t type, GlyphBounds *cache, FileFindings *findings) {
    TableView accel;
    if (!find_table(pcf, type, &accel))
        return;
    const TableBounds &metrics = bounds_of(pcf, PCF_TYPE_METRICS, true, &cache->metrics);
    if (!metrics.held || !metrics.bounds.any)
        return;
    const Bounds &glyphs = metrics.bounds;
    check_bound_set(accel, type, 24, "minbounds", glyphs.min, findings);
    check_bound_set(accel, type, 36, "maxbounds", glyphs.max, findings);
    uint32_t constant_width = 0;
    bool widths_equal = glyphs.min[2] == glyphs.max[2];
    if (view_get(accel, 7, 1, &constant_width) && (constant_width != 0) != widths_equal)
        add_finding(findings, RULE_ACCELERATOR_BOUNDS, 0,
                    "%s table: %s, but the glyphs' widths run from %d to %d", pcf_table_name(type),
                    constant_width != 0 ? "every glyph is said to be as wide as the others"
                                        : "the glyphs are said to differ in width",
                    glyphs.min[2], glyphs.max[2]);
    if ((accel.format & ACCEL_WITH_INK_BOUNDS) == 0)
        return;
    const TableBounds &ink = bounds_of(pcf, PCF_TYPE_INK_METRICS, false, &cache->ink);
    if (ink.held && ink.bounds.any && ink.count == metrics.count) {
        check_bound_set(accel, type, 48, "ink minbounds", ink.bounds.min, findings);
        check_bound_set(accel, type, 60, "ink maxbounds", ink.bounds.max, findings);
    }
}

// The tables that hold one entry per glyph against the metrics table's count.
void check_glyph_counts(const Pcf &pcf, FileFindings *findings) {
    TableView metrics, table;
    uint32_t count = 0;
    uint64_t first = 0;
    unsigned stride = 0;
    if (!find_table(pcf, PCF_TYPE_METRICS, &metrics) ||
        !metrics_layout(metrics, &count, &first, &stride))
        return;
    const struct {
        uint32_t type;
        const char *entries;
    } tables[] = {{PCF_TYPE_GLYPH_NAMES, "names"},
                  {PCF_TYPE_SWIDTHS, "widths"},
                  {PCF_TYPE_INK_METRICS, "ink metrics"}};
    for (const auto &t : tables) {
        uint32_t held = 0;
        if (!find_table(pcf, t.type, &table))
            continue;
        bool compressed = (table.format & PCF_KIND_BITS) == PCF_KIND_COMPRESSED;
        unsigned bytes = t.type == PCF_TYPE_INK_METRICS && compressed ? 2 : 4;
        if (view_get(table, 4, bytes, &held) && held != count)
            add_finding(findings, RULE_TABLE_GLYPH_COUNT, 0,
                        "%s table holds %u %s, the metrics table %u glyphs", pcf_table_name(t.type),
                        held, t.entries, count);
    }
}

const FontProperty *font_property(const Font *font, const char *name) {
    for (int32_t i = 0; i < font->prop_count; ++i)
        if (std::strcmp(font->props[i].name, name) == 0)
            return &font->props[i];
    return nullptr;
}

const Glyph *font_glyph(const Font *font, int32_t code) {
    if (code < 0 || code > 0xFFFF || font->rows[code >> 8] == nullptr)
        return nullptr;
    const Glyph *glyph = &font->rows[code >> 8]->cells[code & 0xFF];
    return glyph->bitmap != nullptr ? glyph : nullptr;
}

// What a binary font's properties and glyphs say of each other: the XLFD
// name's fields, DEFAULT_CHAR and SPACING, as for a text font.
void check_font(const Font *font, FileFindings *findings) {
    XlfdProperty xlfd[XLFD_FIELDS] = {};
    for (int32_t i = 0; i < font->prop_count; ++i) {
        const FontProperty &p = font->props[i];
        int field = xlfd_field_of(p.name, std::strlen(p.name));
        if (field >= 0)
            xlfd[field] = {
                true,           p.string_value != nullptr,
                p.string_value, p.string_value != nullptr ? std::strlen(p.string_value) : 0,
                p.int_value,    0};
    }
    const FontProperty *name = font_property(font, "FONT");
    if (name != nullptr && name->string_value != nullptr)
        lint_xlfd(name->string_value, std::strlen(name->string_value), 0, xlfd, findings);
    const FontProperty *default_char = font_property(font, "DEFAULT_CHAR");
    if (default_char != nullptr && default_char->string_value == nullptr &&
        default_char->int_value != 0 && font_glyph(font, default_char->int_value) == nullptr)
        add_finding(findings, RULE_DEFAULT_CHAR, 0, "DEFAULT_CHAR %d names no glyph of the font",
                    default_char->int_value);
    const FontProperty *spacing = font_property(font, "SPACING");
    const char *kind = spacing != nullptr ? spacing->string_value : nullptr;
    if (kind == nullptr || std::strlen(kind) != 1 || std::strchr("MmCc", kind[0]) == nullptr)
        return;
    const Glyph *first = nullptr;
    int32_t first_code = 0;
    for (int32_t code = 0; code <= 0xFFFF; ++code) {
        const Glyph *glyph = font_glyph(font, code);
        if (glyph == nullptr)
            continue;
        if (first == nullptr) {
            first = glyph;
            first_code = code;
        } else if (glyph->metrics.width != first->metrics.width) {
            add_finding(
                findings, RULE_SPACING_WIDTH, 0,
                "SPACING \"%s\", but the glyph of code 0x%04x is %d wide, that of 0x%04x %d", kind,
                static_cast<unsigned>(code), glyph->metrics.width,
                static_cast<unsigned>(first_code), first->metrics.width);
            return;
        }
    }
}

} // namespace

void lint_pcf(const unsigned char *data, size_t size, const Font *font, FileFindings *findings) {
    if (size < header_size || std::memcmp(data,
                                          "\x01"
                                          "fcp",
                                          4) != 0)
        return;
    uint32_t count = static_cast<uint32_t>(data[4]) | static_cast<uint32_t>(data[5]) << 8 |
                     static_cast<uint32_t>(data[6]) << 16 | static_cast<uint32_t>(data[7]) << 24;
    size_t fit = (size - header_size) / entry_size;
    Pcf pcf = {data, size, count < fit ? count : static_cast<uint32_t>(fit)};
    check_table_ends(pcf, findings);
    GlyphBounds bounds{};
    check_accelerators(pcf, PCF_TYPE_ACCELERATORS, &bounds, findings);
    check_accelerators(pcf, PCF_TYPE_BDF_ACCELERATORS, &bounds, findings);
    check_glyph_counts(pcf, findings);
    if (font != nullptr)
        check_font(font, findings);
}
