// The bounds on what one input may cost. Each is counted so that a small file,
// compressed or not, cannot take large amounts of memory, output or time, while
// every real font stays far inside it.
#pragma once

#include <cstddef>
#include <cstdint>

// The largest block the allocation seam hands out. A larger size can only come
// from a damaged file's counts (the largest glyph bitmap, 65535 rows of 8192
// bytes, takes 512 MiB), so it is refused like exhausted memory instead of
// reserving gigabytes.
const size_t mem_block_limit = size_t(1) << 30;

// The largest input held in memory: a gzip file expanded, or everything that a
// pipe delivers. Real fonts are a few megabytes; the largest installed bitmap
// font expands to under 6 MB.
const size_t input_size_limit = size_t(1) << 30;

// The memory that reading one file may take, counted over every allocation of
// the seam, the blocks released on the way included: 48 MiB plus 16 times the
// size of the file as stored. Reading a real font takes about three times its
// expanded size and releases little. Past the budget an allocation fails as if
// memory had run out, so no count, offset or size in a file, and no order of
// allocations and releases, can make the program grow beyond it.
const uint64_t memory_budget_extra = uint64_t(48) << 20;
const uint64_t memory_budget_factor = 16;
inline uint64_t memory_budget(uint64_t stored_size) {
    return stored_size > (UINT64_MAX - memory_budget_extra) / memory_budget_factor
               ? UINT64_MAX
               : memory_budget_extra + memory_budget_factor * stored_size;
}

// What reading a font takes besides bytes in proportion to the file: the
// glyph table's cells and the header and rounding of each glyph's bitmap
// block, about 50 bytes for each of the 65,536 codes (3 MiB), with room to
// spare for the properties and the readers' own records.
const uint64_t glyph_table_reserve = uint64_t(8) << 20;

// How far a compressed file of stored_size bytes may expand: as far as all
// that is held at once while its font is read still fits the file's memory
// budget. A font of E expanded bytes is held as one block (E), which the
// readers read in place (a binary font's tables are views into it), and the
// Font holds the glyph bitmaps, which the glyph bitmap allowance below lets
// take up to twice the bytes they come from (2 E), and the glyph table
// reserve. So
//     3 E + glyph_table_reserve <= memory_budget(stored_size),
// and E may reach (memory_budget - glyph_table_reserve) / 3, which is
// 13.3 MiB plus 5.33 times the stored size, never beyond input_size_limit.
// Installed fonts stay below a quarter of it: those that expand more than
// 5.33 times are under 100 kB as stored. A 32-pixel font over all 65,536 codes
// (16 MB, packed 17 times to under 1 MB) fits; deflate can expand a thousand
// times, so without this bound a file of a megabyte could fill a gigabyte.
const uint64_t expansion_share = 3; // the block and twice it in bitmaps
inline size_t expanded_size_allowance(uint64_t stored_size) {
    uint64_t held = (memory_budget(stored_size) - glyph_table_reserve) / expansion_share;
    return held < input_size_limit ? static_cast<size_t>(held) : input_size_limit;
}

// The stored size of a file whose bounds are not in force: a reader handed
// bytes of a caller's own, with no budget set, as tests do. The bounds counted
// on the stored size are then lifted.
const uint64_t stored_size_unknown = UINT64_MAX;

// How many glyph bitmap bytes a reader stores for a font whose bitmaps come
// from source_bytes bytes of the file, which is stored_size bytes as stored:
// the lesser of two bounds.
// - Memory: twice source_bytes, plus 8 MiB. Text fonts spend two hexadecimal
//   digits on each bitmap byte, and a binary font's glyphs take about as much
//   as its bitmap data; beyond it a file could make the model far larger than
//   itself (every row a short line, or every code one huge glyph).
// - Output: 16 MiB plus 64 times stored_size. The report prints a character
//   for each pixel, up to 8 for each bitmap byte, so the bitmaps print at most
//   128 MiB plus 512 times the stored size: half of what one file may make
//   the program print (256 MiB plus 1024 times it), the other half left for
//   the headings, the rows without pixels and the properties. A compressed
//   file may expand to 13.3 MiB however small it is, so the memory bound
//   alone would let a file of a few kilobytes store 34.7 MiB of bitmaps from
//   short rows and print 277 MiB of them.
// Real fonts stay far below both: their bitmaps take less than the file
// expanded. A reader refuses a font that passes the allowance.
const uint64_t glyph_bitmap_factor = 2;
const uint64_t glyph_bitmap_extra = uint64_t(8) << 20;
const uint64_t glyph_output_factor = 64;
const uint64_t glyph_output_extra = uint64_t(16) << 20;
inline uint64_t glyph_bitmap_allowance(uint64_t source_bytes, uint64_t stored_size) {
    uint64_t output_share = stored_size > (UINT64_MAX - glyph_output_extra) / glyph_output_factor
                                ? UINT64_MAX
                                : glyph_output_extra + glyph_output_factor * stored_size;
    uint64_t memory_share = glyph_bitmap_factor * source_bytes + glyph_bitmap_extra;
    return memory_share < output_share ? memory_share : output_share;
}

// How many property slots a text reader reserves for a section that declares
// declared properties when bytes_left bytes of input remain (-1: unknown, as
// for a stream that cannot seek): the declared count, but never more than the
// rest of the input can fill. Every property stored takes a line of at least
// four bytes (a name, a blank, a value and the line end), so a small file
// declaring millions cannot reserve a gigabyte that no line ever uses. Real
// fonts declare what they give, a few dozen properties, and always get the
// count they declare; the list still grows when properties beyond it come.
inline int32_t property_slots(int32_t declared, int64_t bytes_left) {
    if (bytes_left < 0 || declared <= bytes_left / 4 + 1)
        return declared;
    return static_cast<int32_t>(bytes_left / 4 + 1);
}

// How many bytes the properties of a text font may take, counted as the reader
// stores them, when source_bytes bytes of the file have been read: twice those
// bytes plus 8 MiB. Each property line stored counts its name, its value and
// property_entry_cost for what the list spends on it besides (its slot, its
// buckets in the name index, which doubles as it grows, and the header and
// rounding of the blocks of its name and value). The count does not depend on
// how the file arrives or on the allocator of the build, so a font passes or
// fails it alike as a file, a pipe or gzip data, in every build; a font that
// passes it fits the memory budget of its compressed form too, as its glyph
// bitmaps do under theirs. A font that passes it fails as if memory had run
// out. Real fonts give a few dozen properties, far inside the 8 MiB alone.
const uint64_t property_entry_cost = 96;
const uint64_t property_bytes_factor = 2;
const uint64_t property_bytes_extra = uint64_t(8) << 20;
inline uint64_t property_allowance(uint64_t source_bytes) {
    return property_bytes_factor * source_bytes + property_bytes_extra;
}

// The tables the binary reader uses: no table may declare more bytes than the
// whole file (table_size_limit), and the tables used together may declare at
// most twice the file (held_tables_limit). Tables are views into the file's
// bytes and take no memory, but the bytes a table declares past the end of the
// file read as zeros and are walked like any others: without these bounds a
// directory of a few dozen bytes could declare gigabytes of zeros to walk. A
// real font holds each of its bytes in one table, and its last table at most
// runs a little past the end of the file.
inline uint64_t table_size_limit(uint64_t file_length) {
    return file_length;
}
inline uint64_t held_tables_limit(uint64_t file_length) {
    return 2 * file_length;
}

// How many bytes of text the properties of a binary font may copy into the
// Font: four times its string area, plus 1 MiB. Entries may share strings, so
// the copies can add up to more than the area; real fonts name each string
// once, or a few common ones twice, and stay at about the area's size. Beyond
// this a small table could make the Font copy one long string for every entry.
inline uint64_t property_copy_allowance(uint64_t string_area_size) {
    return 4 * string_area_size + (uint64_t(1) << 20);
}

// The bounds of the pictures fontsheet draws. An image of any font, however
// crafted, stays within them, and so do the memory and time it takes to draw,
// since drawing costs about as much as the pixels it writes.
// - No side of one image passes sheet_side_limit, the widest that common
//   viewers open; a taller sheet is cut into pages of whole grid rows.
// - A cell shows at most sheet_cell_limit font pixels each way; a glyph that
//   reaches beyond its cell is drawn clipped, with a mark in the cell's corner.
//   Real fonts are far smaller (Unifont's cells are 16 by 16 pixels).
// - All pages of one sheet together hold at most sheet_pixel_limit pixels.
//   A sheet that would hold more is first drawn at a lower scale, then with
//   smaller cells, so 65,536 glyphs of 256 by 256 pixels still give a sheet
//   of bounded size. Unifont's sheet fits at scale 3 (152 million pixels in
//   11 pages); asked for at scale 4, it is drawn at 3.
// - The image is written a band of pixel rows at a time, at most
//   sheet_band_bytes of them, so its memory does not grow with the sheet:
//   drawing takes the band and the PNG writer's few hundred KiB besides the
//   fonts, within 16 MiB beyond the memory budget of the file read.
// - A line of text drawn with --text is cut at the side limit.
const int32_t sheet_side_limit = 16384;
const int32_t sheet_cell_limit = 256;
const uint64_t sheet_pixel_limit = uint64_t(1) << 28;
const size_t sheet_band_bytes = size_t(4) << 20;
const int sheet_scale_max = 16;
const int sheet_columns_max = 256;
