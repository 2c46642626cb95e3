/*
 * Turns the trigger contacts of a hit box into single blows. Contacts are counted per character
 * rather than per collider: the first collider to touch may deal damage, further ones only raise
 * the count, and the entry goes when the count falls to zero.
 */
#include "platform/ContactDamage.hpp"

#include <algorithm>

#include "engine/GameObject.hpp"
#include "engine/Registry.hpp"
#include "engine/physics/Collider.hpp"
#include "platform/HealthComponent.hpp"

namespace platform {

HealthComponent* ContactDamage::receiver_of(engine::Collider& other) const {
    auto* receiver = other.get_component_in_parent<HealthComponent>();
    // Comparing with the nearest HealthComponent above this box keeps a character from hurting
    // itself.
    if (!receiver || receiver == get_component_in_parent<HealthComponent>()) return nullptr;
    return receiver;
}

void ContactDamage::on_trigger_enter(engine::Collider& other) {
    HealthComponent* receiver = receiver_of(other);
    if (!receiver) return;
    auto it = std::find_if(touching_.begin(), touching_.end(),
                           [receiver](const Contact& c) { return c.receiver.get() == receiver; });
    if (it != touching_.end()) {
        ++it->colliders;  // another collider of a character already hit in this contact
        return;
    }
    // Recorded before the checks below, so a contact they turn away brings no late blow if the
    // component is enabled while the touch lasts.
    touching_.push_back(Contact{engine::Ref<HealthComponent>(receiver), 1});
    if (!enabled()) return;  // a disarmed box keeps count of contacts but deals nothing
    if (!target_tags.empty() && std::find(target_tags.begin(), target_tags.end(), receiver->tag()) == target_tags.end())
        return;
    receiver->take_damage(static_cast<float>(damage));
    on_hit.invoke(damage);
}

void ContactDamage::on_trigger_exit(engine::Collider& other) {
    HealthComponent* receiver = receiver_of(other);
    // A character touched by two colliders has count 2: the first exit leaves 1 and the entry
    // stays, the second removes it, and the next touch can hurt again.
    std::erase_if(touching_, [receiver](Contact& c) {
        if (!c.receiver) return true;  // a character gone meanwhile
        return c.receiver.get() == receiver && --c.colliders <= 0;
    });
}

}  // namespace platform

using platform::ContactDamage;
STEPPE_COMPONENT(ContactDamage)
    .field("damage", &ContactDamage::damage)
    .field("targetTags", &ContactDamage::target_tags)
    .field("onHit", &ContactDamage::on_hit);
