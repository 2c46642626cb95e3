// Test support for the physics suites: a spy that writes every physics callback it gets as
// "<object>:<hook>:<other object>", and a fixture that builds shapes and steps the runtime one
// physics step at a time.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/physics/Physics.hpp"
#include "support/TestWorld.hpp"

namespace steppe_test {

// Add it to an object and it hears the physics callbacks meant for that object, not for one chosen
// collider. Each hook passes through record(), which logs first and reacts second.
class PhysicsSpy : public engine::Component {
public:
    // Not owned. The list must outlive the spy's last callback; null turns logging off but still
    // lets react run.
    std::vector<std::string>* out = nullptr;
    // Runs after recording, so a test can destroy or disable things from inside a callback.
    std::function<void(PhysicsSpy&, std::string_view hook, engine::Collider& other)> react;
    // Copies of what on_collision_enter received, kept so that normals, points and velocities can
    // be checked after the step is over. They are stored whether or not out is set.
    std::vector<engine::Collision> collisions;

    void on_trigger_enter(engine::Collider& other) override { record("enter", other); }
    void on_trigger_stay(engine::Collider& other) override { record("stay", other); }
    void on_trigger_exit(engine::Collider& other) override { record("exit", other); }
    void on_collision_enter(engine::Collision& collision) override {
        // Stored before record(), so a reaction already finds the current collision at the back of
        // the list.
        collisions.push_back(collision);
        record("collision", *collision.collider);
    }

private:
    // Both names are read and the entry is written before react runs, because the reaction may
    // destroy or disable either side. The entry therefore stands whatever the reaction does.
    void record(std::string_view hook, engine::Collider& other) {
        if (out) out->push_back(name() + ":" + std::string(hook) + ":" + other.name());
        if (react) react(*this, hook, other);
    }
};

// Spies made through spy() share one log, so its order is the order in which the callbacks ran
// across all those objects. The usual round is: build shapes, attach spies, call physics_steps(),
// then compare take() with the expected entries.
class PhysicsFixture : public ::testing::Test {
protected:
    TestWorld world;
    std::vector<std::string> log;

    engine::Physics& physics() { return world.rt.system<engine::Physics>(); }

    // The parent is given at creation and the position set afterwards, so the move applies to an
    // object already in its place in the hierarchy.
    engine::GameObject* object(const std::string& name, const glm::vec3& position,
                               engine::GameObject* parent = nullptr) {
        engine::GameObject* o = world.make(name, parent);
        o->transform().set_position(position);
        return o;
    }
    // Makes a root object holding one collider. Size and radius keep the component's defaults
    // unless the test changes them before stepping.
    template <class C> C* shape(const std::string& name, const glm::vec3& position, bool trigger = false) {
        C* c = object(name, position)->add_component<C>();
        c->is_trigger = trigger;
        return c;
    }
    // Adds a new spy on every call, so calling it twice for one object logs each of its callbacks
    // twice.
    PhysicsSpy* spy(engine::GameObject* o) {
        auto* s = o->add_component<PhysicsSpy>();
        s->out = &log;
        return s;
    }
    // Goes to the component's object, so a spy asked for on one collider also hears about its
    // siblings.
    PhysicsSpy* spy(engine::Component* c) { return spy(&c->game_object()); }
    // Frames of exactly one fixed step each.
    void physics_steps(int n = 1) {
        for (int i = 0; i < n; ++i) world.rt.step(engine::Runtime::fixed_delta);
    }
    // Hands over the entries gathered since the last take() and leaves the log empty, so each
    // comparison covers only the steps in between. The clear() is needed because a moved-from
    // vector is only guaranteed to be valid, not empty. The log itself stays in place, which keeps
    // the spies' pointers good.
    std::vector<std::string> take() {
        std::vector<std::string> out = std::move(log);
        log.clear();
        return out;
    }
};

using Calls = std::vector<std::string>;

// A collider described as data, for tables of cases.
struct ShapeSpec {
    // Selects which of the size fields build() reads; those of the other kinds are ignored.
    enum class Kind { Box, Sphere, Capsule } kind = Kind::Box;
    glm::vec3 position{0.0f};
    // glm's quaternion constructor takes w first, so this is the identity rotation.
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
    glm::vec3 size{1.0f};  // box
    float radius = 0.5f;   // sphere, capsule
    float height = 2.0f;   // capsule
    int direction = 1;     // capsule

    // Like scaled(), returns the spec itself so calls can be chained onto box_at() and the others.
    // On a temporary the reference lasts only for the full expression, so copy the result into a
    // ShapeSpec rather than binding a reference to it.
    ShapeSpec& turned(const glm::quat& q) {
        rotation = q;
        return *this;
    }
    ShapeSpec& scaled(const glm::vec3& s) {
        scale = s;
        return *this;
    }
};

inline ShapeSpec box_at(const glm::vec3& p, const glm::vec3& size = glm::vec3(1.0f)) {
    ShapeSpec s;
    s.kind = ShapeSpec::Kind::Box;
    s.position = p;
    s.size = size;
    return s;
}
inline ShapeSpec sphere_at(const glm::vec3& p, float radius = 0.5f) {
    ShapeSpec s;
    s.kind = ShapeSpec::Kind::Sphere;
    s.position = p;
    s.radius = radius;
    return s;
}
inline ShapeSpec capsule_at(const glm::vec3& p, int direction = 1, float radius = 0.5f, float height = 2.0f) {
    ShapeSpec s;
    s.kind = ShapeSpec::Kind::Capsule;
    s.position = p;
    s.direction = direction;
    s.radius = radius;
    s.height = height;
    return s;
}
// Degrees about an axis, as a rotation.
inline glm::quat turn(float degrees, const glm::vec3& axis) {
    // angleAxis expects a unit axis. Normalizing lets callers pass any length, so {0, 0, 2} turns
    // like {0, 0, 1}, but a zero axis has no direction and gives NaNs.
    return glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
}

// Turns a spec into a live object with one collider and returns it as the base type, so a table
// can mix kinds. It leaves is_trigger alone; a caller wanting a trigger sets it on the result.
inline engine::Collider* build(engine::Runtime& rt, const ShapeSpec& spec, const std::string& name) {
    engine::GameObject* o = rt.create_object(name);
    o->transform().set_position(spec.position);
    o->transform().set_rotation(spec.rotation);
    o->transform().set_local_scale(spec.scale);
    switch (spec.kind) {
        case ShapeSpec::Kind::Box: {
            auto* c = o->add_component<engine::BoxCollider>();
            c->size = spec.size;
            return c;
        }
        case ShapeSpec::Kind::Sphere: {
            auto* c = o->add_component<engine::SphereCollider>();
            c->radius = spec.radius;
            return c;
        }
        case ShapeSpec::Kind::Capsule: {
            auto* c = o->add_component<engine::CapsuleCollider>();
            c->radius = spec.radius;
            c->height = spec.height;
            c->direction = spec.direction;
            return c;
        }
    }
    // Reached only if kind holds a value outside the three enumerators.
    return nullptr;
}

}  // namespace steppe_test
