// The slot pool behind every handle: reuse order, generations, the two-step end and the owners'
// lists; and the checks that stop a misuse in the debug and sanitizer builds.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/SlotPool.hpp"

using namespace engine;

namespace {

// The smallest record these tests need. A generation that starts at 1 is why the first handle to a
// slot is checked with holds(i, 1), and no_slot ends a chain of indexes.
struct PoolSlot {
    int value = 0;
    std::uint32_t generation = 1;
    std::uint32_t next_free = no_slot;
    std::uint32_t prev = no_slot;
    std::uint32_t next = no_slot;
};

std::vector<int> list_values(const SlotPool<PoolSlot>& pool, SlotList list) {
    std::vector<int> out;
    // Follows only the next links from the head, so a wrong prev link would not show here.
    for (std::uint32_t i = list.head; i != no_slot; i = pool[i].next) out.push_back(pool[i].value);
    return out;
}

}  // namespace

TEST(SlotPool, ReleasedSlotsAreReusedLastFirstWithTheirGenerationMovedOn) {
    SlotPool<PoolSlot> pool;
    const std::uint32_t a = pool.take(), b = pool.take(), c = pool.take();
    pool[b].value = 7;
    pool.release(a);
    pool.release(b);
    EXPECT_EQ(pool.live(), 1u);
    EXPECT_FALSE(pool.holds(b, 1));
    EXPECT_TRUE(pool.holds(c, 1));
    const std::uint32_t again = pool.take();
    // Slots a and b were released in that order, so b comes back first and a on the take after it.
    EXPECT_EQ(again, b);
    EXPECT_EQ(pool[again].value, 0) << "a reused slot holds a fresh record";
    EXPECT_TRUE(pool.holds(b, 2));
    EXPECT_EQ(pool.take(), a);
    // Indexes 0, 1 and 2 are all taken again by now, so the new slot gets index 3 and the size
    // becomes 4.
    EXPECT_EQ(pool.take(), 3u) << "with no free slot the pool grows";
    EXPECT_EQ(pool.size(), 4u);
}

TEST(SlotPool, ARetiredSlotKeepsItsRecordAndWaitsForRecycle) {
    SlotPool<PoolSlot> pool;
    const std::uint32_t a = pool.take();
    pool[a].value = 5;
    // The first step of the end: handles stop matching at once, while the record stays readable
    // until recycle frees the slot.
    pool.retire(a);
    EXPECT_FALSE(pool.holds(a, 1));
    EXPECT_EQ(pool[a].value, 5) << "a function of the record may still be running";
    EXPECT_EQ(pool.take(), 1u) << "not reused before recycle";
    pool.recycle(a);
    EXPECT_EQ(pool.take(), a);
    // The generation moves once over retire and recycle together, from 1 to 2.
    EXPECT_EQ(pool[a].generation, 2u);
}

TEST(SlotPool, AnOwnersListDropsAnyMemberAndKeepsTheRestInOrder) {
    struct Case {
        const char* name;
        int drop;  // value of the member taken out
        std::vector<int> left;
    };
    const Case cases[] = {
        {"head", 3, {2, 1}},
        {"middle", 2, {3, 1}},
        {"tail", 1, {3, 2}},
    };
    for (const Case& c : cases) {
        SlotPool<PoolSlot> pool;
        SlotList list;
        std::uint32_t index_of[4] = {};
        for (int v = 1; v <= 3; ++v) {
            index_of[v] = pool.take();
            pool[index_of[v]].value = v;
            // Each member goes in at the front, so values linked as 1, 2, 3 read back as 3, 2, 1.
            pool.link_first(list, index_of[v]);
        }
        pool.unlink(list, index_of[c.drop]);
        EXPECT_EQ(list_values(pool, list), c.left) << c.name;
    }
}

TEST(SlotPoolDeathTest, ReleasingASlotTwiceStopsInCheckedBuilds) {
#if defined(STEPPE_ASSERTS) && STEPPE_ASSERTS
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    SlotPool<PoolSlot> pool;
    const std::uint32_t a = pool.take();
    pool.release(a);
    // The statement dies in a child process, so this pool is unchanged and still has one slot when
    // index 7 is tried next.
    EXPECT_DEATH(pool.release(a), "internal error .*only a taken slot ends");
    EXPECT_DEATH(pool[7], "a slot index inside the pool");
#else
    GTEST_SKIP() << "checks are compiled out of this build";
#endif
}
