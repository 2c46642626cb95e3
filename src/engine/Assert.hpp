// Checks of our own invariants: a failed one is a bug in this program, never bad input (bad input
// gets a clear error naming the file and place instead).
//
// STEPPE_ASSERT(condition, what) is checked in the debug and sanitizer builds (the build defines
// STEPPE_ASSERTS=1 for them) and compiles to nothing in release, where the condition is not even
// evaluated; keep it free of side effects. A failure prints the place, the condition and `what`
// to stderr and aborts, so a death test or a debugger stops exactly there.
// STEPPE_CHECK(condition, what) is the same check kept in every build, for the few places where
// going on would be undefined behaviour and the check costs nothing that shows.
#pragma once

namespace engine {

[[noreturn]] void internal_error(const char* condition, const char* what, const char* file, int line);

}  // namespace engine

#define STEPPE_CHECK(condition, what) \
    ((condition) ? static_cast<void>(0) : ::engine::internal_error(#condition, what, __FILE__, __LINE__))

#if defined(STEPPE_ASSERTS) && STEPPE_ASSERTS
#define STEPPE_ASSERT(condition, what) STEPPE_CHECK(condition, what)
#else
#define STEPPE_ASSERT(condition, what) static_cast<void>(sizeof(!(condition)))
#endif
