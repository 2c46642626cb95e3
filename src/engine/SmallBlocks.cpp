/*
 * Serves small requests from per-size linked lists of freed blocks, turning to the global
 * allocator when a list is empty or full. One mutex guards the heads and counts of all lists, and
 * the allocator is called for blocks outside it. The size alone picks the list, so give_back()
 * needs the size that take() got.
 */
#include "engine/SmallBlocks.hpp"

#include <algorithm>
#include <array>
#include <mutex>

namespace engine {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool pooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool pooled = false;
#else
constexpr bool pooled = true;
#endif
#else
constexpr bool pooled = true;
#endif

constexpr std::size_t step = 16;
constexpr std::size_t sizes = SmallBlocks::max_size / step;
constexpr std::size_t kept_bytes_per_size = 64 * 1024;  // beyond it a list keeps at least min_kept
constexpr std::size_t min_kept = 128;

struct FreeBlock {
    // The link lies in the free block's own memory, so waiting blocks need no extra storage.
    FreeBlock* next;
};

struct Lists {
    std::mutex mutex;
    std::array<FreeBlock*, sizes> head{};
    std::array<std::size_t, sizes> count{};
    std::size_t total = 0;
};

// Never destroyed: objects freed by static destructors at exit still give their blocks back here.
Lists& lists() {
    static Lists* const all = new Lists;
    return *all;
}

// 1 to 16 give 0, 17 gives 1 and 1024 gives 63; the test for 0 keeps size - 1 from wrapping.
std::size_t size_index(std::size_t size) { return size == 0 ? 0 : (size - 1) / step; }

std::size_t bound(std::size_t index) {
    const std::size_t block = (index + 1) * step;
    // A list of 16-byte blocks keeps 4096; for 1024-byte blocks the division gives 64, which
    // min_kept raises to 128.
    return std::max(min_kept, kept_bytes_per_size / block);
}

}  // namespace

void* SmallBlocks::take(std::size_t size) {
    if (!pooled || size > max_size) return ::operator new(size);
    const std::size_t index = size_index(size);
    {
        Lists& all = lists();
        const std::lock_guard lock(all.mutex);
        if (FreeBlock* block = all.head[index]) {
            all.head[index] = block->next;
            --all.count[index];
            --all.total;
            return block;
        }
    }
    // Rounded up, so the block can later serve another size of its list: 20 bytes get 32.
    return ::operator new((index + 1) * step);
}

void SmallBlocks::give_back(void* block, std::size_t size) noexcept {
    if (!block) return;
    if (!pooled || size > max_size) {
        ::operator delete(block);
        return;
    }
    const std::size_t index = size_index(size);
    {
        Lists& all = lists();
        const std::lock_guard lock(all.mutex);
        if (all.count[index] < bound(index)) {
            all.head[index] = new (block) FreeBlock{all.head[index]};
            ++all.count[index];
            ++all.total;
            return;
        }
    }
    ::operator delete(block);
}

std::size_t SmallBlocks::kept() {
    Lists& all = lists();
    const std::lock_guard lock(all.mutex);
    return all.total;
}

}  // namespace engine
