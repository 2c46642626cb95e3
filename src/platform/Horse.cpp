/*
 * Lets the player mount a horse, steers it while ridden and reports when it enters or leaves
 * water. The reference to the rider is the only record of being mounted; the player's own riding
 * flag is set and cleared alongside it. Each frame update moves the horse and late_update puts the
 * rider back on the saddle.
 */
#include "platform/Horse.hpp"

#include "engine/GameObject.hpp"
#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"
#include "engine/physics/Collider.hpp"
#include "platform/PlayerCharacter.hpp"
#include "platform/Steering.hpp"
#include "platform/VirtualInput.hpp"

namespace platform {

PlayerCharacter* Horse::rider() const { return rider_.get(); }

void Horse::awake() {
    // Puts the bow away at the start, whatever state the scene gave it.
    if (mounted_bow) mounted_bow->set_active(false);
}

void Horse::Mount() {
    // Guards: one rider at a time; the player must be there, alive and on foot.
    if (mounted()) return;
    PlayerCharacter* player = PlayerCharacter::find(runtime());
    if (!player || player->dead() || player->riding) return;
    const glm::vec3 d = player->transform().position() - transform().position();
    // Height is ignored: an offset of (2, 5, 2) measures about 2.83, within the default 3.
    if (glm::length(glm::vec2(d.x, d.z)) > mount_distance) return;
    rider_ = engine::Ref<PlayerCharacter>(player);
    player->riding = true;
    seat_rider();
    if (mounted_bow) mounted_bow->set_active(true);
    on_mount.invoke();
}

void Horse::Dismount() {
    PlayerCharacter* player = rider();
    if (!player) return;
    // The rider is released before the events run, so on_dismount listeners already see mounted()
    // as false; the local pointer still serves for setting the player down.
    rider_ = {};
    player->riding = false;
    // The walk starts at the horse's own position, not at the raised saddle. A horse at (10, 0, 4)
    // without rotation aims for (11.5, 0, 4) by default.
    const glm::vec3 beside = transform().position() + transform().rotation() * dismount_offset;
    player->transform().set_position(
        move_on_surface(runtime(), transform().position(), beside - transform().position()));
    if (mounted_bow) mounted_bow->set_active(false);
    on_dismount.invoke();
}

void Horse::ToggleMount() {
    if (mounted()) Dismount();
    else Mount();
}

void Horse::update() {
    if (!mounted()) return;
    const double dt = runtime().delta_time();
    const glm::vec3 direction = steering_direction(runtime());
    // A zero direction stops here, so look_at below is never given the horse's own position as its
    // target.
    if (direction == glm::vec3(0.0f) || dt <= 0) return;
    // Swimming is tested first, so the sprint button has no effect in water.
    const float speed = swimming() ? swim_speed : VirtualInput::button(sprint_button) ? sprint_speed : ride_speed;
    // At 8 units per second, a frame of 0.05 s and a direction of length 1 move the horse 0.4
    // units.
    const glm::vec3 move = direction * speed * static_cast<float>(dt);
    const glm::vec3 from = transform().position();
    transform().set_position(swimming() ? from + move : move_on_surface(runtime(), from, move));
    transform().look_at(transform().position() + direction);
}

void Horse::late_update() {
    if (mounted()) seat_rider();
}

// Needs a rider, as the pointer is used unchecked: Mount stores it first and late_update asks
// mounted().
void Horse::seat_rider() {
    PlayerCharacter* player = rider();
    player->transform().set_position(transform().position() + transform().rotation() * saddle);
    player->transform().set_rotation(transform().rotation());
}

// Each touch counts +1 and each parting -1; only the changes that WaterContacts reports as
// entering or leaving raise an event.
void Horse::touch_water(engine::Collider& other, int change) {
    switch (water_.touch(other, change)) {
        case WaterContacts::Change::Entered: on_swim_enter.invoke(); break;
        case WaterContacts::Change::Left: on_swim_exit.invoke(); break;
        case WaterContacts::Change::None: break;
    }
}

}  // namespace platform

using platform::Horse;
STEPPE_COMPONENT(Horse)
    .field("mountDistance", &Horse::mount_distance)
    .field("rideSpeed", &Horse::ride_speed)
    .field("sprintSpeed", &Horse::sprint_speed)
    .field("swimSpeed", &Horse::swim_speed)
    .field("sprintButton", &Horse::sprint_button)
    .field("saddle", &Horse::saddle)
    .field("dismountOffset", &Horse::dismount_offset)
    .field("mountedBow", &Horse::mounted_bow)
    .field("onMount", &Horse::on_mount)
    .field("onDismount", &Horse::on_dismount)
    .field("onSwimEnter", &Horse::on_swim_enter)
    .field("onSwimExit", &Horse::on_swim_exit)
    .view("mounted", &Horse::mounted)
    .view("swimming", &Horse::swimming)
    .op("Mount", &Horse::Mount)
    .op("Dismount", &Horse::Dismount)
    .op("ToggleMount", &Horse::ToggleMount);
