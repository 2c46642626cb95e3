// Test support for animation: a content folder with animator controllers, and a probe component
// that animation events can be bound to.
#pragma once

#include <filesystem>
#include <string>

#include "engine/Component.hpp"
#include "engine/Runtime.hpp"
#include "engine/scene/SceneTestComponents.hpp"

namespace steppe_test {

// A temporary content folder with animators/ beside scenes/ and templates/.
class AnimContent {
public:
    AnimContent() { std::filesystem::create_directories(dir.path() / "animators"); }
    void controller(const std::string& name, const std::string& text) const { dir.write("animators/" + name, text); }
    engine::RuntimeOptions options() const {
        engine::RuntimeOptions o;
        o.content_dir = dir.path();
        return o;
    }
    ContentDir dir;
};

// Counts the calls an event binding makes.
class AnimProbe : public engine::Component {
public:
    int hits = 0;
    std::string last;
    void Hit() { ++hits; }
    void Note(const std::string& text) { last = text; }
};

}  // namespace steppe_test
