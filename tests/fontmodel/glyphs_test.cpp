/*
 * Checks how the glyph table of a font is filled, read and measured. The tests put glyphs into
 * fresh fonts with glyph_set, read them back with glyph_get, and compare the bitmap, the stored
 * metrics and the range of used rows and columns with what the input calls for. Refused input must
 * leave cell and range as they were. mem_fail_at(0) restarts the count that mem_allocations
 * reports, so it stands just before the calls whose allocations are measured. The bounds tests
 * rely on font_compute_bounds being called again after glyphs or range change.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "font_ptr.h"
#include "fontmodel/fontmodel.h"
#include "fontmodel/memory_testing.h"

namespace {

// A font without glyphs has its first fields at 32767 and its last fields at 0, so the first glyph
// must move both ends. The second glyph, at row 3 and column 2, raises last_row and lowers
// first_col, while first_row stays 1 and last_col stays 65.
TEST(GlyphSet, FirstGlyphSetsTheRange) {
    FontPtr f(font_new());
    ASSERT_NE(glyph_set(f.get(), 1, 65, {0, 8, 8, 1, 0, 0}), nullptr);
    EXPECT_EQ(f->first_row, 1);
    EXPECT_EQ(f->last_row, 1);
    EXPECT_EQ(f->first_col, 65);
    EXPECT_EQ(f->last_col, 65);
    ASSERT_NE(glyph_set(f.get(), 3, 2, {0, 8, 8, 1, 0, 0}), nullptr);
    EXPECT_EQ(f->first_row, 1);
    EXPECT_EQ(f->last_row, 3);
    EXPECT_EQ(f->first_col, 2);
    EXPECT_EQ(f->last_col, 65);
}

TEST(GlyphSet, PositionsOutsideTheTableAreRefusedWithoutAllocating) {
    FontPtr f(font_new());
    const int32_t bad[][2] = {{256, 0}, {0, 256}, {-1, 0}, {0, -1}, {INT32_MIN, 0}};
    for (const auto &pos : bad) {
        // Restarts the count for each position, since font_new has already allocated by now.
        mem_fail_at(0);
        EXPECT_EQ(glyph_set(f.get(), pos[0], pos[1], {0, 8, 8, 1, 0, 0}), nullptr);
        EXPECT_EQ(mem_allocations(), 0);
        EXPECT_EQ(glyph_get(f.get(), pos[0], pos[1]), nullptr);
    }
    // No position may leave a row behind, even where the row itself was valid, as in {0, 256}.
    for (GlyphRow *row : f->rows)
        EXPECT_EQ(row, nullptr);
    EXPECT_EQ(f->first_col, 32767);
    EXPECT_EQ(glyph_set(nullptr, 0, 0, {0, 8, 8, 1, 0, 0}), nullptr);
}

// Holds only the metrics that decide the size. The width is not among them: the test passes 1 for
// it, between right and ascent, where GlyphMetrics expects it.
struct SizeCase {
    int32_t left, right, ascent, descent;
    int32_t bytes; // -1: refused; 0: empty_bitmap
};

TEST(GlyphSet, BitmapSizeFollowsTheMetrics) {
    // A row takes (right - left + 7) / 8 bytes, rounded down, and there are ascent + descent rows.
    // {-3, 5, 3, 2} is 8 pixels wide, so 1 byte times 5 rows gives 5. The rounding matters below
    // zero: a width of -7 gives 0 bytes and an empty bitmap, but -8 gives -1 byte, a negative size
    // that is refused.
    const SizeCase cases[] = {
        {0, 1, 1, 0, 1},   {0, 8, 1, 0, 1},
        {0, 9, 1, 0, 2},   {0, 16, 2, 0, 4},
        {-3, 5, 3, 2, 5},  {0, 0, 4, 0, 0},
        {5, 0, 4, 0, 0},   {7, 0, 2, 0, 0},
        {0, 8, 0, 0, 0},   {0, 8, 2, -2, 0},
        {8, 0, 2, 0, -1},  {20, 0, 2, 0, -1},
        {0, 8, -1, 0, -1}, {-32768, 32767, 1, 0, 8192},
    };
    for (const SizeCase &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.left << " " << c.right << " " << c.ascent << " " << c.descent);
        FontPtr f(font_new());
        unsigned char *bits =
            glyph_set(f.get(), 0, 0, {c.left, c.right, 1, c.ascent, c.descent, 0});
        if (c.bytes < 0) {
            EXPECT_EQ(bits, nullptr);
            EXPECT_EQ(glyph_get(f.get(), 0, 0), nullptr);
            // The column range still has its starting value, so a refused glyph does not count as
            // used space.
            EXPECT_EQ(f->first_col, 32767);
        } else if (c.bytes == 0) {
            // An empty bitmap is the shared marker and not null, which lets a caller tell it from
            // a refusal.
            EXPECT_EQ(bits, empty_bitmap);
        } else {
            ASSERT_NE(bits, nullptr);
            ASSERT_NE(bits, empty_bitmap);
            for (int32_t i = 0; i < c.bytes; ++i)
                EXPECT_EQ(bits[i], 0);
            std::memset(bits, 0xFF, static_cast<size_t>(c.bytes)); // the sanitizers check the size
        }
    }
}

TEST(GlyphSet, MetricsOutsideSixteenBitsAreRefused) {
    // The four size-giving metrics and the width must fit in signed 16 bits;
    // attributes may be given as unsigned 16-bit values.
    const GlyphMetrics metrics[] = {
        {32768, 32769, 1, 1, 0, 0}, {0, 65536, 1, 1, 0, 0},  {0, 8, 1, 65536, 0, 0},
        {0, 8, 1, 1, -32769, 0},    {0, 8, 70000, 1, 0, 0},  {0, 8, 1, 1, 0, 65536},
        {0, 8, 1, 1, 0, -32769},    {-32769, 0, 1, 1, 0, 0},
    };
    // The first entry is only 1 pixel wide, so a check of the computed size alone would let it
    // through; each metric needs its own range check. Likewise 65536 would become 0 if it were cut
    // to 16 bits before the check.
    for (const auto &m : metrics) {
        FontPtr f(font_new());
        mem_fail_at(0);
        EXPECT_EQ(glyph_set(f.get(), 0, 0, m), nullptr);
        EXPECT_EQ(mem_allocations(), 0);
        EXPECT_EQ(f->rows[0], nullptr);
    }
    FontPtr f(font_new());
    ASSERT_NE(glyph_set(f.get(), 0, 0, {0, 8, 8, 1, 0, 0xFFFF}), nullptr);
    // The cast compares the stored 16 bits as an unsigned value, so the result does not depend on
    // the field's sign.
    EXPECT_EQ(static_cast<uint16_t>(glyph_get(f.get(), 0, 0)->metrics.attributes), 0xFFFF);
}

TEST(GlyphSet, MetricsAreStoredInTheirFields) {
    FontPtr f(font_new());
    ASSERT_NE(glyph_set(f.get(), 0, 9, {1, 7, 9, 8, 2, 0x1234}), nullptr);
    const CharMetrics &m = glyph_get(f.get(), 0, 9)->metrics;
    EXPECT_EQ(m.left_bearing, 1);
    EXPECT_EQ(m.right_bearing, 7);
    EXPECT_EQ(m.ascent, 8);
    EXPECT_EQ(m.descent, 2);
    EXPECT_EQ(m.width, 9);
    EXPECT_EQ(m.attributes, 0x1234);
}

TEST(GlyphSet, SettingACellAgainReplacesIt) {
    FontPtr f(font_new());
    unsigned char *first = glyph_set(f.get(), 0, 5, {0, 8, 8, 2, 0, 0});
    ASSERT_NE(first, nullptr);
    // Marks the old bitmap, so that the zero expected in second[0] shows the new one does not
    // carry over old pixels.
    first[0] = 0xFF;
    unsigned char *second = glyph_set(f.get(), 0, 5, {0, 16, 9, 1, 0, 0});
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second[0], 0);
    EXPECT_EQ(second[1], 0);
    Glyph *g = glyph_get(f.get(), 0, 5);
    EXPECT_EQ(g->bitmap, second);
    EXPECT_EQ(g->metrics.width, 9);
    EXPECT_EQ(f->first_col, 5);
    EXPECT_EQ(f->last_col, 5);
    // Replacing an empty bitmap never releases the shared marker.
    EXPECT_EQ(glyph_set(f.get(), 0, 6, {0, 0, 1, 0, 0, 0}), empty_bitmap);
    EXPECT_NE(glyph_set(f.get(), 0, 6, {0, 8, 1, 1, 0, 0}), nullptr);
    EXPECT_EQ(glyph_set(f.get(), 0, 6, {0, 0, 1, 0, 0, 0}), empty_bitmap);
}

TEST(GlyphSet, NegativeSizeLeavesTheCellAsItWas) {
    FontPtr f(font_new());
    unsigned char *bits = glyph_set(f.get(), 0, 1, {0, 8, 8, 1, 0, 0});
    ASSERT_NE(bits, nullptr);
    // A width of -8 gives -1 byte for each of 2 rows, a negative size. The new width of 3 differs
    // from the stored 8, so metrics written before the size check would show up below.
    EXPECT_EQ(glyph_set(f.get(), 0, 1, {8, 0, 3, 2, 0, 0}), nullptr);
    Glyph *g = glyph_get(f.get(), 0, 1);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->bitmap, bits);
    EXPECT_EQ(g->metrics.width, 8);
}

// Every code of the table gets a glyph, a large one now and then: each bitmap
// starts zeroed and is space of its own (each is filled with a byte of its own
// and all are read back), the cells keep their metrics, and the whole table
// takes a few blocks instead of one for each glyph.
TEST(GlyphSet, AFullTableTakesAFewBlocks) {
    const GlyphMetrics small = {0, 16, 16, 14, 2, 0};        // 32 bytes
    const GlyphMetrics large = {-32768, 32767, 1, 40, 0, 0}; // 40 rows of 8192 bytes
    // Picks the last code of each run of 4096, which makes 16 large glyphs spread among the small
    // ones.
    auto is_large = [](int32_t code) { return code % 4096 == 4095; };
    auto size_of = [&](int32_t code) { return is_large(code) ? size_t(40) * 8192 : size_t(32); };
    auto fill_of = [](int32_t code) {
        // Setting the lowest bit keeps the fill from being zero, so a filled byte cannot pass for
        // a fresh one. Code 0 gives 1, and code 0x0102 gives 3.
        return static_cast<unsigned char>((code ^ (code >> 8)) | 1);
    };
    FontPtr f(font_new());
    mem_fail_at(0);
    for (int32_t code = 0; code < 65536; ++code) {
        unsigned char *bits =
            glyph_set(f.get(), code >> 8, code & 0xFF, is_large(code) ? large : small);
        ASSERT_NE(bits, nullptr) << code;
        size_t size = size_of(code);
        ASSERT_EQ(std::count(bits, bits + size, 0), static_cast<long>(size)) << code;
        std::memset(bits, fill_of(code), size);
    }
    // Taken after the last glyph_set; font_new came before the count was restarted and is not part
    // of it.
    long blocks = mem_allocations();
    // Reads back only once the whole table is filled, so a bitmap that overlaps one set later is
    // found with the wrong bytes.
    for (int32_t code = 0; code < 65536; ++code) {
        Glyph *g = glyph_get(f.get(), code >> 8, code & 0xFF);
        ASSERT_NE(g, nullptr) << code;
        ASSERT_EQ(g->metrics.width, is_large(code) ? 1 : 16) << code;
        size_t size = size_of(code);
        ASSERT_EQ(std::count(g->bitmap, g->bitmap + size, fill_of(code)), static_cast<long>(size))
            << code;
    }
    // 1.5 MiB of rows, 2 MiB of small bitmaps and 5 MiB of large ones.
    EXPECT_LE(blocks, 24);
}

// A glyph reserved takes what glyph_set takes, allocation for allocation and
// byte for byte, refuses what it refuses, and leaves its cell empty.
TEST(GlyphReserve, TakesWhatGlyphSetTakesAndStoresNothing) {
    const GlyphMetrics metrics[] = {
        {0, 16, 16, 14, 2, 0}, {-32768, 32767, 1, 40, 0, 0}, {0, 8, 8, 0, 0, 0},
        {8, 0, 2, 2, 0, 0},    {0, 8, 1, 65536, 0, 0},       {0, 9, 9, 3, 1, 0x1234},
    };
    // Two fonts go through the same sequence, one by glyph_set and one by glyph_reserve. Block use
    // depends on what came before, so each step can be compared only while both have the same
    // history.
    FontPtr set(font_new()), reserved(font_new());
    long blocks = 0;
    for (int32_t code = 0; code < 3000; code += 7) {
        // The step of 7 leaves remainder 1 when divided by 6, so successive codes go through all
        // six metrics in turn, including the empty bitmap and the two refusals.
        const GlyphMetrics &m = metrics[code % 6];
        int32_t row = code >> 8, col = code & 0xFF;
        mem_fail_at(0);
        uint64_t live = mem_live_bytes();
        bool stored = glyph_set(set.get(), row, col, m) != nullptr;
        long set_allocations = mem_allocations();
        blocks += set_allocations;
        uint64_t set_bytes = mem_live_bytes() - live;
        mem_fail_at(0);
        live = mem_live_bytes();
        ASSERT_EQ(glyph_reserve(reserved.get(), row, col, m), stored) << code;
        EXPECT_EQ(mem_allocations(), set_allocations) << code;
        EXPECT_EQ(mem_live_bytes() - live, set_bytes) << code;
        EXPECT_EQ(glyph_get(reserved.get(), row, col), nullptr) << code;
    }
    // Rows, small bitmaps and the large ones' blocks of their own.
    EXPECT_GT(blocks, 3);
    EXPECT_FALSE(glyph_reserve(nullptr, 0, 0, metrics[0]));
    EXPECT_FALSE(glyph_reserve(reserved.get(), 256, 0, metrics[0]));
}

#if defined(__SANITIZE_ADDRESS__)
// One compiler family announces the sanitizer by a macro, another through __has_feature. The
// latter is tested in a nested #if because a preprocessor without it could not parse the call.
#define TEST_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TEST_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(TEST_ADDRESS_SANITIZER)
// Bitmaps share blocks, but the sanitizer build still sees a reader that
// writes past the end of one.
TEST(GlyphSetDeathTest, AWritePastABitmapIsCaught) {
    FontPtr f(font_new());
    unsigned char *first = glyph_set(f.get(), 0, 0, {0, 8, 8, 3, 0, 0});
    ASSERT_NE(glyph_set(f.get(), 0, 1, {0, 8, 8, 3, 0, 0}), nullptr);
    // The bitmap is 1 byte by 3 rows, so first + 3 is the first byte past it. volatile keeps the
    // compiler from dropping a store whose result is not read.
    volatile unsigned char *past = first + 3;
    EXPECT_DEATH(*past = 1, "AddressSanitizer");
}
#endif

TEST(GlyphGet, FindsOnlyPresentCells) {
    FontPtr f(font_new());
    glyph_set(f.get(), 2, 3, {0, 0, 0, 0, 0, 0});
    EXPECT_NE(glyph_get(f.get(), 2, 3), nullptr); // empty_bitmap glyphs are present
    EXPECT_EQ(glyph_get(f.get(), 2, 4), nullptr);
    EXPECT_EQ(glyph_get(f.get(), 1, 3), nullptr);
    // 259 is 256 + 3: a column cut to 8 bits would wrongly find the glyph at column 3.
    EXPECT_EQ(glyph_get(f.get(), 2, 259), nullptr);
    EXPECT_EQ(glyph_get(nullptr, 2, 3), nullptr);
}

// Without glyphs the bounds keep their starting values: minimums high and maximums low, so that a
// glyph can move them. The attributes start with all bits set for the minimum and none for the
// maximum.
TEST(Bounds, FontWithoutGlyphs) {
    FontPtr f(font_new());
    font_compute_bounds(f.get());
    const CharMetrics &lo = f->min_bounds;
    const CharMetrics &hi = f->max_bounds;
    for (int16_t v : {lo.left_bearing, lo.right_bearing, lo.width, lo.ascent, lo.descent})
        EXPECT_EQ(v, 32767);
    for (int16_t v : {hi.left_bearing, hi.right_bearing, hi.width, hi.ascent, hi.descent})
        EXPECT_EQ(v, -32767);
    EXPECT_EQ(static_cast<uint16_t>(lo.attributes), 0xFFFF);
    EXPECT_EQ(hi.attributes, 0);
}

TEST(Bounds, AreTakenPerFieldOverAllGlyphs) {
    FontPtr f(font_new());
    glyph_set(f.get(), 0, 1, {-2, 5, 6, 7, 1, 0x0F});
    glyph_set(f.get(), 0, 9, {1, 9, 4, 3, 2, 0x3C});
    glyph_set(f.get(), 2, 0, {0, 0, 10, 0, 0, 0x0C}); // empty bitmap still counts
    font_compute_bounds(f.get());
    const CharMetrics &lo = f->min_bounds;
    const CharMetrics &hi = f->max_bounds;
    EXPECT_EQ(lo.left_bearing, -2);
    EXPECT_EQ(lo.right_bearing, 0);
    EXPECT_EQ(lo.width, 4);
    EXPECT_EQ(lo.ascent, 0);
    EXPECT_EQ(lo.descent, 0);
    EXPECT_EQ(hi.left_bearing, 1);
    EXPECT_EQ(hi.right_bearing, 9);
    EXPECT_EQ(hi.width, 10);
    EXPECT_EQ(hi.ascent, 7);
    EXPECT_EQ(hi.descent, 2);
    // Attributes are combined bit by bit: the minimum holds the bits common to all glyphs (0x0F &
    // 0x3C & 0x0C = 0x0C), the maximum those set in at least one (0x3F).
    EXPECT_EQ(lo.attributes, 0x0C);
    EXPECT_EQ(hi.attributes, 0x3F);
}

TEST(Bounds, MaximumStartsAtMinus32767) {
    FontPtr f(font_new());
    // The ascent of -32768 lies below the maximum's starting value and cannot raise it, though it
    // does lower the minimum. The glyph is accepted because its rows are 0 bytes wide, so its size
    // is 0 despite the height of -1.
    glyph_set(f.get(), 0, 0, {0, 0, 0, -32768, 32767, 0});
    font_compute_bounds(f.get());
    EXPECT_EQ(f->max_bounds.ascent, -32767);
    EXPECT_EQ(f->min_bounds.ascent, -32768);
}

TEST(Bounds, DeclaredRangeBeyondTheTableIsWalkedSafely) {
    FontPtr f(font_new());
    glyph_set(f.get(), 0, 200, {0, 8, 3, 1, 0, 0});
    glyph_set(f.get(), 255, 255, {0, 8, 5, 1, 0, 0});
    // The range fields are written directly, so the walk must clip them to the 256 by 256 table
    // before indexing. The glyph at 255, 255 shows that clipping does not lose the last cell.
    f->first_col = -70000;
    f->last_col = 65535;
    f->first_row = 0;
    f->last_row = 65535;
    font_compute_bounds(f.get());
    EXPECT_EQ(f->min_bounds.width, 3);
    EXPECT_EQ(f->max_bounds.width, 5);
    // A range that lies wholly past the table visits nothing.
    f->first_row = 300;
    f->last_row = 400;
    font_compute_bounds(f.get());
    // The earlier minimum of 3 is gone, so each call starts its bounds afresh.
    EXPECT_EQ(f->min_bounds.width, 32767);
}

TEST(Weight, IsAlwaysZero) {
    FontPtr f(font_new());
    EXPECT_EQ(font_estimate_weight(f.get()), 0);
    // A null font is accepted and gives the same answer as one without glyphs.
    EXPECT_EQ(font_estimate_weight(nullptr), 0);
}

} // namespace
