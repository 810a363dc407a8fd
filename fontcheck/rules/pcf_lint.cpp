// The lint of a PCF file: what the binary reader accepts but a font developer
// must hear, as warnings. The directory, the table views and the metrics
// decoders are the reader's; the tables are read only as far as the file
// holds them, since a table cut short is told of as such.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "binprobe/pcf_bitmaps.h"
#include "binprobe/pcf_metrics.h"
#include "binprobe/pcf_tables.h"
#include "fontcheck/engine/findings.h"
#include "fontcheck/rules/analysis.h"
#include "fontcheck/rules/xlfd_lint.h"
#include "fontmodel/font.h"

namespace {

// The tables that only the lint reads. An accelerators table: its flags (the
// constant-width flag at byte 7), the font's ascent, descent and maximum
// overlap, then the bounds of the glyphs as full metrics entries: the least
// and the greatest, and with ACCEL_WITH_INK_BOUNDS those of their ink as well.
const uint32_t ACCEL_WITH_INK_BOUNDS = 0x100u;
const uint64_t accel_constant_width_at = 7;
const uint64_t accel_bounds_at = 24;
enum AccelBounds { MIN_BOUNDS, MAX_BOUNDS, INK_MIN_BOUNDS, INK_MAX_BOUNDS };
uint64_t accel_bounds(AccelBounds which) {
    return accel_bounds_at + PCF_METRICS_SIZE * which;
}
// Scalable widths and glyph names: a 32-bit count behind the format word,
// then 4 bytes per glyph; the names follow with the size of their strings.
const uint64_t count_at = 4;
const uint64_t per_glyph_at = 8;
const uint64_t per_glyph_size = 4;

// The first table of a type as far as the file holds it; false when there is
// none or its format word is not in the file.
bool find_stored(const PcfTables &tables, uint32_t type, PcfTableView *view) {
    PcfTable table;
    return pcf_find_table(tables, type, &table) && pcf_open_stored_part(table, view);
}

// The field at offset, read on a cursor of its own: one field that is not in
// the file does not stop the reads of the others.
bool field_at(PcfTableView view, uint64_t offset, unsigned width, uint32_t *value) {
    pcf_table_seek(&view, offset);
    *value = pcf_table_next(&view, width);
    return !view.failed;
}

// How many bytes a table's layout needs, from its format and counts where
// they lie in the file; its declared size for a kind that is not known here
// or whose counts are not there. Writers commonly declare the last table
// longer than its layout, so the layout is what must fit in the file.
uint64_t layout_size(const PcfTable &e) {
    PcfTableView t;
    if (!pcf_open_stored_part(e, &t))
        return e.size;
    uint32_t count = 0, strings = 0;
    uint64_t needed = e.size;
    PcfMetricsTable ink;
    PcfStop unused;
    switch (e.type) {
    case PCF_TYPE_ACCELERATORS:
    case PCF_TYPE_BDF_ACCELERATORS:
        needed =
            accel_bounds((t.format & ACCEL_WITH_INK_BOUNDS) != 0 ? INK_MAX_BOUNDS : MAX_BOUNDS) +
            PCF_METRICS_SIZE;
        break;
    case PCF_TYPE_SWIDTHS:
        if (field_at(t, count_at, 4, &count))
            needed = per_glyph_at + per_glyph_size * count;
        break;
    case PCF_TYPE_GLYPH_NAMES:
        if (field_at(t, count_at, 4, &count) &&
            field_at(t, per_glyph_at + per_glyph_size * count, 4, &strings))
            needed = per_glyph_at + per_glyph_size * count + 4 + strings;
        break;
    case PCF_TYPE_INK_METRICS:
        if (pcf_place_metrics(t, &ink, &unused))
            needed = pcf_metrics_end(ink);
        break;
    default:
        break;
    }
    return needed < e.size ? needed : e.size;
}

// Every table the directory names that reaches past the end of the file. The
// reader tells it of the first table of each kind it reads; these are the rest.
void check_table_ends(const PcfTables &tables, size_t file_size, FileFindings *findings) {
    uint32_t read_entries[std::size(pcf_used_types)];
    for (size_t k = 0; k < std::size(pcf_used_types); ++k) {
        PcfTable first;
        read_entries[k] =
            pcf_find_table(tables, pcf_used_types[k], &first) ? first.entry : UINT32_MAX;
    }
    for (uint32_t i = 0; i < tables.entries; ++i) {
        PcfTable e = pcf_directory_entry(tables, i);
        bool told_by_reader = std::find(std::begin(read_entries), std::end(read_entries), i) !=
                              std::end(read_entries);
        uint64_t needed = layout_size(e);
        if (told_by_reader || static_cast<uint64_t>(e.offset) + needed <= file_size)
            continue;
        if (e.offset >= file_size)
            add_finding(findings, RULE_TABLE_PAST_END, 0,
                        "%s table (directory entry %u) at offset 0x%x lies past the end of the "
                        "file (%zu bytes): none of its %llu bytes is there",
                        pcf_table_name(e.type), i, e.offset, file_size,
                        static_cast<unsigned long long>(needed));
        else
            add_finding(findings, RULE_TABLE_PAST_END, 0,
                        "%s table (directory entry %u) at offset 0x%x is cut short by the end of "
                        "the file: %llu of %llu bytes",
                        pcf_table_name(e.type), i, e.offset,
                        static_cast<unsigned long long>(file_size - e.offset),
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

void metric_values(const CharMetrics &m, int32_t values[metric_fields]) {
    const int16_t fields[metric_fields] = {m.left_bearing, m.right_bearing, m.width, m.ascent,
                                           m.descent};
    std::copy(std::begin(fields), std::end(fields), values);
}

// A metrics table of a layout kind the reader takes, with its entries in the
// file.
bool metrics_held(const PcfTableView &t, PcfMetricsTable *metrics) {
    PcfStop unused;
    return pcf_kind_taken(t, pcf_metrics_rules) && pcf_locate_metrics(t, metrics, &unused);
}

// A glyph's rows: height rows of stride bytes, from offset on in the bitmap
// data.
struct GlyphRows {
    int64_t height;
    int32_t stride;
    uint32_t offset;
};

inline GlyphRows glyph_rows(const CharMetrics &m, PcfBitmapsTable *bitmaps, uint32_t glyph) {
    GlyphRows rows = {int64_t(m.ascent) + m.descent, bitmap_stride(m.left_bearing, m.right_bearing),
                      pcf_glyph_offset(bitmaps, glyph)};
    if (rows.height <= 0 || rows.stride <= 0)
        rows.height = rows.stride = 0;
    return rows;
}

// The bitmaps table beside the metrics table it serves, the bitmap data that
// the glyphs take laid one after another with rows padded to each of the four
// pads, and whether the glyph offsets are those of that layout for the pad
// the format names. Worked out in the walk over the metrics that gives their
// bounds; the four sums are written out, as this runs over every glyph of
// every font.
struct PadLayouts {
    bool held; // both tables hold their parts
    PcfMetricsTable metrics;
    PcfBitmapsTable bitmaps;
    uint64_t size[PCF_GLYPH_PADS];
    bool offsets_fit;
};

inline void add_glyph_rows(PadLayouts *pads, const CharMetrics &m, uint32_t glyph) {
    GlyphRows rows = glyph_rows(m, &pads->bitmaps, glyph);
    uint64_t *size = pads->size;
    pads->offsets_fit = pads->offsets_fit && rows.offset == size[pads->bitmaps.pad_index];
    uint64_t height = uint64_t(rows.height);
    size[0] += height * pcf_padded_row_bytes(rows.stride, 1);
    size[1] += height * pcf_padded_row_bytes(rows.stride, 2);
    size[2] += height * pcf_padded_row_bytes(rows.stride, 4);
    size[3] += height * pcf_padded_row_bytes(rows.stride, 8);
}

// Lays out the bitmaps table beside the metrics table; pads->held is false
// when it does not hold its parts for the metrics' glyphs.
void begin_pad_layouts(const PcfTables &tables, const PcfMetricsTable &metrics, PadLayouts *pads) {
    PcfStop unused;
    *pads = PadLayouts{};
    pads->metrics = metrics;
    pads->offsets_fit = true;
    pads->held = pcf_locate_bitmaps(tables, metrics.count, &pads->bitmaps, &unused);
}

// The bounds over the glyphs of a metrics table, passing over glyphs whose
// metrics are all 0, as the accelerators are made; false when the table does
// not hold its entries. With pads, the same walk lays out the bitmaps table.
bool table_bounds(const PcfTables &tables, const PcfTableView &t, bool skip_empty, Bounds *bounds,
                  uint32_t *count, PadLayouts *pads) {
    *bounds = Bounds{};
    PcfMetricsTable metrics;
    if (!metrics_held(t, &metrics))
        return false;
    if (pads != nullptr) {
        begin_pad_layouts(tables, metrics, pads);
        if (!pads->held)
            pads = nullptr;
    }
    *count = metrics.count;
    // Every glyph of a large font passes here: the fields are compared
    // without branches, from bounds that any value narrows.
    Bounds b;
    std::fill(std::begin(b.min), std::end(b.min), INT32_MAX);
    std::fill(std::begin(b.max), std::end(b.max), INT32_MIN);
    b.any = false;
    const unsigned char *entries = pcf_entries_in_file(metrics, *count);
    for (uint32_t g = 0; g < *count; ++g) {
        CharMetrics m;
        if (entries == nullptr)
            m = pcf_glyph_metrics(&metrics, g);
        else if (metrics.compressed)
            pcf_unpack_entry(entries + PCF_COMPRESSED_METRICS_SIZE * g, &m);
        else
            pcf_copy_entry(entries + PCF_METRICS_SIZE * g, metrics.table.format, &m);
        if (pads != nullptr)
            add_glyph_rows(pads, m, g);
        int32_t v[metric_fields];
        metric_values(m, v);
        int32_t set = 0;
#pragma GCC unroll 5
        for (int k = 0; k < metric_fields; ++k)
            set |= v[k];
        if (set == 0 && skip_empty)
            continue;
#pragma GCC unroll 5
        for (int k = 0; k < metric_fields; ++k) {
            b.min[k] = std::min(b.min[k], v[k]);
            b.max[k] = std::max(b.max[k], v[k]);
        }
        b.any = true;
    }
    if (b.any)
        *bounds = b;
    return true;
}

// The fields of a set of bounds that differ from the glyphs', as "ascent 5
// (the glyphs: 0), ...".
bool differing_fields(PcfTableView t, uint64_t at, const int32_t glyphs[metric_fields], char *out,
                      size_t size) {
    size_t used = 0;
    out[0] = '\0';
    // Only the five metrics are compared; the attributes may lie past the file.
    if (!pcf_table_holds(&t, at, 2 * metric_fields))
        return false;
    CharMetrics m;
    pcf_copy_metrics(&t, at, &m);
    int32_t stored[metric_fields];
    metric_values(m, stored);
    for (int k = 0; k < metric_fields; ++k) {
        if (stored[k] != glyphs[k] && used < size)
            used += static_cast<size_t>(
                std::snprintf(out + used, size - used, "%s%s %d (the glyphs: %d)",
                              used == 0 ? "" : ", ", field_names[k], stored[k], glyphs[k]));
    }
    return used != 0;
}

void check_bound_set(const PcfTableView &t, uint32_t type, uint64_t at, const char *which,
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

const TableBounds &bounds_of(const PcfTables &tables, uint32_t type, bool skip_empty,
                             TableBounds *cache, PadLayouts *pads = nullptr) {
    if (!cache->known) {
        PcfTableView table;
        cache->known = true;
        cache->held = find_stored(tables, type, &table) &&
                      table_bounds(tables, table, skip_empty, &cache->bounds, &cache->count, pads);
    }
    return *cache;
}

// The glyphs' bounds, and those of their ink.
struct GlyphBounds {
    TableBounds metrics, ink;
};

void check_accelerators(const PcfTables &tables, uint32_t type, GlyphBounds *cache,
                        FileFindings *findings) {
    PcfTableView accel;
    if (!find_stored(tables, type, &accel))
        return;
    const TableBounds &metrics = bounds_of(tables, PCF_TYPE_METRICS, true, &cache->metrics);
    if (!metrics.held || !metrics.bounds.any)
        return;
    const Bounds &glyphs = metrics.bounds;
    check_bound_set(accel, type, accel_bounds(MIN_BOUNDS), "minbounds", glyphs.min, findings);
    check_bound_set(accel, type, accel_bounds(MAX_BOUNDS), "maxbounds", glyphs.max, findings);
    uint32_t constant_width = 0;
    bool widths_equal = glyphs.min[2] == glyphs.max[2];
    if (field_at(accel, accel_constant_width_at, 1, &constant_width) &&
        (constant_width != 0) != widths_equal)
        add_finding(findings, RULE_ACCELERATOR_BOUNDS, 0,
                    "%s table: %s, but the glyphs' widths run from %d to %d", pcf_table_name(type),
                    constant_width != 0 ? "every glyph is said to be as wide as the others"
                                        : "the glyphs are said to differ in width",
                    glyphs.min[2], glyphs.max[2]);
    if ((accel.format & ACCEL_WITH_INK_BOUNDS) == 0)
        return;
    const TableBounds &ink = bounds_of(tables, PCF_TYPE_INK_METRICS, false, &cache->ink);
    if (ink.held && ink.bounds.any && ink.count == metrics.count) {
        check_bound_set(accel, type, accel_bounds(INK_MIN_BOUNDS), "ink minbounds", ink.bounds.min,
                        findings);
        check_bound_set(accel, type, accel_bounds(INK_MAX_BOUNDS), "ink maxbounds", ink.bounds.max,
                        findings);
    }
}

// The tables that hold one entry per glyph against the metrics table's count.
void check_glyph_counts(const PcfTables &tables, FileFindings *findings) {
    PcfTableView metrics_view, table;
    PcfMetricsTable metrics;
    if (!find_stored(tables, PCF_TYPE_METRICS, &metrics_view) ||
        !metrics_held(metrics_view, &metrics))
        return;
    const struct {
        uint32_t type;
        const char *entries;
    } counted[] = {{PCF_TYPE_GLYPH_NAMES, "names"},
                   {PCF_TYPE_SWIDTHS, "widths"},
                   {PCF_TYPE_INK_METRICS, "ink metrics"}};
    for (const auto &t : counted) {
        if (!find_stored(tables, t.type, &table))
            continue;
        // The ink metrics count their glyphs as the metrics table does.
        uint32_t held = 0;
        bool read = false;
        if (t.type == PCF_TYPE_INK_METRICS) {
            PcfMetricsTable ink;
            PcfStop unused;
            read = pcf_place_metrics(table, &ink, &unused);
            held = ink.count;
        } else {
            read = field_at(table, count_at, 4, &held);
        }
        if (read && held != metrics.count)
            add_finding(findings, RULE_TABLE_GLYPH_COUNT, 0,
                        "%s table holds %u %s, the metrics table %u glyphs", pcf_table_name(t.type),
                        held, t.entries, metrics.count);
    }
}

// What other PCF readers make of a bitmap table that does not fit the glyph
// pad its format names: they lay the rows out by that pad.
const char *const misread_pad =
    "other PCF readers draw the glyphs cut and shifted, or refuse the file";

// Whether the glyph offsets are those of consecutive glyphs with rows padded
// to pad.
bool offsets_laid_for(PadLayouts *pads, uint32_t pad) {
    uint64_t size = 0;
    for (uint32_t g = 0; g < pads->metrics.count; ++g) {
        GlyphRows rows = glyph_rows(pcf_glyph_metrics(&pads->metrics, g), &pads->bitmaps, g);
        if (rows.offset != size)
            return false;
        size += uint64_t(rows.height) * pcf_padded_row_bytes(rows.stride, pad);
    }
    return true;
}

// Whether, for the rows padded to the pad the format names, the data reads as
// rows padded to a wider pad cut at the narrower layout's size: a writer that
// padded the rows wider than it said. Every byte that the wider pad would add
// is zero then, while the font has ink elsewhere. *wider becomes the widest
// pad that fits so, *pad_bytes the bytes it adds.
bool data_padded_wider(PadLayouts *pads, uint32_t *wider, uint64_t *pad_bytes) {
    PcfBitmapsTable *bitmaps = &pads->bitmaps;
    const unsigned char *data =
        pcf_table_in_file(bitmaps->table, bitmaps->data_at, bitmaps->data_size);
    uint32_t in_use = bitmaps->pad_index;
    if (data == nullptr || in_use + 1 >= PCF_GLYPH_PADS)
        return false;
    uint64_t added[PCF_GLYPH_PADS] = {};
    bool inked[PCF_GLYPH_PADS] = {};
    bool any_ink = false;
    uint64_t data_bytes = 0;
    for (uint32_t g = 0; g < pads->metrics.count; ++g) {
        GlyphRows rows = glyph_rows(pcf_glyph_metrics(&pads->metrics, g), bitmaps, g);
        uint64_t length = uint64_t(rows.height) * pcf_padded_row_bytes(rows.stride, 1u << in_use);
        if (length == 0 || rows.offset > bitmaps->data_size ||
            length > bitmaps->data_size - rows.offset)
            continue;
        const unsigned char *glyph = data + rows.offset;
        data_bytes += length;
        for (uint64_t j = 0; j < length && !any_ink; ++j)
            any_ink = glyph[j] != 0;
        bool open = false;
        for (uint32_t p = in_use + 1; p < PCF_GLYPH_PADS; ++p) {
            uint64_t row = pcf_padded_row_bytes(rows.stride, 1u << p);
            if (inked[p] || row == pcf_padded_row_bytes(rows.stride, 1u << in_use))
                continue;
            // The bytes of each wider row behind its stride.
            for (uint64_t start = 0; start < length && !inked[p]; start += row) {
                uint64_t end = std::min(start + row, length);
                for (uint64_t j = start + uint64_t(rows.stride); j < end && !inked[p]; ++j)
                    inked[p] = glyph[j] != 0;
                if (start + uint64_t(rows.stride) < end)
                    added[p] += end - start - uint64_t(rows.stride);
            }
        }
        for (uint32_t p = in_use + 1; p < PCF_GLYPH_PADS; ++p)
            open = open || !inked[p];
        if (!open && any_ink)
            return false; // every wider pad has ink where it would add bytes
    }
    // Enough bytes to tell: a quarter of the data, and more than a row or two.
    for (uint32_t p = PCF_GLYPH_PADS - 1; p > in_use; --p) {
        if (any_ink && !inked[p] && added[p] >= 8 && added[p] * 4 >= data_bytes) {
            *wider = 1u << p;
            *pad_bytes = added[p];
            return true;
        }
    }
    return false;
}

// The bitmaps table against the glyph pad its format names: the glyph
// offsets, the size of the data for each pad against what the glyphs take,
// and data whose rows are padded wider than the format says. One finding, the
// first that holds.
void check_bitmap_pad(PadLayouts *pads, FileFindings *findings) {
    const PcfBitmapsTable &bitmaps = pads->bitmaps;
    uint32_t in_use = bitmaps.pad_index;
    if (!pads->offsets_fit) {
        // Offsets that fit no pad may share bitmaps or order them otherwise.
        for (uint32_t p = 0; p < PCF_GLYPH_PADS; ++p)
            if (p != in_use && offsets_laid_for(pads, 1u << p)) {
                add_finding(findings, RULE_BITMAP_PAD, 0,
                            "bitmaps table: the glyph offsets are those of rows padded to %u "
                            "bytes, but the format names glyph pad %u: %s",
                            1u << p, bitmaps.glyph_pad, misread_pad);
                return;
            }
        return;
    }
    // The size for the pad in use first. A larger size only leaves bytes that
    // no glyph uses; a smaller one cuts the glyphs at its end, for a reader
    // that lays the rows out with that pad.
    for (uint32_t k = 0; k < PCF_GLYPH_PADS; ++k) {
        uint32_t p = (in_use + k) % PCF_GLYPH_PADS;
        if (bitmaps.sizes[p] < pads->size[p]) {
            add_finding(findings, RULE_BITMAP_PAD, 0,
                        "bitmaps table: the data size given for glyph pad %u is %u bytes, but the "
                        "glyphs padded to %u take %llu%s: %s",
                        1u << p, bitmaps.sizes[p], 1u << p,
                        static_cast<unsigned long long>(pads->size[p]),
                        p == in_use ? " (the pad the format names)" : "", misread_pad);
            return;
        }
    }
    uint32_t wider = 0;
    uint64_t pad_bytes = 0;
    if (data_padded_wider(pads, &wider, &pad_bytes))
        add_finding(findings, RULE_BITMAP_PAD, 0,
                    "bitmaps table: the rows read as padded to %u bytes, but the format names "
                    "glyph pad %u (all %llu bytes the wider pad adds are zero): binprobe and "
                    "other PCF readers draw the glyphs cut and shifted, and some refuse the file",
                    wider, bitmaps.glyph_pad, static_cast<unsigned long long>(pad_bytes));
}

// The glyph of a 16-bit code, or null.
const Glyph *code_glyph(Font *font, int32_t code) {
    if (code < 0 || code > 0xFFFF)
        return nullptr;
    return glyph_get(font, code >> 8, code & 0xFF);
}

// What a binary font's properties and glyphs say of each other: the XLFD
// name's fields, DEFAULT_CHAR and SPACING, as for a text font.
void check_font(Font *font, FileFindings *findings) {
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
    const FontProperty *name = props_find(font, "FONT");
    if (name != nullptr && name->string_value != nullptr)
        lint_xlfd(name->string_value, std::strlen(name->string_value), 0, xlfd, findings);
    const FontProperty *default_char = props_find(font, "DEFAULT_CHAR");
    if (default_char != nullptr && default_char->string_value == nullptr &&
        default_char->int_value != 0 && code_glyph(font, default_char->int_value) == nullptr)
        add_finding(findings, RULE_DEFAULT_CHAR, 0, "DEFAULT_CHAR %d names no glyph of the font",
                    default_char->int_value);
    const FontProperty *spacing = props_find(font, "SPACING");
    const char *kind = spacing != nullptr ? spacing->string_value : nullptr;
    if (kind == nullptr || std::strlen(kind) != 1 || std::strchr("MmCc", kind[0]) == nullptr)
        return;
    // In a cell font a glyph may fill a whole number of cells (a dual-width
    // font): the cell is the narrowest width, which every other one fills.
    bool cell_font = kind[0] == 'C' || kind[0] == 'c';
    const Glyph *first = nullptr;
    int32_t first_code = 0;
    for (int32_t code = 0; code <= 0xFFFF; ++code) {
        const Glyph *glyph = code_glyph(font, code);
        if (glyph == nullptr)
            continue;
        int32_t width = glyph->metrics.width, cell = first != nullptr ? first->metrics.width : 0;
        if (first == nullptr || width == cell) {
            if (first == nullptr) {
                first = glyph;
                first_code = code;
            }
        } else if (cell_font && cell > 0 && width > 0 && width % cell == 0) {
            // Two cells wide, or more.
        } else if (cell_font && cell > 0 && width > 0 && cell % width == 0) {
            first = glyph; // a narrower cell, which every glyph so far fills
            first_code = code;
        } else {
            if (cell_font)
                add_finding(findings, RULE_SPACING_WIDTH, 0,
                            "SPACING \"%s\", but the glyph of code 0x%04x is %d wide, not a whole "
                            "number of cells of %d (that of 0x%04x)",
                            kind, static_cast<unsigned>(code), width, cell,
                            static_cast<unsigned>(first_code));
            else
                add_finding(findings, RULE_SPACING_WIDTH, 0,
                            "SPACING \"%s\", but the glyph of code 0x%04x is %d wide, that of "
                            "0x%04x %d",
                            kind, static_cast<unsigned>(code), width,
                            static_cast<unsigned>(first_code), cell);
            return;
        }
    }
}

} // namespace

void lint_pcf(const unsigned char *data, size_t size, const Font *font, FileFindings *findings) {
    PcfTables tables;
    PcfReadResult unused;
    if (!pcf_has_magic(data, size) || !pcf_load_tables(data, size, &tables, &unused))
        return;
    check_table_ends(tables, size, findings);
    GlyphBounds bounds{};
    PadLayouts pads{};
    // The glyph tables are sound only when the reader took the font; the walk
    // over the metrics for their bounds then lays out the bitmaps as well.
    if (font != nullptr)
        bounds_of(tables, PCF_TYPE_METRICS, true, &bounds.metrics, &pads);
    check_accelerators(tables, PCF_TYPE_ACCELERATORS, &bounds, findings);
    check_accelerators(tables, PCF_TYPE_BDF_ACCELERATORS, &bounds, findings);
    check_glyph_counts(tables, findings);
    if (pads.held)
        check_bitmap_pad(&pads, findings);
    // The model's lookups take the Font as a writer would; they change nothing.
    if (font != nullptr)
        check_font(const_cast<Font *>(font), findings);
}
