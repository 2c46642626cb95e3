// Counts heap allocations made by the benchmark process (operator new is replaced in
// AllocCounter.cpp), so a benchmark can report allocations per frame, and the bytes they hold
// (by the allocator's usable size; what C code mallocs itself is not seen), with a high-water mark.
#pragma once

#include <cstdint>

namespace bench {
std::uint64_t allocations();
std::uint64_t live_bytes();
std::uint64_t peak_bytes();  // the most live_bytes() since the last reset_peak()
void reset_peak();
}  // namespace bench
