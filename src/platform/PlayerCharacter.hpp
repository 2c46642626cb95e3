// PlayerCharacter: the player's character controller: movement, dead flag, message line, swimming.
//
// Rules:
// - Movement, in update, while alive, not riding and enabled: the joystick's direction
//   (Steering.hpp: relative to the main camera's heading, at most length 1) × speed × frame time,
//   where speed is sprint_speed while the sprint button is held, else walk_speed; it turns to
//   face the way it moves. On land the move slides along the navigation mesh's surface (nothing
//   passes walls or leaves the walkable area; without a mesh it moves freely); while swimming it
//   moves freely.
// - dead() is the HealthComponent's dead flag on the same object (false without one).
// - The message line: show_message(text, seconds) replaces the line; it reads empty once that many
//   real seconds have passed (real time, so it fades behind a paused menu too).
// - The swimming action: a trigger or collider of an object named or tagged "Water" that the
//   character's colliders start touching starts swimming (on_swim_start, once, and swimming()
//   true); when it touches no water any more, swimming ends (on_swim_end, once). While swimming,
//   on_under_water runs every under_water_interval seconds of game time, except while riding.
//   `arrow_manager` is a reference the game reads when swimming starts (may be empty).
// - riding is set by the horse while the character is mounted; the horse then moves it.
// - While enabled, the character is the navigation's focus: the agents round it walk in full
//   detail, those far from it in the cheaper far detail (Navigation.hpp).
#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/Component.hpp"
#include "engine/Object.hpp"
#include "engine/SceneEvent.hpp"
#include "platform/Water.hpp"

namespace platform {

class PlayerCharacter : public engine::Component {
public:
    float walk_speed = 3.0f;    // units per second
    float sprint_speed = 6.0f;  // units per second, while sprint is held
    std::string sprint_button = "Sprint";
    float message_seconds = 2.0f;                  // default duration of a message
    float under_water_interval = 2.0f;             // seconds between under-water callbacks
    engine::Ref<engine::Component> arrow_manager;  // the game's arrow counter, may be empty
    engine::SceneEvent on_swim_start;
    engine::SceneEvent on_swim_end;
    engine::SceneEvent on_under_water;
    bool riding = false;  // set by the horse while mounted

    // The scene's single player character, null when there is none.
    static PlayerCharacter* find(engine::Runtime& runtime);

    bool dead() const;
    bool swimming() const { return water_.in_water(); }
    glm::vec3 velocity() const { return velocity_; }  // of the last frame's own movement

    void show_message(const std::string& text, float seconds);
    void ShowMessage(const std::string& text) { show_message(text, message_seconds); }
    std::string message() const;  // empty once expired

protected:
    void on_enable() override;
    void on_disable() override;
    void update() override;
    void on_trigger_enter(engine::Collider& other) override { touch_water(other, +1); }
    void on_trigger_exit(engine::Collider& other) override { touch_water(other, -1); }

private:
    void move(double dt);
    void touch_water(engine::Collider& other, int change);

    glm::vec3 velocity_{0.0f};
    std::string message_;
    double message_until_ = 0;
    WaterContacts water_;
    double under_water_timer_ = 0;
};

}  // namespace platform
