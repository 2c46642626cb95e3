/*
 * Looks up the nearest tagged enemy and records whether it is close enough to engage. Both public
 * checks run check() and differ only in whether the object turns; the results stay in see and
 * Dusman for other components to read.
 */
#include "game/player/DusmanaBak.hpp"

#include <glm/glm.hpp>

#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"
#include "engine/Transform.hpp"
#include "platform/PlayerCharacter.hpp"

engine::GameObject* DusmanaBak::FindClosestEnemy() const {
    return runtime().find_nearest_with_tag("Enemy", transform().position());
}

void DusmanaBak::DusmanaBaksin() { check(true); }

void DusmanaBak::HorseEnemyHealthShow() { check(false); }

void DusmanaBak::check(bool turn) {
    engine::GameObject* enemy = FindClosestEnemy();
    if (!enemy) return;
    if (const auto* character = get_component<platform::PlayerCharacter>(); character && character->dead()) return;
    const glm::vec3 here = transform().position();
    const glm::vec3 there = enemy->transform().position();
    // The distance is measured in three dimensions: 3 units across and 4 up is exactly 5, still in
    // range at the default.
    if (glm::distance(here, there) > static_cast<float>(range)) {
        see = false;
        return;
    }
    if (turn) transform().look_at({there.x, here.y, there.z});
    see = true;
    Dusman = enemy;
}

STEPPE_COMPONENT(DusmanaBak)
    .field("range", &DusmanaBak::range)
    .field("see", &DusmanaBak::see)
    .field("Dusman", &DusmanaBak::Dusman)
    .op("DusmanaBaksin", &DusmanaBak::DusmanaBaksin)
    .op("HorseEnemyHealthShow", &DusmanaBak::HorseEnemyHealthShow);
