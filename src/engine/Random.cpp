#include "engine/Random.hpp"

namespace engine {

int Random::range(int a, int b) {
    if (b <= a) return a;
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - a);
    // Rejection sampling keeps every value equally likely.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    std::uint64_t x;
    do {
        x = next();
    } while (x >= limit);
    return static_cast<int>(a + static_cast<std::int64_t>(x % span));
}

float Random::range(float a, float b) {
    // 24 random bits over [0, 2^24] inclusive of both ends.
    const std::uint64_t x = next() % ((1u << 24) + 1);
    const double t = static_cast<double>(x) / static_cast<double>(1u << 24);
    return static_cast<float>(a + (static_cast<double>(b) - a) * t);
}

}  // namespace engine
