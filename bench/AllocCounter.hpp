// Counts heap allocations made by the benchmark process (operator new is replaced in
// AllocCounter.cpp), so a benchmark can report allocations per frame, and the bytes they hold
// (by the allocator's usable size; what C code mallocs itself is not seen), with a high-water mark.
//
// To find where a counted allocation comes from, run with STEPPE_ALLOC_TRACE=N: the first N
// allocations made while tracing is on (FrameTimes turns it on for each frame it times, so only the
// measured frames, after the warm-up) print their size and a call stack on stderr, one frame a
// line as "binary(+offset)"; `addr2line -Cfpe BINARY OFFSET` names the place.
#pragma once

#include <cstdint>

namespace bench {
std::uint64_t allocations();
std::uint64_t live_bytes();
std::uint64_t peak_bytes();  // the most live_bytes() since the last reset_peak()
void reset_peak();
void set_tracing(bool on);  // whether allocations print their stacks (see above)
}  // namespace bench
