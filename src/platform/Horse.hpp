// Horse: the horse the player rides, with its mounted bow and its swimming.
//
// Rules:
// - Mount(): when it has no rider and the scene's living PlayerCharacter stands within
//   mount_distance (horizontal), that character becomes the rider: its `riding` flag is set, it is
//   seated at the saddle, the mounted bow's object (if set) is activated, then on_mount runs.
//   Otherwise nothing happens. Dismount(): the rider is set down beside the horse (on the walkable
//   surface), its `riding` flag cleared, the mounted bow's object deactivated, then on_dismount
//   runs. ToggleMount() does whichever applies. A rider that dies stays seated: the game decides.
// - Riding, in update: the joystick steers the horse (Steering.hpp) at ride_speed, sprint_speed
//   while the sprint button is held, or swim_speed while it swims; on land it keeps to the walkable
//   surface, in deep water it swims freely. The rider is carried at the saddle, facing the same way.
// - Swimming: the horse's colliders touching an object named or tagged "Water" start it
//   (on_swim_enter, once), touching none ends it (on_swim_exit, once); with or without a rider.
// - Its damage is taken by a HealthComponent on the same object (scene data), like any character.
#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/Component.hpp"
#include "engine/Object.hpp"
#include "engine/SceneEvent.hpp"
#include "platform/Water.hpp"

namespace platform {

class PlayerCharacter;

class Horse : public engine::Component {
public:
    float mount_distance = 3.0f;
    float ride_speed = 8.0f;  // units per second
    float sprint_speed = 12.0f;
    float swim_speed = 3.0f;
    std::string sprint_button = "Sprint";
    glm::vec3 saddle{0.0f, 1.2f, 0.0f};           // where the rider sits, in the horse's axes
    glm::vec3 dismount_offset{1.5f, 0.0f, 0.0f};  // where the rider is set down, in the horse's axes
    engine::Ref<engine::GameObject> mounted_bow;  // active only while ridden; may be empty
    engine::SceneEvent on_mount, on_dismount, on_swim_enter, on_swim_exit;

    bool mounted() const { return rider() != nullptr; }
    bool swimming() const { return water_.in_water(); }
    PlayerCharacter* rider() const;

    void Mount();
    void Dismount();
    void ToggleMount();

protected:
    void awake() override;
    void update() override;
    void late_update() override;
    void on_trigger_enter(engine::Collider& other) override { touch_water(other, +1); }
    void on_trigger_exit(engine::Collider& other) override { touch_water(other, -1); }

private:
    void seat_rider();
    void touch_water(engine::Collider& other, int change);

    engine::Ref<PlayerCharacter> rider_;
    WaterContacts water_;
};

}  // namespace platform
