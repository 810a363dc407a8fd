#include "fontsheet/cell_geometry.h"

namespace {

int32_t max32(int32_t a, int32_t b) {
    return a > b ? a : b;
}

// Cuts the two sides of one axis to limit together: the side kept first
// (right of the origin, above the baseline) gives way only down to what the
// other side keeps, which is a quarter of the limit or what it needs.
void clip_axis(int32_t *kept, int32_t *other, int32_t limit) {
    if (*kept + *other <= limit)
        return;
    int32_t other_share = *other < limit / 4 ? *other : limit / 4;
    if (*kept > limit - other_share)
        *kept = limit - other_share;
    if (*other > limit - *kept)
        *other = limit - *kept;
}

} // namespace

void cell_add_glyph(CellGeometry *cell, const CharMetrics &m) {
    // 32-bit sums of 16-bit metrics cannot wrap.
    cell->left = max32(cell->left, -int32_t(m.left_bearing));
    cell->right = max32(cell->right, m.right_bearing);
    cell->right = max32(cell->right, int32_t(m.width) + 1);
    cell->above = max32(cell->above, m.ascent);
    cell->below = max32(cell->below, m.descent);
}

CellGeometry cell_clip(const CellGeometry &cell, int32_t limit) {
    CellGeometry cut = cell;
    clip_axis(&cut.right, &cut.left, limit);
    clip_axis(&cut.above, &cut.below, limit);
    return cut;
}
