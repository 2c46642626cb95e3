// Components registered only for the scene-data tests, and the content-folder fixture they share.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/Registry.hpp"
#include "engine/scene/SceneLibrary.hpp"
#include "support/TestWorld.hpp"

namespace steppe_test {

// A record inside a component field.
struct TestSceneMark {
    int count = 0;
    std::string label;
    std::vector<engine::Ref<engine::GameObject>> marks;
    static void fields(engine::RecordFields<TestSceneMark>& f);
};

class TestSceneShape : public engine::Component {
public:
    float size = 1.0f;
    void Grow();
};

class TestSceneBox : public TestSceneShape {
public:
    int sides = 6;
};

// Declared only as a base: scene data cannot make one.
class TestSceneAbstract : public engine::Component {
public:
    virtual int kind() const = 0;
};

// Every value kind the registry reads, and operations of every argument kind. Calls and the
// awake hook are recorded in calls() as "Object.Op(arg)".
class TestSceneProbe : public engine::Component {
public:
    int count = 0;
    float speed = 0.0f;
    bool flag = false;
    std::string label;
    glm::vec3 offset{0.0f};
    glm::quat turn{1.0f, 0.0f, 0.0f, 0.0f};
    engine::Color tint;
    engine::Sprite icon;
    engine::AudioClip clip;
    engine::Ref<engine::GameObject> target;
    engine::Ref<TestSceneShape> shape;
    engine::Ref<TestSceneProbe> peer;
    std::vector<engine::Ref<engine::GameObject>> items;
    TestSceneMark mark;
    std::vector<TestSceneMark> marks;
    engine::SceneEvent onFire;
    engine::SceneEventOf<int> onCount;

    void Ping();
    void Add(int amount);
    void Scale(float factor);
    void Toggle(bool on);
    void Say(const std::string& text);
    void Point(engine::GameObject* at);

    static std::vector<std::string>& calls();

protected:
    void awake() override;
};

// Looks objects up from its creation hooks, as a component that finds its partners when it is
// created does: by name (find), by tag and by type (the first TestSceneBox). What each hook found is
// recorded in TestSceneProbe::calls() as "Object.hook name=PATH tag=PATH type=PATH" ("none": nothing).
class TestSceneSeeker : public engine::Component {
public:
    std::string seek;  // the name and the tag looked up

protected:
    void awake() override;
    void on_enable() override;

private:
    void look(const std::string& hook);
};

// A temporary content folder (scenes/, templates/) with helpers to write files into it.
class ContentDir {
public:
    ContentDir();
    ~ContentDir();
    ContentDir(const ContentDir&) = delete;
    ContentDir& operator=(const ContentDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // `file` is "scenes/NAME" or "templates/NAME"; ".json" is added.
    void write(const std::string& file, const std::string& text) const;
    void remove(const std::string& file) const;

private:
    std::filesystem::path path_;
};

}  // namespace steppe_test
