// The free lists objects and components are made from: a block given back is handed out again for
// its own size and no other, an object freed through its base returns its block to its own size,
// the lists keep a bounded number, and alignment holds. Under AddressSanitizer every block goes
// straight to the heap, so that a use after free is still caught; the reuse checks are skipped.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Object.hpp"
#include "engine/SmallBlocks.hpp"

#if defined(__SANITIZE_ADDRESS__)
#define SMALL_BLOCKS_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SMALL_BLOCKS_UNDER_ASAN 1
#endif
#endif

namespace small_blocks_test {

using engine::SmallBlocks;

#if defined(SMALL_BLOCKS_UNDER_ASAN)
constexpr bool reused = false;
#else
constexpr bool reused = true;
#endif

template <std::size_t Payload> struct Thing : engine::Object { unsigned char payload[Payload] = {}; };
struct alignas(64) Wide : engine::Object {
    unsigned char payload[40] = {};
};

TEST(SmallBlocks, AGivenBackBlockIsTakenAgainForItsOwnSizeOnly) {
    if (!reused) GTEST_SKIP() << "blocks go straight to the heap under AddressSanitizer";
    struct Case {
        std::size_t size, same_size, other_size;
    };
    const Case cases[] = {{1, 16, 17}, {24, 32, 48}, {200, 208, 192}, {1024, 1009, 1008}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        void* block = SmallBlocks::take(c.size);
        SmallBlocks::give_back(block, c.size);
        void* other = SmallBlocks::take(c.other_size);
        EXPECT_NE(other, block);
        void* again = SmallBlocks::take(c.same_size);
        EXPECT_EQ(again, block);
        SmallBlocks::give_back(again, c.same_size);
        SmallBlocks::give_back(other, c.other_size);
    }
}

TEST(SmallBlocks, AnObjectFreedThroughItsBaseGivesItsBlockToItsOwnSize) {
    if (!reused) GTEST_SKIP() << "blocks go straight to the heap under AddressSanitizer";
    std::unique_ptr<engine::Object> big = std::make_unique<Thing<300>>();
    const void* place = big.get();
    big.reset();  // the virtual destructor passes the size of Thing<300>
    const auto small = std::make_unique<Thing<8>>();
    EXPECT_NE(static_cast<const void*>(small.get()), place);
    const auto again = std::make_unique<Thing<300>>();
    EXPECT_EQ(static_cast<const void*>(again.get()), place);
}

TEST(SmallBlocks, TheListsKeepABoundedNumberAndLargerBlocksAreNotKept) {
    const std::size_t before = SmallBlocks::kept();
    std::vector<void*> blocks;
    for (int i = 0; i < 1000; ++i) blocks.push_back(SmallBlocks::take(SmallBlocks::max_size));
    for (void* b : blocks) SmallBlocks::give_back(b, SmallBlocks::max_size);
    const std::size_t after = SmallBlocks::kept();
    EXPECT_LE(after - before, 128u);
    if (reused) {
        EXPECT_GT(after, before);
    }
    void* large = SmallBlocks::take(SmallBlocks::max_size + 1);
    SmallBlocks::give_back(large, SmallBlocks::max_size + 1);
    EXPECT_EQ(SmallBlocks::kept(), after);
}

TEST(SmallBlocks, BlocksAreAlignedAsTheHeapAlignsAndWideTypesAsTheyAsk) {
    for (std::size_t size : {1u, 16u, 40u, 100u, 1000u}) {
        void* block = SmallBlocks::take(size);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % alignof(std::max_align_t), 0u) << size;
        SmallBlocks::give_back(block, size);
    }
    for (int i = 0; i < 4; ++i) {
        const auto wide = std::make_unique<Wide>();
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(wide.get()) % 64, 0u);
    }
}

}  // namespace small_blocks_test
