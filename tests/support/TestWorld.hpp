// The test-world fixture: a fresh runtime (in-memory store, no content unless given) and helpers
// to build the few objects a test needs and step frames of 1/60 s.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/Runtime.hpp"

namespace steppe_test {

inline std::filesystem::path repo_content() { return std::filesystem::path(STEPPE_SOURCE_DIR) / "content"; }

class TestWorld {
public:
    explicit TestWorld(engine::RuntimeOptions options = {}) : rt(std::move(options)) {}

    engine::Runtime rt;

    static constexpr double frame = 1.0 / 60.0;
    void frames(int n = 1) {
        for (int i = 0; i < n; ++i) rt.step(frame);
    }
    // Steps whole frames until `seconds` of real time have passed.
    void seconds(double s) {
        const double end = rt.real_time() + s - 1e-9;
        while (rt.real_time() < end) rt.step(frame);
    }
    engine::GameObject* make(const std::string& name, engine::GameObject* parent = nullptr) {
        return rt.create_object(name, parent);
    }
    template <class T> T* make_with(const std::string& name, engine::GameObject* parent = nullptr) {
        return make(name, parent)->add_component<T>();
    }
    bool logged(std::string_view text) const { return const_cast<engine::Runtime&>(rt).log().contains(text); }
    std::size_t errors() { return rt.log().error_count(); }
};

}  // namespace steppe_test
