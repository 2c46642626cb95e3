// SmallBlocks: free lists of small memory blocks, one per size (in steps of 16 bytes up to
// max_size), for what is made and freed again and again: objects and components, and their lists.
// A block given back waits in its list (up to a bound per size, past which it goes back to the
// heap), and the next request of that size takes it, so spawning what was destroyed before
// allocates nothing. Larger blocks, and every block in a build under AddressSanitizer (which must
// still see a use after free), go straight to the global allocator. Blocks are aligned as the
// global allocator aligns them.
#pragma once

#include <cstddef>
#include <new>

namespace engine {

class SmallBlocks {
public:
    static constexpr std::size_t max_size = 1024;
    static void* take(std::size_t size);
    static void give_back(void* block, std::size_t size) noexcept;  // `size` as taken
    static std::size_t kept();                                      // blocks waiting in the lists
};

// A standard allocator over SmallBlocks, for the lists objects keep.
template <class T> struct SmallBlockAllocator {
    using value_type = T;
    SmallBlockAllocator() = default;
    template <class U> SmallBlockAllocator(const SmallBlockAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(SmallBlocks::take(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { SmallBlocks::give_back(p, n * sizeof(T)); }
    template <class U> bool operator==(const SmallBlockAllocator<U>&) const noexcept { return true; }
};

}  // namespace engine
