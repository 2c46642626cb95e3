// CPU seconds of the calling thread (user and kernel, an fsync's kernel share included): on a
// shared machine, time spent waiting for a core does not count.
#pragma once

#include <ctime>

namespace bench {

inline double thread_seconds() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

}  // namespace bench
