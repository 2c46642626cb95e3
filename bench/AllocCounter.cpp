/*
 * Replaces the global operator new and delete forms defined below, so that blocks pass through
 * counted() on the way in and released() on the way out, both built on malloc and free. The two
 * share atomic totals that the bench functions read and reset. Relaxed ordering is enough because
 * the totals publish no other data. While tracing is on, counted() also hands the size to trace(),
 * which spends a budget taken from the environment.
 */
#include "AllocCounter.hpp"

#include <execinfo.h>
#include <malloc.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace {
std::atomic<std::uint64_t> g_allocations{0};
std::atomic<std::uint64_t> g_live{0};
std::atomic<std::uint64_t> g_peak{0};

// The stack printing of STEPPE_ALLOC_TRACE: how many stacks are still to print (read once, at the
// first traced allocation), whether tracing is on, and a guard so printing never traces itself.
std::atomic<bool> g_tracing{false};
// Negative means the variable has not been read yet; 0 means nothing is left to print.
std::atomic<long> g_trace_left{-1};
thread_local bool t_in_trace = false;

void trace(std::size_t size) {
    long left = g_trace_left.load(std::memory_order_relaxed);
    if (left < 0) {
        const char* text = std::getenv("STEPPE_ALLOC_TRACE");
        left = text ? std::atol(text) : 0;
        g_trace_left.store(left, std::memory_order_relaxed);
    }
    if (left <= 0) return;
    g_trace_left.store(left - 1, std::memory_order_relaxed);
    t_in_trace = true;
    char header[64];
    const int length = std::snprintf(header, sizeof header, "allocation of %zu bytes:\n", size);
    if (length > 0 && ::write(2, header, static_cast<std::size_t>(length)) < 0) {}
    void* frames[40];
    // Writes straight to the descriptor, where backtrace_symbols would malloc its result.
    backtrace_symbols_fd(frames, backtrace(frames, 40), 2);
    t_in_trace = false;
}

void* counted(std::size_t size) {
    // malloc(0) may return null, which operator new would take for failure, so zero asks for one
    // byte.
    void* p = std::malloc(size ? size : 1);
    if (!p) return nullptr;
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (g_tracing.load(std::memory_order_relaxed) && !t_in_trace) trace(size);
    // fetch_add returns the old total, so the size is added again: 100 live plus a 24-byte block
    // gives 124.
    const std::uint64_t live =
        g_live.fetch_add(malloc_usable_size(p), std::memory_order_relaxed) + malloc_usable_size(p);
    // A failed exchange reloads peak, so the loop ends once another thread has stored a value at
    // least as high.
    for (std::uint64_t peak = g_peak.load(std::memory_order_relaxed);
         live > peak && !g_peak.compare_exchange_weak(peak, live, std::memory_order_relaxed);) {}
    return p;
}

void released(void* p) {
    if (!p) return;
    // The size must be read before free, and matches what counted() added.
    g_live.fetch_sub(malloc_usable_size(p), std::memory_order_relaxed);
    std::free(p);
}
}  // namespace

namespace bench {
std::uint64_t allocations() { return g_allocations.load(std::memory_order_relaxed); }
std::uint64_t live_bytes() { return g_live.load(std::memory_order_relaxed); }
std::uint64_t peak_bytes() { return g_peak.load(std::memory_order_relaxed); }
// Restarts from the bytes still held, not zero: with 500 live and a peak of 900, the peak becomes
// 500.
void reset_peak() { g_peak.store(g_live.load(std::memory_order_relaxed), std::memory_order_relaxed); }
void set_tracing(bool on) { g_tracing.store(on, std::memory_order_relaxed); }
}  // namespace bench

void* operator new(std::size_t size) {
    if (void* p = counted(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return counted(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return counted(size); }
void operator delete(void* p) noexcept { released(p); }
void operator delete[](void* p) noexcept { released(p); }
// The size passed in is ignored, since released() asks the allocator.
void operator delete(void* p, std::size_t) noexcept { released(p); }
void operator delete[](void* p, std::size_t) noexcept { released(p); }
