/*
 * Runs a repeating tick that picks one of two goals by the distance to the player, hands it to the
 * NavAgent and turns the object a step towards it. BotAI chooses, fly_to carries the choice out
 * and RotateTowards does the turning, so the heading advances with the ticks and not with every
 * frame. Contacts take a separate path, straight to the shared arrow helper.
 */
#include "game/world/Eagle.hpp"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "engine/GameObject.hpp"
#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"
#include "engine/Transform.hpp"
#include "platform/NavAgent.hpp"
#include "platform/PlayerCharacter.hpp"
#include "game/world/CreatureArrows.hpp"

float Eagle::Distance(const glm::vec3& a, const glm::vec3& b) { return glm::distance(a, b); }

void Eagle::start() {
    if (platform::PlayerCharacter* character = platform::PlayerCharacter::find(runtime()))
        player = &character->game_object();
    agent = get_component<platform::NavAgent>();
    invoke_repeating(&Eagle::BotAI, 1.0, 0.1);
}

void Eagle::BotAI() {
    engine::GameObject* p = player.get();
    if (!p) return;
    if (Distance(transform().position(), p->transform().position()) < near_player) {
        // Without a Destination the agent keeps the last goal it was given.
        if (engine::GameObject* own = Destination.get()) fly_to(*own);
        return;
    }
    fly_to(*p);
}

void Eagle::fly_to(engine::GameObject& target) {
    if (platform::NavAgent* nav = agent.get()) nav->set_destination(target.transform().position());
    RotateTowards(&target);
}

void Eagle::RotateTowards(engine::GameObject* target) {
    if (!target) return;
    const glm::vec3 direction = target->transform().position() - transform().position();
    if (glm::length(direction) < 1e-6f) return;  // no way to look along nothing
    const glm::vec3 forward = glm::normalize(direction);
    // Straight up or down there is no heading to keep: look with the eagle's own forward as up.
    const glm::vec3 up = std::abs(forward.y) > 0.9999f ? transform().forward() : glm::vec3(0, 1, 0);
    const glm::quat wanted = glm::quatLookAtLH(forward, up);
    // A 0.02 s frame at speed 10 covers 0.2 of the turn still left; a 0.15 s frame gives 1.5, cut
    // to 1.
    const float fraction = std::clamp(static_cast<float>(runtime().delta_time()) * rotationSpeed, 0.0f, 1.0f);
    transform().set_rotation(glm::slerp(transform().rotation(), wanted, fraction));
}

void Eagle::ChageDestination(engine::GameObject* target) {
    if (!target) return;
    Destination = target;
    // This lasts only while the player is near: at 10 or more, the next BotAI tick sends the agent
    // back to the player.
    if (platform::NavAgent* nav = agent.get()) nav->set_destination(target->transform().position());
}

void Eagle::on_trigger_enter(engine::Collider& other) { creature_arrows::catch_arrow(runtime(), &other); }

void Eagle::on_collision_enter(engine::Collision& contact) {
    creature_arrows::catch_arrow(runtime(), contact.collider);
}

STEPPE_COMPONENT(Eagle)
    .field("player", &Eagle::player)
    .field("Destination", &Eagle::Destination)
    .field("agent", &Eagle::agent)
    .field("rotationSpeed", &Eagle::rotationSpeed)
    .op("BotAI", &Eagle::BotAI)
    .op("RotateTowards", &Eagle::RotateTowards)
    .op("ChageDestination", &Eagle::ChageDestination);
