// Every out-of-memory path of the font model, reached by making one chosen
// allocation fail. The sweep checks that nothing is left behind; leaks on the
// other paths show up under the sanitizer build.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>

#include "allocation_failures.h"
#include "fontmodel/fontmodel.h"
#include "fontmodel/memory_testing.h"

namespace {

class AllocationFailure : public testing::Test {
  protected:
    void SetUp() override {
        mem_fail_at(0);
        font = font_new();
        ASSERT_NE(font, nullptr);
    }
    void TearDown() override {
        mem_fail_at(0);
        font_free(font);
    }
    Font *font = nullptr;
};

TEST_F(AllocationFailure, FontNewReturnsNull) {
    mem_fail_at(1);
    EXPECT_EQ(font_new(), nullptr);
}

TEST_F(AllocationFailure, ReplaceStringLeavesTheSlotEmpty) {
    ASSERT_NE(replace_string(&font->name, "Old"), nullptr);
    mem_fail_at(1);
    EXPECT_EQ(replace_string(&font->name, "New"), nullptr);
    EXPECT_EQ(font->name, nullptr);
}

TEST_F(AllocationFailure, PropsInitChangesNothing) {
    mem_fail_at(1);
    EXPECT_EQ(props_init(font, 4), nullptr);
    EXPECT_EQ(font->props, nullptr);
    EXPECT_EQ(font->prop_capacity, 0);
    EXPECT_EQ(props_set_int(font, "A", 1), nullptr);
}

TEST_F(AllocationFailure, HugeBlocksAreRefusedLikeExhaustedMemory) {
    // A count taken from a damaged file must not reserve gigabytes.
    EXPECT_EQ(props_init(font, INT32_MAX), nullptr);
    EXPECT_EQ(font->props, nullptr);
    EXPECT_EQ(mem_alloc(mem_block_limit + 1), nullptr);
    EXPECT_EQ(mem_zalloc(mem_block_limit / 2 + 1, 2), nullptr);
    EXPECT_EQ(mem_zalloc(SIZE_MAX / 2, 4), nullptr);
    void *block = mem_alloc(16);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(mem_realloc(block, mem_block_limit + 1), nullptr);
    mem_free(block);
}

TEST_F(AllocationFailure, GrowthFailureStoresNothing) {
    props_init(font, 1);
    ASSERT_NE(props_set_int(font, "A", 1), nullptr);
    FontProperty *before = font->props;
    mem_fail_at(1);
    EXPECT_EQ(props_set_string(font, "B", "b"), nullptr);
    EXPECT_EQ(font->props, before);
    EXPECT_EQ(font->prop_capacity, 1);
    EXPECT_EQ(font->prop_count, 1);
    mem_fail_at(1);
    EXPECT_EQ(props_grow(font), nullptr);
    EXPECT_EQ(font->prop_capacity, 1);
    EXPECT_EQ(font->props[0].int_value, 1);
}

// A long list keeps an index of its names. Without memory for a larger index it
// keeps the one it has, which changes nothing, or loses the name that needed
// it, as a failed name copy loses that one name; it is never left to be
// scanned, which would make every later lookup cost as much as the list.
TEST_F(AllocationFailure, LongListsLoseAtMostTheNameThatFailed) {
    auto name = [](int i) { return "NAME_" + std::to_string(i); };
    // Enough names for a second index, built while the first still has room.
    const int names = 300;
    long needed = 0;
    int unchanged_runs = 0;
    for (long n = 1; needed == 0 || n <= needed; ++n) {
        Font *list = font_new();
        props_init(list, names);
        mem_fail_at(n);
        for (int i = 0; i < names; ++i)
            props_set_int(list, name(i).c_str(), i);
        long attempts = mem_allocations();
        mem_fail_at(0);
        if (needed == 0)
            needed = attempts;
        int lost = names - list->prop_count;
        EXPECT_LE(lost, 1) << "allocation " << n;
        EXPECT_NE(list->prop_index, nullptr) << "allocation " << n;
        unchanged_runs += lost == 0 ? 1 : 0;
        int slot = 0;
        for (int i = 0; i < names; ++i) {
            FontProperty *p = props_find(list, name(i).c_str());
            if (p == nullptr)
                continue;
            EXPECT_EQ(p, &list->props[slot]) << "allocation " << n << ", " << name(i);
            EXPECT_EQ(p->int_value, i);
            ++slot;
        }
        EXPECT_EQ(slot, list->prop_count) << "allocation " << n;
        font_free(list);
    }
    EXPECT_GT(needed, names);
    EXPECT_GT(unchanged_runs, 0);
}

// Memory that runs out for good, as when a file's budget is spent: the index
// cannot grow, so the list fills the one it has and then refuses new names,
// but stays indexed. A list left without one is scanned on every lookup, and
// each of the many names a file may still name would cost the whole list.
TEST_F(AllocationFailure, ALongListKeepsItsIndexWhenMemoryRunsOut) {
    auto name = [](int i) { return "NAME_" + std::to_string(i); };
    props_init(font, 100000);
    for (int i = 0; i < 500; ++i)
        ASSERT_NE(props_set_int(font, name(i).c_str(), i), nullptr);
    // Room for a few hundred more names, not for an index of twice the size.
    mem_set_budget(mem_live_bytes() + 12 * 1024);
    for (int i = 500; i < 5000; ++i)
        props_set_int(font, name(i).c_str(), i);
    mem_set_budget(0);
    EXPECT_NE(font->prop_index, nullptr);
    EXPECT_GT(font->prop_count, 512);
    EXPECT_LT(font->prop_count, 5000);
    for (int i = 0; i < 5000; ++i) {
        FontProperty *p = props_find(font, name(i).c_str());
        if (i < font->prop_count) {
            ASSERT_EQ(p, &font->props[i]) << name(i);
            EXPECT_EQ(p->int_value, i);
        } else {
            EXPECT_EQ(p, nullptr) << name(i);
        }
    }
}

TEST_F(AllocationFailure, NameCopyFailureAddsNothing) {
    props_init(font, 2);
    mem_fail_at(1);
    EXPECT_EQ(props_set_int(font, "A", 1), nullptr);
    EXPECT_EQ(font->prop_count, 0);
    EXPECT_EQ(font->props[0].name, nullptr);
    mem_fail_at(1);
    EXPECT_EQ(props_set_string(font, "A", "x"), nullptr);
    EXPECT_EQ(font->prop_count, 0);
}

TEST_F(AllocationFailure, ValueCopyFailureReadsAsIntegerZero) {
    props_init(font, 2);
    ASSERT_NE(props_set_string(font, "FAMILY", "Fixed"), nullptr);
    // Replacing a present value: the only allocation is the value copy.
    mem_fail_at(1);
    FontProperty *p = props_set_string(font, "FAMILY", "Other");
    ASSERT_EQ(p, &font->props[0]);
    EXPECT_STREQ(p->name, "FAMILY");
    EXPECT_EQ(p->string_value, nullptr);
    EXPECT_EQ(p->int_value, 0);
    // A new name: the name copy is allocation 1, the value copy allocation 2.
    mem_fail_at(2);
    p = props_set_string(font, "NEW", "value");
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(p->name, "NEW");
    EXPECT_EQ(p->string_value, nullptr);
    EXPECT_EQ(font->prop_count, 2);
}

TEST_F(AllocationFailure, GlyphRowFailureChangesNothing) {
    mem_fail_at(1);
    EXPECT_EQ(glyph_set(font, 4, 4, {0, 8, 8, 1, 0, 0}), nullptr);
    EXPECT_EQ(font->rows[4], nullptr);
    EXPECT_EQ(font->first_row, 32767);
    EXPECT_EQ(font->last_row, 0);
}

// A bitmap too large for the space of a glyph block gets a block of its own, an
// allocation of its own; rows and small bitmaps are carved from the block.
const GlyphMetrics small_glyph = {0, 8, 8, 1, 0, 0};
const GlyphMetrics large_glyph = {0, 256, 9, 2000, 0, 0};

TEST_F(AllocationFailure, BitmapFailureKeepsTheCellAndTheNewRow) {
    unsigned char *bits = glyph_set(font, 4, 4, small_glyph);
    ASSERT_NE(bits, nullptr);
    mem_fail_at(1);
    EXPECT_EQ(glyph_set(font, 5, 5, large_glyph), nullptr);
    EXPECT_EQ(mem_allocations(), 1);
    EXPECT_NE(font->rows[5], nullptr);
    EXPECT_EQ(glyph_get(font, 5, 5), nullptr);
    EXPECT_EQ(font->last_row, 4);

    mem_fail_at(1);
    EXPECT_EQ(glyph_set(font, 4, 4, large_glyph), nullptr);
    Glyph *g = glyph_get(font, 4, 4);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->bitmap, bits);
    EXPECT_EQ(g->metrics.width, 8);
}

TEST_F(AllocationFailure, EmptyBitmapsCostNoAllocation) {
    ASSERT_NE(glyph_set(font, 0, 0, {0, 8, 8, 1, 0, 0}), nullptr); // makes row 0
    mem_fail_at(1);
    EXPECT_EQ(glyph_set(font, 0, 1, {0, 0, 1, 3, 0, 0}), empty_bitmap);
    EXPECT_EQ(mem_allocations(), 0);
}

// What a font holds, one entry for its name, each property and each glyph,
// and whether its range is exactly the one of the glyphs it holds.
struct Held {
    std::set<std::string> entries;
    bool range_fits;
};

Held held_by(Font *font) {
    Held held = {{}, true};
    if (font->name != nullptr)
        held.entries.insert(std::string("name ") + font->name);
    for (int32_t i = 0; i < font->prop_count; ++i) {
        const FontProperty &p = font->props[i];
        held.entries.insert(std::string(p.name) + " " +
                            (p.string_value != nullptr ? "\"" + std::string(p.string_value) + "\""
                                                       : std::to_string(p.int_value)));
    }
    int32_t first_row = 32767, last_row = 0, first_col = 32767, last_col = 0;
    for (int32_t row = 0; row < 256; ++row) {
        for (int32_t col = 0; col < 256; ++col) {
            Glyph *glyph = glyph_get(font, row, col);
            if (glyph == nullptr)
                continue;
            held.entries.insert("glyph " + std::to_string(row) + " " + std::to_string(col) +
                                " width " + std::to_string(glyph->metrics.width));
            first_row = std::min(first_row, row);
            last_row = std::max(last_row, row);
            first_col = std::min(first_col, col);
            last_col = std::max(last_col, col);
        }
    }
    held.range_fits = font->first_row == first_row && font->last_row == last_row &&
                      font->first_col == first_col && font->last_col == last_col;
    return held;
}

// Builds a small font with every kind of allocation, and tells what it held
// before font_free released it; no font when font_new failed.
std::optional<Held> build_font() {
    Font *font = font_new();
    if (font == nullptr)
        return std::nullopt;
    replace_string(&font->name, "Sweep");
    props_init(font, 1);
    props_set_string(font, "FAMILY", "Fixed");
    props_set_int(font, "PIXEL_SIZE", 13);
    props_set_string(font, "FAMILY", "Other");
    glyph_set(font, 0, 65, {0, 8, 8, 2, 0, 0});
    glyph_set(font, 1, 2, {0, 0, 3, 0, 0, 0});
    glyph_set(font, 0, 65, large_glyph);
    font_compute_bounds(font);
    Held held = held_by(font);
    font_free(font);
    return held;
}

// Whatever allocation fails, the font holds a part of what it holds without
// failures, or the earlier state of what the failure stopped, its range fits
// its glyphs, no run needs more than one allocation beyond a run without
// failures (a glyph block that could not be had is tried again by the next
// glyph), and font_free releases every block.
TEST(AllocationSweep, EveryAllocationCanFail) {
    const uint64_t live = mem_live_bytes();
    std::optional<Held> whole;
    long needed = allocations_of([&] { whole = build_font(); });
    ASSERT_TRUE(whole.has_value());
    EXPECT_EQ(whole->entries,
              (std::set<std::string>{"name Sweep", "FAMILY \"Other\"", "PIXEL_SIZE 13",
                                     "glyph 0 65 width 9", "glyph 1 2 width 3"}));
    EXPECT_EQ(mem_live_bytes(), live);
    ASSERT_GT(needed, 8);
    std::set<std::string> allowed = whole->entries;
    allowed.insert("FAMILY 0");           // the new value could not be copied
    allowed.insert("glyph 0 65 width 8"); // the larger bitmap could not be allocated
    int partial = 0;
    std::optional<Held> held;
    long attempts = 0;
    fail_each_allocation(
        needed,
        [&] {
            held = build_font();
            attempts = mem_allocations();
        },
        [&](long n) {
            EXPECT_GE(attempts, n);
            EXPECT_LE(attempts, needed + 1);
            EXPECT_EQ(held.has_value(), n != 1) << "only a failed font_new leaves no font";
            if (!held.has_value())
                return;
            EXPECT_TRUE(held->range_fits);
            for (const std::string &entry : held->entries)
                EXPECT_EQ(allowed.count(entry), 1u) << entry;
            partial += held->entries != whole->entries ? 1 : 0;
        });
    EXPECT_GT(partial, 0);
}

} // namespace
