// Counts heap allocations made by the benchmark process (operator new is replaced in
// AllocCounter.cpp), so a benchmark can report allocations per frame.
#pragma once

#include <cstdint>

namespace bench {
std::uint64_t allocations();
}
