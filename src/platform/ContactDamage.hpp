// ContactDamage: the damage a character's hit box deals to what it touches.
//
// Rules:
// - It sits on the object of a trigger collider (the hit box, usually a child of the character or
//   of its weapon). The game arms and disarms the blow by enabling and disabling that collider.
// - When the box starts touching a character while this component is enabled, that character's
//   HealthComponent (the nearest one on the touched collider's object or its ancestors) takes
//   `damage`, once per contact: the box must stop touching it (or be disarmed) before it can hurt
//   the same character again, however many of its colliders the box touches.
// - Never its own side: the HealthComponent on the box's own object or its ancestors is never
//   hurt, and when `target_tags` is not empty only characters whose object carries one of those
//   tags are (so allies' blows do nothing to the player and each other).
// - on_hit runs after each blow, with its damage, for bindings such as a receiver's own hurt
//   reaction.
#pragma once

#include <string>
#include <vector>

#include "engine/Component.hpp"
#include "engine/Object.hpp"
#include "engine/SceneEvent.hpp"

namespace platform {

class HealthComponent;

class ContactDamage : public engine::Component {
public:
    int damage = 10;                       // per blow, whole points
    std::vector<std::string> target_tags;  // empty: any character but its own
    engine::SceneEventOf<int> on_hit;      // after each blow, with its damage

    std::size_t touching() const { return touching_.size(); }  // characters in contact now

protected:
    void on_trigger_enter(engine::Collider& other) override;
    void on_trigger_exit(engine::Collider& other) override;
    void on_disable() override { touching_.clear(); }
    // Room for a few characters at once from the start, so that a fight's contacts allocate nothing.
    void awake() override { touching_.reserve(4); }

private:
    HealthComponent* receiver_of(engine::Collider& other) const;

    struct Contact {
        engine::Ref<HealthComponent> receiver;
        int colliders = 0;  // the receiver's colliders the box touches
    };
    std::vector<Contact> touching_;
};

}  // namespace platform
