// The size of a sheet's cells, in font pixels around the glyph origin: every
// glyph shown fits at its own origin on one baseline, with room for the guide
// of its advance width, unless that passes the cell limit, where the cell
// keeps the part around the origin and the glyph is drawn clipped.
#pragma once

#include <cstdint>

#include "fontmodel/font.h"

struct CellGeometry {
    int32_t left;  // columns left of the origin
    int32_t right; // columns from the origin on, the origin's own included
    int32_t above; // rows above the baseline
    int32_t below; // rows below it
};

// The smallest cell: the origin's column and the row below the baseline,
// where the guides stand.
inline CellGeometry cell_empty() {
    return {0, 1, 0, 1};
}

// Widens the cell to the glyph: its ink, and its origin and advance width.
void cell_add_glyph(CellGeometry *cell, const CharMetrics &metrics);

// The cell cut to at most limit columns and limit rows. What is cut goes from
// the far side of each axis: a quarter of the limit stays left of the origin
// and below the baseline, more where the other side does not need it.
CellGeometry cell_clip(const CellGeometry &cell, int32_t limit);

inline int32_t cell_columns(const CellGeometry &cell) {
    return cell.left + cell.right;
}
inline int32_t cell_rows(const CellGeometry &cell) {
    return cell.above + cell.below;
}
