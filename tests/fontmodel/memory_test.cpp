// The memory seam's budget, checked against the C library allocator's own
// account of the memory it has handed out.
#include <gtest/gtest.h>

#include <vector>

#include <malloc.h>

#include "fontmodel/memory.h"
#include "fontmodel/memory_testing.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
const bool own_allocator = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
const bool own_allocator = true;
#else
const bool own_allocator = false;
#endif
#else
const bool own_allocator = false;
#endif

// The bytes of the allocator's chunks in use, headers included, and of the
// blocks it mapped on their own.
size_t allocator_in_use() {
    struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// All the memory the allocator holds: its heap, free chunks included, and the
// blocks it mapped on their own.
size_t allocator_held() {
    struct mallinfo2 info = mallinfo2();
    return info.arena + info.hblkhd;
}

class MemoryBudget : public testing::Test {
  protected:
    void SetUp() override {
        if (own_allocator)
            GTEST_SKIP() << "the sanitizer's allocator keeps its own accounts";
        blocks.reserve(block_room); // now, so that the list itself is not measured
    }
    void TearDown() override {
        mem_set_budget(0);
        for (void *block : blocks)
            mem_free(block);
    }
    // Sets a budget of allowed bytes beyond what is live now.
    void allow(uint64_t allowed) {
        mem_set_budget(mem_live_bytes() + allowed);
    }
    const size_t block_room = 200000;
    std::vector<void *> blocks;
};

// A record per directory entry, a name per property: blocks of a few bytes,
// where the allocator's header is a large part of what each one takes.
TEST_F(MemoryBudget, ManySmallBlocksTakeNoMoreThanTheBudget) {
    const uint64_t allowed = 1 << 20;
    size_t before = allocator_in_use();
    allow(allowed);
    for (void *block; (block = mem_alloc(24)) != nullptr;) {
        blocks.push_back(block);
        ASSERT_LT(blocks.size(), block_room) << "the budget never ran out";
    }
    size_t after = allocator_in_use();
    EXPECT_GT(blocks.size(), 10000u);
    EXPECT_LE(after - before, allowed);
}

// Rounds of blocks, every other one freed while its neighbours stay, each
// round's blocks larger than the last round's: no freed block can be used
// again, and the heap grows by all that was ever asked for, live or not.
TEST_F(MemoryBudget, BlocksFreedBetweenKeptOnesCountAsTaken) {
    const uint64_t allowed = 4 << 20;
    size_t before = allocator_held();
    allow(allowed);
    bool refused = false;
    for (size_t size = 1000; size < 60000 && !refused; size += 1000) {
        size_t first = blocks.size();
        for (int i = 0; i < 64 && !refused; ++i) {
            void *block = mem_alloc(size);
            refused = block == nullptr;
            if (block != nullptr)
                blocks.push_back(block);
        }
        for (size_t i = first + 1; i < blocks.size(); i += 2) {
            mem_free(blocks[i]);
            blocks[i] = nullptr;
        }
    }
    size_t after = allocator_held();
    EXPECT_TRUE(refused);
    // The heap grows in steps that leave some room at its top.
    EXPECT_LE(after - before, allowed + (256 << 10));
}

} // namespace

// A caller's own fixed bookkeeping leaves the budget as it was: what the file
// may take is the same with it and without it.
TEST(MemoryBudgetOutside, BookkeepingIsNotCharged) {
    auto blocks_that_fit = [](bool with_bookkeeping) {
        mem_set_budget(mem_live_bytes() + (1 << 20));
        void *bookkeeping = with_bookkeeping ? mem_alloc_outside_budget(256 * 1024) : nullptr;
        std::vector<void *> taken;
        for (void *block; taken.size() < 1000 && (block = mem_alloc(4096)) != nullptr;)
            taken.push_back(block);
        mem_set_budget(0);
        for (void *block : taken)
            mem_free(block);
        mem_free(bookkeeping);
        return taken.size();
    };
    size_t plain = blocks_that_fit(false);
    EXPECT_GT(plain, 100u);
    EXPECT_LT(plain, 1000u); // the budget, not the loop, ended it
    EXPECT_EQ(blocks_that_fit(true), plain);
}
