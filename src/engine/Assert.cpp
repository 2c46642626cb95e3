/*
 * Reports a failed check on stderr, then ends the process without returning to the caller.
 */
#include "engine/Assert.hpp"

#include <cstdio>
#include <cstdlib>

namespace engine {

void internal_error(const char* condition, const char* what, const char* file, int line) {
    std::fprintf(stderr, "steppe: internal error at %s:%d: %s (failed: %s)\n", file, line, what, condition);
    // Flushed first because abort() need not flush open streams.
    std::fflush(stderr);
    std::abort();
}

}  // namespace engine
