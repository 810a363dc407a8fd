/*
 * Lays out and draws a sheet of glyphs, or a comparison of two fonts, as pages of palette indices.
 * sheet_plan comes first: it measures the cell, then has build_plan cut the pages into horizontal
 * strips, retrying with a smaller scale or cell until the limits hold. sheet_draw_page walks a
 * page's strips, paints them through one reused band of rows and hands the rows on from top to
 * bottom; sheet_write_page sends them to a PNG stream. Drawing relies on the plan's numbers, so it
 * needs the source and options the plan was made with. sheet_plan_free releases the plan's arrays.
 */
#include "fontsheet/sheet.h"

#include <climits>
#include <cstring>
#include <initializer_list>

#include "fontmodel/memory.h"
#include "fontmodel/resource_limits.h"
#include "fontsheet/band.h"
#include "fontsheet/label_font.h"
#include "fontsheet/png_stream.h"
#include "fontsheet/text_line.h"

namespace {

// Pixels hold indices into this table, so its order must match the COLOUR_ constants. The two
// colours of a comparison come last because a plain sheet declares just the first four entries
// (see sheet_colours).
const PaletteEntry palette[SHEET_COLOURS] = {
    {0xff, 0xff, 0xff}, // background
    {0x00, 0x00, 0x00}, // ink
    {0xb8, 0xb8, 0xb8}, // frame
    {0x9c, 0xd2, 0xf2}, // guide
    {0xe6, 0x9f, 0x00}, // only in OLD: orange
    {0x00, 0x72, 0xb2}, // only in NEW: blue
};

// The smallest cell limit tried before a sheet is given up.
const int32_t least_cell_limit = 8;

int32_t max32(int32_t a, int32_t b) {
    return a > b ? a : b;
}
int32_t min32(int32_t a, int32_t b) {
    return a < b ? a : b;
}

bool is_diff(const SheetSource &source) {
    return source.old_font != nullptr;
}

// The font is indexed by high and low byte: code 0x2603 is looked up as 0x26, 0x03. A null font or
// a code outside 0 to 0xffff gives null, so callers need no check of their own.
Glyph *glyph_of(Font *font, int32_t code) {
    return font != nullptr && code >= 0 && code <= 0xffff ? glyph_get(font, code >> 8, code & 0xff)
                                                          : nullptr;
}

// The cell every glyph shown needs, before the bounds cut it.
CellGeometry needed_cell(const SheetSource &source, const SheetOptions &options) {
    CellGeometry cell = cell_empty();
    // A comparison measures both fonts' glyphs, since the OLD, NEW and overlay cells share one
    // geometry. A code that one font lacks adds nothing for that font.
    if (is_diff(source)) {
        for (int32_t i = 0; i < source.diff_count; ++i) {
            for (Font *font : {source.old_font, source.font}) {
                Glyph *glyph = glyph_of(font, source.diffs[i].code);
                if (glyph != nullptr)
                    cell_add_glyph(&cell, glyph->metrics);
            }
        }
    } else if (!options.text_only) {
        for (int32_t code = options.first; code <= options.last; ++code) {
            Glyph *glyph = glyph_of(source.font, code);
            if (glyph != nullptr)
                cell_add_glyph(&cell, glyph->metrics);
        }
    }
    // The text line shares the grid's cell geometry, so its glyphs count too, even those outside
    // the first to last range.
    if (options.text != nullptr) {
        const char *text = options.text;
        for (int32_t code; (code = utf8_next(&text)) != 0;) {
            TextGlyph set = text_glyph(source.font, code);
            if (set.glyph != nullptr)
                cell_add_glyph(&cell, set.glyph->metrics);
        }
    }
    return cell;
}

// Takes PIXEL_SIZE when it is a number, otherwise the sum of FONT_ASCENT and FONT_DESCENT when
// both are numbers, otherwise the sum from the font's maximum bounds. A property with a string
// value is passed over, as its int_value is not what it holds.
int32_t pixel_size(Font *font) {
    FontProperty *size = props_find(font, "PIXEL_SIZE");
    if (size != nullptr && size->string_value == nullptr)
        return size->int_value;
    FontProperty *ascent = props_find(font, "FONT_ASCENT");
    FontProperty *descent = props_find(font, "FONT_DESCENT");
    if (ascent != nullptr && descent != nullptr && ascent->string_value == nullptr &&
        descent->string_value == nullptr)
        return ascent->int_value + descent->int_value;
    return font->max_bounds.ascent + font->max_bounds.descent;
}

// The title's lines. A sheet: 0 the font's name, 1 the file, 2 what the sheet
// shows. What changed: 0 the two files, 1 the count, 2 the colours' legend
// (drawn by draw_title).
void title_line(const SheetSource &source, const SheetPlan &plan, int line, int32_t page, char *out,
                size_t size) {
    // Stays empty on a sheet of one page, so the formats below can append it without a test. Pages
    // count from 0 in the code and from 1 in the title.
    char pages[48] = "";
    if (plan.page_count > 1)
        std::snprintf(pages, sizeof pages, ", page %d of %d", page + 1, plan.page_count);
    if (is_diff(source)) {
        if (line == 0)
            std::snprintf(out, size, "OLD %s, NEW %s", source.old_name, source.name);
        else
            std::snprintf(out, size, "%d %s differ, scale %d%s", source.diff_count,
                          source.diff_count == 1 ? "code" : "codes", plan.scale, pages);
        return;
    }
    if (line == 0)
        std::snprintf(out, size, "%s", source.font->name != nullptr ? source.font->name : "(null)");
    else if (line == 1)
        std::snprintf(out, size, "%s", source.name);
    else if (plan.glyphs_shown == 0)
        std::snprintf(out, size, "no glyph, scale %d", plan.scale);
    else
        std::snprintf(out, size, "%d %s, %d px, U+%04X-U+%04X, scale %d%s", plan.glyphs_shown,
                      plan.glyphs_shown == 1 ? "glyph" : "glyphs", pixel_size(source.font),
                      static_cast<unsigned>(plan.first_code), static_cast<unsigned>(plan.last_code),
                      plan.scale, pages);
}

const char *const legend[3] = {"orange: only in OLD", "blue: only in NEW", "black: in both"};
// Parallel to legend: draw_title uses the same index for the words and their colour.
const uint8_t legend_colours[3] = {COLOUR_OLD_ONLY, COLOUR_NEW_ONLY, COLOUR_INK};

const int title_lines = 3;

// The labels of a grid column and of a row, in hexadecimal.
void column_label(const SheetSource &source, int32_t columns, int32_t column, char *out,
                  size_t size) {
    if (is_diff(source)) {
        static const char *const names[3] = {"OLD", "NEW", "both"};
        std::snprintf(out, size, "%s", names[column]);
        return;
    }
    // More than 16 columns need two digits for the low part of a code: column 10 reads "A" with 16
    // columns and "0A" with 32.
    std::snprintf(out, size, "%0*X", columns > 16 ? 2 : 1, static_cast<unsigned>(column));
}

void row_label(int32_t code, char *out, size_t size) {
    std::snprintf(out, size, "%04X", static_cast<unsigned>(code));
}

void diff_label(const GlyphDiff &diff, int line, char *out, size_t size) {
    if (line == 0)
        std::snprintf(out, size, "U+%04X", static_cast<unsigned>(diff.code));
    else
        diff_words(diff.flags, out, size);
}

// What became of a layout attempt. FIT_TOO_LARGE makes sheet_plan try again with smaller settings,
// while FIT_NO_MEMORY ends the attempts.
enum Fit { FIT_OK, FIT_TOO_LARGE, FIT_NO_MEMORY };

// The strips in the making.
struct StripList {
    // The arrays being filled belong to this plan; the list keeps only their capacities, so
    // clear_plan can free them however far the layout got.
    SheetPlan *plan;
    int32_t capacity;
    int32_t page_capacity;
    // Height of the current page so far, which is also the y of the next strip on it.
    int32_t page_height;
    // Set when an array could not grow, and never reset within an attempt. Callers may add several
    // strips and test it once afterwards.
    bool failed;
};

// Appends a strip at the bottom of the current page. A page must have been begun, because the
// strip is filed under page_count - 1. The array starts at 256 entries and doubles when full; if
// it cannot grow, the strip is dropped and failed is set.
void add_strip(StripList *list, StripKind kind, int32_t item, int32_t height) {
    SheetPlan *plan = list->plan;
    if (plan->strip_count == list->capacity) {
        int32_t capacity = list->capacity == 0 ? 256 : list->capacity * 2;
        void *grown = mem_realloc(plan->strips, static_cast<size_t>(capacity) * sizeof(Strip));
        if (grown == nullptr) {
            list->failed = true;
            return;
        }
        plan->strips = static_cast<Strip *>(grown);
        list->capacity = capacity;
    }
    plan->strips[plan->strip_count++] = {kind, item, plan->page_count - 1, list->page_height,
                                         height};
    list->page_height += height;
}

// Starts a page's strips; page_first keeps room for one entry more, the end of
// the last page.
void begin_page(StripList *list) {
    SheetPlan *plan = list->plan;
    // Grows one entry early. With room for 16, the sixteenth page already triggers it, so at most
    // 15 starts are stored and build_plan can write the closing entry without allocating.
    if (plan->page_count + 1 >= list->page_capacity) {
        int32_t capacity = list->page_capacity == 0 ? 16 : list->page_capacity * 2;
        void *grown =
            mem_realloc(plan->page_first, static_cast<size_t>(capacity) * sizeof(int32_t));
        if (grown == nullptr) {
            list->failed = true;
            return;
        }
        plan->page_first = static_cast<int32_t *>(grown);
        list->page_capacity = capacity;
    }
    // A page is stored as the index of its first strip; it ends where the next page starts.
    plan->page_first[plan->page_count++] = plan->strip_count;
    list->page_height = 0;
}

struct Heights {
    int32_t title, text, header, row, gap, end, diff;
};

// Heights in pixels, built from the plan's scales, margin and cell. They must agree with what the
// draw functions paint: row, gap, end and diff begin with 1 for the frame line at their top, and a
// diff row is at least two label lines high for its code and its words.
Heights strip_heights(const SheetOptions &options, const SheetPlan &plan) {
    Heights h;
    int ls = plan.label_scale;
    h.title = plan.margin + title_lines * plan.line_height + 2 * ls;
    h.text = options.text != nullptr ? cell_rows(plan.cell) * plan.scale + plan.margin : 0;
    h.header = plan.line_height;
    h.row = 1 + plan.cell_height;
    h.gap = 1 + 6 * ls;
    h.end = 1 + plan.margin;
    h.diff = 1 + max32(plan.cell_height, 2 * plan.line_height);
    return h;
}

// Starts a page: the title, the text on the first, the column labels.
void open_page(StripList *list, const SheetOptions &options, const Heights &h) {
    begin_page(list);
    add_strip(list, STRIP_TITLE, 0, h.title);
    if (options.text != nullptr && list->plan->page_count == 1)
        add_strip(list, STRIP_TEXT, 0, h.text);
    add_strip(list, STRIP_HEADER, 0, h.header);
}

// Adds a strip of the grid, on a new page when the page would pass the side
// limit with it and its last frame line.
Fit add_content(StripList *list, const SheetOptions &options, const Heights &h, StripKind kind,
                int32_t item, int32_t height) {
    SheetPlan *plan = list->plan;
    int32_t last = plan->strips[plan->strip_count - 1].kind;
    // Every page opens with its header strip last, so any other kind at the end means that the
    // grid has begun here. Without this test, a strip too tall for an empty page would keep asking
    // for new pages.
    bool page_has_content = last != STRIP_HEADER;
    // h.end is reserved with each strip, so the closing frame line and margin still fit whichever
    // strip turns out to be the page's last. The sum is 64-bit so that it cannot wrap before the
    // comparison.
    if (int64_t(list->page_height) + height + h.end > sheet_side_limit && page_has_content) {
        add_strip(list, STRIP_END, 0, h.end);
        open_page(list, options, h);
    }
    // Still too tall on a page without content: no paging can help, only a smaller scale or cell.
    if (int64_t(list->page_height) + height + h.end > sheet_side_limit)
        return FIT_TOO_LARGE;
    // Recorded before the strip is added, while strip_count is the index it will get, and after
    // the possible page change, which adds strips of its own. Gaps are left out because their item
    // is a dummy 0, which would overwrite row 0.
    if (kind != STRIP_GAP && plan->item_strip != nullptr && item < plan->item_count)
        plan->item_strip[item] = plan->strip_count;
    add_strip(list, kind, item, height);
    return list->failed ? FIT_NO_MEMORY : FIT_OK;
}

Fit add_grid(StripList *list, const SheetSource &source, const SheetOptions &options,
             const Heights &h) {
    SheetPlan *plan = list->plan;
    if (is_diff(source)) {
        for (int32_t i = 0; i < source.diff_count; ++i) {
            Fit fit = add_content(list, options, h, STRIP_DIFF, i, h.diff);
            if (fit != FIT_OK)
                return fit;
        }
        return FIT_OK;
    }
    int32_t shown_row = -1;
    // Walks the codes in order and adds a row strip at the first glyph found in each row. With 16
    // columns, 0x41 opens row 4 and 0x42 is merely counted; if 0x61 comes next, it opens row 6,
    // and as 6 is not 4 + 1 a gap strip goes in between.
    for (int32_t code = options.first; code <= options.last; ++code) {
        if (glyph_of(source.font, code) == nullptr)
            continue;
        if (plan->glyphs_shown++ == 0)
            plan->first_code = code;
        plan->last_code = code;
        int32_t row = code / plan->columns;
        if (row == shown_row)
            continue;
        // shown_row is -1 until a row has been added, so empty rows before the first glyph leave
        // no gap.
        if (shown_row >= 0 && row != shown_row + 1) {
            Fit fit = add_content(list, options, h, STRIP_GAP, 0, h.gap);
            if (fit != FIT_OK)
                return fit;
        }
        Fit fit = add_content(list, options, h, STRIP_ROW, row, h.row);
        if (fit != FIT_OK)
            return fit;
        shown_row = row;
    }
    return FIT_OK;
}

// Frees the arrays and resets the counts that a layout accumulates, so one plan can go through
// several attempts. The pointers must be null or owned by the plan on entry, which is why
// sheet_plan zeroes it first.
void clear_plan(SheetPlan *plan) {
    mem_free(plan->strips);
    mem_free(plan->page_first);
    mem_free(plan->item_strip);
    plan->strips = nullptr;
    plan->page_first = nullptr;
    plan->item_strip = nullptr;
    plan->strip_count = plan->page_count = plan->item_count = 0;
    plan->glyphs_shown = 0;
    plan->first_code = plan->last_code = 0;
}

// Width of the label column left of the grid. A comparison measures both label lines of every
// entry, but never goes below the width of "U+FFFF"; a plain sheet takes the width of "FFFF" for
// all its rows.
int32_t widest_label(const SheetSource &source, const SheetPlan &plan) {
    char text[160];
    int32_t widest = 0;
    if (!is_diff(source)) {
        row_label(0xffff, text, sizeof text);
        return label_width(text, plan.label_scale);
    }
    for (int32_t i = 0; i < source.diff_count; ++i) {
        for (int line = 0; line < 2; ++line) {
            diff_label(source.diffs[i], line, text, sizeof text);
            widest = max32(widest, label_width(text, plan.label_scale));
        }
    }
    return max32(widest, label_width("U+FFFF", plan.label_scale));
}

// The title's width at its widest, on the last page.
int32_t title_width(const SheetSource &source, const SheetPlan &plan) {
    char text[PATH_MAX + 200];
    int32_t widest = 0;
    // A comparison's third line is the legend, which title_line does not produce; it is measured
    // below with the same three-space step that draw_title uses. The last page is used because its
    // page number has the most digits.
    for (int line = 0; line < (is_diff(source) ? 2 : title_lines); ++line) {
        title_line(source, plan, line, plan.page_count - 1, text, sizeof text);
        widest = max32(widest, label_width(text, plan.label_scale));
    }
    if (is_diff(source)) {
        int32_t legend_width = 0;
        for (const char *words : legend)
            legend_width +=
                label_width(words, plan.label_scale) + label_width("   ", plan.label_scale);
        widest = max32(widest, legend_width);
    }
    return widest + 2 * plan.margin;
}

// Makes one complete layout for a given scale and cell limit. Any result other than FIT_OK may
// leave arrays in the plan; the clear_plan of the next attempt, or sheet_plan_free, releases them.
Fit build_plan(const SheetSource &source, const SheetOptions &options, const CellGeometry &needed,
               int scale, int32_t limit, SheetPlan *plan) {
    clear_plan(plan);
    plan->scale = scale;
    // Labels are drawn at half the glyph scale, rounded down but at least 1: scale 5 gives 2,
    // scale 1 gives 1.
    plan->label_scale = scale / 2 > 1 ? scale / 2 : 1;
    plan->cell_limit = limit;
    plan->cell = cell_clip(needed, limit);
    int ls = plan->label_scale;
    plan->columns = is_diff(source) ? 3 : options.columns;
    plan->margin = 4 * ls;
    plan->line_height = (label_ascent + label_descent + 2) * ls;
    char text[16];
    column_label(source, plan->columns, plan->columns - 1, text, sizeof text);
    int32_t header_width = label_width(is_diff(source) ? "both" : text, ls) + 2 * ls;
    // A cell is never narrower than its column label nor lower than a label line. Narrow glyphs
    // therefore leave spare room in it, and label_baseline counts on the minimum height.
    plan->cell_width = max32(cell_columns(plan->cell) * scale, header_width);
    plan->cell_height = max32(cell_rows(plan->cell) * scale, plan->line_height);
    plan->grid_x = plan->margin + widest_label(source, *plan) + 3 * ls;
    // Each column takes its cell and one frame line to its left, and one more line closes the
    // grid: 16 columns of width 9 span 16 * 10 + 1 = 161 pixels. It is computed in 64 bits because
    // the side limit is tested only afterwards.
    int64_t grid_right = plan->grid_x + int64_t(plan->columns) * (plan->cell_width + 1) + 1;
    int64_t width = grid_right + plan->margin;
    if (!options.text_only && width > sheet_side_limit)
        return FIT_TOO_LARGE;
    int64_t text_width = 0;
    if (options.text != nullptr) {
        int64_t min_x, max_x;
        text_extent(source.font, options.text, &min_x, &max_x);
        // Shifts the pen so that the text's leftmost extent lands on the margin: with min_x -2,
        // scale 3 and margin 4, the pen starts at 10.
        plan->text_origin = plan->margin - min_x * scale;
        // A line wider than the side limit is cut there.
        text_width = (max_x - min_x) * scale + 2 * plan->margin;
    }
    Heights h = strip_heights(options, *plan);
    StripList list = {plan, 0, 0, 0, false};
    Fit fit = FIT_OK;
    // A text-only image is a single strip without title, header or grid. item_strip stays null, so
    // the origin queries return false for it.
    if (options.text_only) {
        begin_page(&list);
        add_strip(&list, STRIP_TEXT, 0, h.text);
        if (h.text > sheet_side_limit)
            fit = FIT_TOO_LARGE;
    } else {
        // Items are the entries of a comparison or the rows of a sheet, the latter counted for all
        // codes up to 0xffff whatever the range: 16 columns give 4096 rows.
        plan->item_count = is_diff(source) ? source.diff_count : 0xffff / plan->columns + 1;
        // One entry more than there are items, so that a comparison without entries still asks for
        // a nonzero size.
        plan->item_strip = static_cast<int32_t *>(
            mem_alloc(static_cast<size_t>(plan->item_count + 1) * sizeof(int32_t)));
        if (plan->item_strip == nullptr)
            return FIT_NO_MEMORY;
        // -1 marks an item without a strip, such as a row in which no glyph was found.
        for (int32_t i = 0; i <= plan->item_count; ++i)
            plan->item_strip[i] = -1;
        open_page(&list, options, h);
        if (!list.failed)
            fit = add_grid(&list, source, options, h);
        if (fit == FIT_OK)
            add_strip(&list, STRIP_END, 0, h.end);
    }
    if (list.failed)
        return FIT_NO_MEMORY;
    if (fit != FIT_OK)
        return fit;
    // The title's width is known once the grid has counted the glyphs.
    if (options.text_only)
        width = text_width;
    else if (text_width > width)
        width = text_width;
    if (!options.text_only) {
        // Must follow add_grid, as the title also names the code range and the page count, both
        // final only now.
        int32_t title = title_width(source, *plan);
        if (title > width)
            width = title;
    }
    // Titles and text may ask for more than the side limit; they are cut there rather than failing
    // the layout, unlike the grid, which was tested above.
    plan->width = static_cast<int32_t>(width < sheet_side_limit ? width : sheet_side_limit);

    // begin_page left room behind the last page for its end.
    plan->page_first[plan->page_count] = plan->strip_count;
    plan->pixels = 0;
    // sheet_page_height reads the entry after the page's own, so the closing entry has to be in
    // place. The limit applies to all pages together.
    for (int32_t page = 0; page < plan->page_count; ++page)
        plan->pixels += uint64_t(sheet_page_height(*plan, page)) * uint64_t(plan->width);
    return plan->pixels <= sheet_pixel_limit ? FIT_OK : FIT_TOO_LARGE;
}

// Drawing, strip by strip. Each draws only the band's rows of its strip.

// The frame lines of a strip of cells: the top one, and those down the whole
// strip, which holds nothing else yet, so they are drawn in the band's first
// row and copied to the others.
void draw_frames(Band *band, const SheetPlan &plan) {
    // One cell and the frame line left of it.
    int32_t pitch = plan.cell_width + 1;
    int32_t right = plan.grid_x + plan.columns * pitch + 1;
    for (int32_t c = 0; c <= plan.columns; ++c) {
        int32_t x = plan.grid_x + c * pitch;
        band_fill(band, {x, band->top, x + 1, band->top + 1}, COLOUR_FRAME);
    }
    // Has to come before the horizontal line is drawn: in the band that holds the strip's row 0,
    // that line would otherwise be copied into every row.
    band_repeat_first_row(band);
    band_fill(band, {plan.grid_x, 0, right, 1}, COLOUR_FRAME);
}

// A mark in the top right corner of a cell whose glyph is drawn clipped.
void draw_clip_mark(Band *band, const SheetPlan &plan, Box area) {
    // Never larger than the cell's area, so the mark stays inside a tiny cell. Each row is one
    // pixel shorter than the one above, which forms a triangle: a size of 6 gives rows of 6, 5, 4,
    // 3, 2 and 1 pixels.
    int32_t size =
        min32(4 * plan.label_scale + 2, min32(area.right - area.x, area.bottom - area.y));
    for (int32_t r = 0; r < size; ++r)
        band_fill(band, {area.right - (size - r), area.y + r, area.right, area.y + r + 1},
                  COLOUR_INK);
}

void draw_advance(Band *band, Box area, int32_t origin_x, const Glyph *glyph, int scale) {
    if (glyph == nullptr)
        return;
    // The pen position after the glyph. It is worked out in 64 bits and narrowed only once it is
    // known to lie inside the cell; an advance that ends outside gets no guide.
    int64_t x = origin_x + int64_t(glyph->metrics.width) * scale;
    if (x >= area.x && x < area.right)
        band_fill_behind(
            band, {static_cast<int32_t>(x), area.y, static_cast<int32_t>(x) + 1, area.bottom},
            COLOUR_GUIDE);
}

// One cell: its glyph, or for an overlay OLD's glyph and NEW's over it, and
// the guides behind.
void draw_cell(Band *band, const SheetPlan &plan, const SheetOptions &options, int32_t x0,
               int32_t y0, const Glyph *glyph, const Glyph *over, bool overlay) {
    // The scaled cell geometry, which can be smaller than cell_width by cell_height when a label
    // set the minimum. Glyphs, guides and the clip mark keep to this area.
    Box area = {x0, y0, x0 + cell_columns(plan.cell) * plan.scale,
                y0 + cell_rows(plan.cell) * plan.scale};
    int32_t origin_x = x0 + plan.cell.left * plan.scale;
    int32_t baseline_y = y0 + plan.cell.above * plan.scale;
    bool clipped = false;
    // In an overlay OLD is drawn orange first and NEW over it: blue where
    // only NEW has ink, black where both have.
    if (glyph != nullptr)
        clipped |= band_glyph(band, *glyph, origin_x, baseline_y, plan.scale, area, INK_PLAIN,
                              overlay ? COLOUR_OLD_ONLY : COLOUR_INK);
    if (over != nullptr)
        clipped |= band_glyph(band, *over, origin_x, baseline_y, plan.scale, area, INK_OVER_OLD,
                              COLOUR_NEW_ONLY);
    // The guides follow the glyphs, since they fill in behind ink already there. A cell without
    // any glyph gets none.
    if (options.guides && (glyph != nullptr || over != nullptr)) {
        band_fill_behind(band, {area.x, baseline_y, area.right, baseline_y + 1}, COLOUR_GUIDE);
        band_fill_behind(band, {origin_x, area.y, origin_x + 1, area.bottom}, COLOUR_GUIDE);
        draw_advance(band, area, origin_x, glyph, plan.scale);
        draw_advance(band, area, origin_x, over, plan.scale);
    }
    // Drawn last, over glyph and guides, and once even if both glyphs of an overlay were cut.
    if (clipped)
        draw_clip_mark(band, plan, area);
}

// Left edge of a cell's inside, just past its frame line: with grid_x 40 and cell width 9, column
// 2 starts at 40 + 20 + 1 = 61.
int32_t cell_x(const SheetPlan &plan, int32_t column) {
    return plan.grid_x + column * (plan.cell_width + 1) + 1;
}

// Puts a row's label on the baseline of its glyphs, moved as far as needed to keep the label
// inside the row. The lower bound cannot pass the upper, as cell_height is at least a label's
// ascent and descent plus two label pixels. The 1 skips the frame line.
int32_t label_baseline(const SheetPlan &plan) {
    int32_t baseline = plan.cell.above * plan.scale;
    int32_t least = label_ascent * plan.label_scale;
    int32_t most = plan.cell_height - label_descent * plan.label_scale;
    return 1 + min32(max32(baseline, least), most);
}

void draw_row(Band *band, const SheetSource &source, const SheetPlan &plan,
              const SheetOptions &options, const Strip &strip) {
    draw_frames(band, plan);
    int32_t first = strip.item * plan.columns;
    char text[16];
    row_label(first, text, sizeof text);
    // Right-aligned, ending two label pixels before the grid; grid_x was chosen to leave room for
    // the widest label.
    int32_t x = plan.grid_x - 2 * plan.label_scale - label_width(text, plan.label_scale);
    band_label(band, text, x, label_baseline(plan), plan.label_scale, plan.grid_x, COLOUR_INK);
    for (int32_t c = 0; c < plan.columns; ++c) {
        int32_t code = first + c;
        // A row can begin before the first code or run past the last: with 16 columns and first
        // 0x41, it starts at 0x40. Those cells stay blank, as their glyphs were not asked for and
        // were not measured for the cell.
        if (code < options.first || code > options.last)
            continue;
        const Glyph *glyph = glyph_of(source.font, code);
        if (glyph != nullptr)
            draw_cell(band, plan, options, cell_x(plan, c), 1, glyph, nullptr, false);
    }
}

// One entry of a comparison: the code and the words for its differences in the label column, then
// OLD, NEW and the overlay. A glyph missing from one font is null and leaves its own cell empty.
void draw_diff(Band *band, const SheetSource &source, const SheetPlan &plan,
               const SheetOptions &options, const Strip &strip) {
    draw_frames(band, plan);
    const GlyphDiff &diff = source.diffs[strip.item];
    char text[160];
    for (int line = 0; line < 2; ++line) {
        diff_label(diff, line, text, sizeof text);
        int32_t baseline =
            1 + (line + 1) * plan.line_height - (label_descent + 1) * plan.label_scale;
        band_label(band, text, plan.margin, baseline, plan.label_scale, plan.grid_x, COLOUR_INK);
    }
    const Glyph *old_glyph = glyph_of(source.old_font, diff.code);
    const Glyph *new_glyph = glyph_of(source.font, diff.code);
    draw_cell(band, plan, options, cell_x(plan, 0), 1, old_glyph, nullptr, false);
    draw_cell(band, plan, options, cell_x(plan, 1), 1, new_glyph, nullptr, false);
    draw_cell(band, plan, options, cell_x(plan, 2), 1, old_glyph, new_glyph, true);
}

void draw_header(Band *band, const SheetSource &source, const SheetPlan &plan, const Strip &strip) {
    char text[16];
    int32_t baseline = strip.height - (label_descent + 1) * plan.label_scale;
    for (int32_t c = 0; c < plan.columns; ++c) {
        column_label(source, plan.columns, c, text, sizeof text);
        // Centred; build_plan made the cell at least as wide as the label.
        int32_t x = cell_x(plan, c) + (plan.cell_width - label_width(text, plan.label_scale)) / 2;
        band_label(band, text, x, baseline, plan.label_scale, plan.width, COLOUR_INK);
    }
}

void draw_title(Band *band, const SheetSource &source, const SheetPlan &plan, int32_t page) {
    char text[PATH_MAX + 200];
    int32_t right = plan.width - plan.margin;
    for (int line = 0; line < title_lines; ++line) {
        int32_t baseline = plan.margin + line * plan.line_height + label_ascent * plan.label_scale;
        // The legend is three labels in three colours, so it is set piece by piece: band_label's
        // result, plus three spaces, is where the next piece starts.
        if (line == 2 && is_diff(source)) {
            int32_t x = plan.margin;
            for (int i = 0; i < 3; ++i)
                x = band_label(band, legend[i], x, baseline, plan.label_scale, right,
                               legend_colours[i]) +
                    label_width("   ", plan.label_scale);
            continue;
        }
        title_line(source, plan, line, page, text, sizeof text);
        band_label(band, text, plan.margin, baseline, plan.label_scale, right, COLOUR_INK);
    }
}

// A box outline for a code the font cannot set.
void draw_box(Band *band, int64_t left, int64_t right, int32_t top, int32_t bottom) {
    // Drops boxes that are empty or wholly off the sheet. The others have their ends cut to 0 and
    // the side limit, which also brings the 64-bit positions into 32-bit range.
    if (right <= left || left > sheet_side_limit || right < 0)
        return;
    int32_t x0 = static_cast<int32_t>(left < 0 ? 0 : left);
    int32_t x1 = static_cast<int32_t>(right > sheet_side_limit ? sheet_side_limit : right);
    band_fill(band, {x0, top, x1, top + 1}, COLOUR_INK);
    band_fill(band, {x0, bottom - 1, x1, bottom}, COLOUR_INK);
    // A side is drawn only where the box really ends. A box from -5 to 10 gets no left side, so it
    // reads as cut off rather than as starting at 0.
    if (left >= 0)
        band_fill(band, {x0, top, x0 + 1, bottom}, COLOUR_INK);
    if (right <= sheet_side_limit)
        band_fill(band, {x1 - 1, top, x1, bottom}, COLOUR_INK);
}

void draw_text(Band *band, const SheetSource &source, const SheetPlan &plan,
               const SheetOptions &options) {
    // The strip is one margin higher than the cell; half of it goes above the text and the rest
    // stays below.
    int32_t top = plan.margin / 2;
    int32_t baseline = top + plan.cell.above * plan.scale;
    Box clip = {0, top, plan.width, top + cell_rows(plan.cell) * plan.scale};
    int64_t pen = plan.text_origin;
    const char *text = options.text;
    // A pen this far out draws nothing that can be seen; the walk stops.
    const int64_t far = int64_t(1) << 30;
    // Both directions are tested because an advance can be negative. The bound also keeps the pen
    // within 32 bits for the cast below.
    for (int32_t code; (code = utf8_next(&text)) != 0 && pen < far && pen > -far;) {
        TextGlyph set = text_glyph(source.font, code);
        if (set.glyph == nullptr) {
            draw_box(band, pen, pen + int64_t(set.box_width) * plan.scale, clip.y, clip.bottom);
            pen += int64_t(set.box_width) * plan.scale;
            continue;
        }
        band_glyph(band, *set.glyph, static_cast<int32_t>(pen), baseline, plan.scale, clip,
                   INK_PLAIN, COLOUR_INK);
        pen += int64_t(set.glyph->metrics.width) * plan.scale;
    }
}

void draw_gap(Band *band, const SheetPlan &plan, const Strip &strip) {
    int32_t right = plan.grid_x + plan.columns * (plan.cell_width + 1) + 1;
    // The top line of this strip closes the row above it, which draws no bottom line of its own.
    band_fill(band, {plan.grid_x, 0, right, 1}, COLOUR_FRAME);
    int32_t y = strip.height / 2;
    // Dashes and the spaces between them are equally long. At label scale 1 the strip is 7 high,
    // and dashes of 4 pixels start every 8 pixels in row 3; the last one is cut at the grid's
    // right edge.
    int32_t dash = 4 * plan.label_scale;
    for (int32_t x = plan.grid_x; x < right; x += 2 * dash)
        band_fill(band, {x, y, min32(x + dash, right), y + plan.label_scale}, COLOUR_FRAME);
}

// Paints the part of one strip that the band covers. Coordinates count from the strip's top, not
// the page's, so a strip looks the same wherever it lies; a tall strip comes here once per band.
void draw_strip(Band *band, const SheetSource &source, const SheetPlan &plan,
                const SheetOptions &options, const Strip &strip) {
    switch (strip.kind) {
    case STRIP_TITLE:
        draw_title(band, source, plan, strip.page);
        break;
    case STRIP_TEXT:
        draw_text(band, source, plan, options);
        break;
    case STRIP_HEADER:
        draw_header(band, source, plan, strip);
        break;
    case STRIP_ROW:
        draw_row(band, source, plan, options, strip);
        break;
    case STRIP_GAP:
        draw_gap(band, plan, strip);
        break;
    case STRIP_END:
        // Closes the last row's frame; the rest of this strip is the bottom margin and stays
        // background.
        band_fill(band, {plan.grid_x, 0, plan.grid_x + plan.columns * (plan.cell_width + 1) + 1, 1},
                  COLOUR_FRAME);
        break;
    case STRIP_DIFF:
        draw_diff(band, source, plan, options, strip);
        break;
    }
}

} // namespace

// Four colours let a plain sheet pack its pixels in 2 bits; the extra colours of a comparison need
// a greater depth.
int sheet_colours(const SheetSource &source) {
    return is_diff(source) ? SHEET_COLOURS : 4;
}

// Looks for the largest layout that fits. The scale drops by one at a time down to 1; only then is
// the cell limit halved, which clips large glyphs, for as long as it is above least_cell_limit.
// Returns false, with the plan emptied, when memory runs out or nothing fits.
bool sheet_plan(const SheetSource &source, const SheetOptions &options, SheetPlan *plan) {
    std::memset(plan, 0, sizeof *plan);
    CellGeometry needed = needed_cell(source, options);
    int scale = options.scale;
    int32_t limit = sheet_cell_limit;
    for (;;) {
        Fit fit = build_plan(source, options, needed, scale, limit, plan);
        if (fit == FIT_OK) {
            // Tells the caller that the scale asked for was not used; a reduced cell limit shows
            // in cell_limit instead.
            plan->scale_lowered = scale != options.scale;
            return true;
        }
        if (fit == FIT_NO_MEMORY)
            break;
        if (scale > 1)
            --scale;
        else if (limit > least_cell_limit)
            limit /= 2;
        else
            break;
    }
    sheet_plan_free(plan);
    return false;
}

void sheet_plan_free(SheetPlan *plan) {
    clear_plan(plan);
}

int32_t sheet_page_height(const SheetPlan &plan, int32_t page) {
    int32_t height = 0;
    for (int32_t i = plan.page_first[page]; i < plan.page_first[page + 1]; ++i)
        height += plan.strips[i].height;
    return height;
}

namespace {

// Finds where the glyph origin of a cell lies on its page, in the page's own coordinates, by the
// same sums as draw_cell. It returns false and leaves the outputs alone when the item has no
// strip. The column is not checked here, so callers must pass one that exists.
bool origin_of(const SheetPlan &plan, int32_t item, int32_t column, int32_t *page, int32_t *x,
               int32_t *y) {
    if (plan.item_strip == nullptr || item < 0 || item >= plan.item_count)
        return false;
    int32_t index = plan.item_strip[item];
    if (index < 0)
        return false;
    const Strip &strip = plan.strips[index];
    *page = strip.page;
    *x = cell_x(plan, column) + plan.cell.left * plan.scale;
    *y = strip.y + 1 + plan.cell.above * plan.scale;
    return true;
}

} // namespace

bool sheet_cell_origin(const SheetPlan &plan, int32_t code, int32_t *page, int32_t *x, int32_t *y) {
    if (code < 0 || code > 0xffff)
        return false;
    // Rows are the items of a plain sheet. A code without a glyph still gets a position if its row
    // is shown.
    return origin_of(plan, code / plan.columns, code % plan.columns, page, x, y);
}

bool sheet_diff_origin(const SheetPlan &plan, int32_t entry, int which, int32_t *page, int32_t *x,
                       int32_t *y) {
    return which >= 0 && which < 3 && origin_of(plan, entry, which, page, x, y);
}

// Draws a page in bands of as many rows as the byte budget allows, at least one. Bands restart at
// every strip: with 100 rows to a band, a strip of 250 is drawn at tops 0, 100 and 200, the last
// with 50 rows. It returns false when the band cannot be allocated or put_row refuses a row, after
// which nothing more is drawn.
bool sheet_draw_page(const SheetSource &source, const SheetPlan &plan, const SheetOptions &options,
                     int32_t page, RowSink put_row, void *context) {
    int depth = png_bit_depth(sheet_colours(source));
    int32_t stride = band_stride(plan.width, depth);
    size_t lines = (sheet_band_bytes - band_spare_bytes) / static_cast<size_t>(stride);
    if (lines == 0)
        lines = 1;
    // Cleared once whole, so that the spare bytes hold a value too.
    Band band = {
        static_cast<uint8_t *>(mem_zalloc(band_bytes(static_cast<int32_t>(lines), stride), 1)),
        plan.width,
        stride,
        depth,
        0,
        0};
    bool drawn = band.pixels != nullptr;
    for (int32_t i = plan.page_first[page]; drawn && i < plan.page_first[page + 1]; ++i) {
        const Strip &strip = plan.strips[i];
        for (int32_t top = 0; drawn && top < strip.height; top += static_cast<int32_t>(lines)) {
            band.top = top;
            band.rows = min32(static_cast<int32_t>(lines), strip.height - top);
            // The band still holds the previous rows, and the draw functions paint only what is
            // not background.
            band_clear(&band);
            draw_strip(&band, source, plan, options, strip);
            for (int32_t r = 0; drawn && r < band.rows; ++r)
                drawn = put_row(context, band.pixels + static_cast<size_t>(r) * stride);
        }
    }
    mem_free(band.pixels);
    return drawn;
}

namespace {

// Adapts png_stream_row to the RowSink form, with the stream as the context.
bool write_row(void *stream, const uint8_t *row) {
    return png_stream_row(static_cast<PngStream *>(stream), row);
}

} // namespace

// Writes one page as a PNG image to a file that the caller opened and still has to close. On
// failure *error holds the errno value of a failed write, or 0 for other causes such as lack of
// memory for the band.
bool sheet_write_page(const SheetSource &source, const SheetPlan &plan, const SheetOptions &options,
                      int32_t page, FILE *file, int *error) {
    PngStream *stream =
        png_stream_open(file, plan.width, sheet_page_height(plan, page), palette,
                        sheet_colours(source), {options.level, options.strategy}, error);
    if (stream == nullptr)
        return false;
    // The band holds its rows as the image does, so they go to the writer as
    // they are drawn.
    if (!sheet_draw_page(source, plan, options, page, write_row, stream)) {
        png_stream_abandon(stream, error);
        return false;
    }
    return png_stream_finish(stream, error);
}
