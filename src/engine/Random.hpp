// The runtime's seedable random numbers.
//
// range(int a, int b) excludes b (and returns a when b <= a); range(float a, float b) includes
// both ends. The mapping from the generator's output is our own arithmetic, so the same seed
// gives the same numbers with every standard library. The generator's state is fully told by the
// seed and the number of draws since (state(), for the state hash).
#pragma once

#include <cstdint>
#include <random>

namespace engine {

class Random {
public:
    explicit Random(std::uint64_t seed = 0) { this->seed(seed); }
    void seed(std::uint64_t seed) {
        engine_.seed(seed);
        seed_ = seed;
        draws_ = 0;
    }
    struct State {
        std::uint64_t seed;
        std::uint64_t draws;  // raw outputs taken since seeding
    };
    State state() const { return {seed_, draws_}; }

    int range(int a, int b);
    float range(float a, float b);
    float value() { return range(0.0f, 1.0f); }  // 0 to 1, both included

private:
    std::uint64_t next() {
        ++draws_;
        return engine_();
    }

    std::mt19937_64 engine_;
    std::uint64_t seed_ = 0, draws_ = 0;
};

}  // namespace engine
