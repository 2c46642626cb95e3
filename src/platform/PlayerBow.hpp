// PlayerBow: the player's bow: it aims while the aim button is held and shoots on the shoot button.
//
// Rules:
// - aiming() is true while `aim_button` is held, the character's CombatInput (if it has one) is
//   enabled, its ItemInventory (if it has one) holds a bow in the weapon hand, and its
//   PlayerCharacter (if it has one) is not riding: on horseback the horse's mounted bow aims. on_aim_start and
//   on_aim_end run when that changes (checked in update).
// - While aiming, a press of `shoot_button` shoots: a copy of the template `arrow_template` (the
//   object is tagged "Arrow") is made at the character's position + `muzzle` (in the character's
//   own axes), facing its forward, its rigid body given `arrow_speed` along it, its Arrow told the
//   damage and the shooter; then on_shot runs (the game counts arrows there). At most one shot per
//   `reload_seconds`.
// - A missing or bad template logs an error and shoots nothing; on_shot does not run then.
//
// Arrow: a shot arrow. On its first contact (trigger or solid) with a collider that is not the
// shooter's, the nearest HealthComponent on that collider's object or its ancestors takes
// `damage`; the arrow is destroyed on that contact whatever it hit (a wall, the ground), except
// water and other triggers without health, which it passes through. It is destroyed after
// `lifetime` seconds if it hits nothing.
#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/Component.hpp"
#include "engine/Object.hpp"
#include "engine/SceneEvent.hpp"

namespace platform {

class HealthComponent;

class PlayerBow : public engine::Component {
public:
    std::string aim_button = "LT";
    std::string shoot_button = "RT";
    std::string arrow_template = "Arrow";
    float arrow_speed = 30.0f;  // units per second
    float arrow_damage = 25.0f;
    float reload_seconds = 0.5f;
    glm::vec3 muzzle{0.0f, 1.5f, 0.8f};  // in the character's axes
    engine::SceneEvent on_aim_start, on_aim_end, on_shot;

    bool aiming() const;
    int shots() const { return shots_; }
    bool shoot();  // as the shoot button does; false when nothing flew
    void Shoot() { shoot(); }

protected:
    void update() override;

private:
    bool was_aiming_ = false;
    double last_shot_ = -1e9;
    int shots_ = 0;
};

class Arrow : public engine::Component {
public:
    float damage = 25.0f;
    float lifetime = 5.0f;                    // seconds of game time
    engine::Ref<engine::GameObject> shooter;  // never hurt; may be empty

    bool spent() const { return spent_; }

protected:
    void start() override;
    void on_trigger_enter(engine::Collider& other) override { hit(other, true); }
    void on_collision_enter(engine::Collision& contact) override;

private:
    void hit(engine::Collider& other, bool trigger);
    bool spent_ = false;
};

}  // namespace platform
