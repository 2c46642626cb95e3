// The navigation's far detail in the open world: the fights near the hero play out as they do with
// every creature in full detail.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/GameObject.hpp"
#include "engine/Object.hpp"
#include "engine/Runtime.hpp"
#include "engine/nav/Navigation.hpp"
#include "engine/nav/NavGeometry.hpp"
#include "platform/HealthComponent.hpp"
#include "platform/NavAgent.hpp"
#include "platform/PlayerCharacter.hpp"
#include "support/TestWorld.hpp"
#include "game/world/Bot.hpp"

using namespace engine;
using steppe_test::TestWorld;

namespace crowd_detail_test {

struct Creature {
    glm::vec3 position;
    float health;
    bool operator==(const Creature&) const = default;
};

// On a field, allies, enemy soldiers, wolves and deer round the hero, and soldiers locked in a
// fight 80 m off; after 20 s, what became of those round the hero, and how many far ones walk far.
struct Outcome {
    std::vector<Creature> near;
    int far_detail = 0;
};

Outcome skirmish(bool focus) {
    TestWorld world(TestWorld::repo_content_dir);
    GameObject* ground = world.make("Ground");
    ground->transform().set_position({0, -0.5f, 0});
    ground->add_component<NavGround>()->size = {110, 1, 40};
    GameObject* hero = world.make("Hero");
    hero->set_tag("Player");
    hero->transform().set_position({-40, 0, 0});
    hero->add_component<platform::HealthComponent>()->max_health = 1'000'000;
    hero->add_component<platform::PlayerCharacter>();
    world.frames(1);
    Navigation& nav = world.rt.system<Navigation>();
    EXPECT_TRUE(nav.rebuild());
    EXPECT_EQ(nav.focus(), hero) << "the player is the navigation's focus";
    if (!focus) nav.set_focus(nullptr);  // every creature in full detail
    const char* kinds[] = {"AllySoldier", "EnemySoldier", "EnemySoldier", "Wolf", "Deer"};
    std::vector<Ref<GameObject>> near, far;
    const auto offset = [](int i) {
        const float turn = 2.39996f * static_cast<float>(i);
        const float reach = 2.0f + 0.9f * std::sqrt(static_cast<float>(i));
        return glm::vec3{std::cos(turn) * reach, 0, std::sin(turn) * reach};
    };
    for (int i = 0; i < 30; ++i) near.push_back(world.rt.instantiate(kinds[i % 5], glm::vec3(-34, 0, 4) + offset(i)));
    // The far ones fight on without end: a soldier that wanders or a deer that flees draws from
    // the world's one random stream, so their steps would shift the near ones' draws.
    for (int i = 0; i < 30; ++i) {
        GameObject* o = world.rt.instantiate(i % 2 ? "AllySoldier" : "EnemySoldier", glm::vec3(40, 0, 0) + offset(i));
        if (auto* health = o ? o->get_component<platform::HealthComponent>() : nullptr) {
            health->max_health = 1'000'000;
            health->set_health(1e6f);
        }
        if (auto* bot = o ? o->get_component<Bot>() : nullptr) bot->maxHealth = 1e6f;
        far.push_back(o);
    }
    world.frames(1200);
    Outcome out;
    for (const Ref<GameObject>& ref : near) {
        GameObject* o = ref.get();
        if (!o) {
            out.near.push_back({glm::vec3(0.0f), -1});  // gone
            continue;
        }
        auto* health = o->get_component<platform::HealthComponent>();
        out.near.push_back({o->transform().position(), health ? health->current_health() : 0.0f});
    }
    for (const Ref<GameObject>& ref : far)
        if (GameObject* o = ref.get())
            if (auto* agent = o->get_component<platform::NavAgent>()) out.far_detail += agent->far_detail();
    return out;
}

TEST(CrowdDetail, TheFightsNearTheHeroPlayOutAsInFullDetail) {
    const Outcome full = skirmish(false);
    const Outcome detailed = skirmish(true);
    ASSERT_EQ(full.near.size(), detailed.near.size());
    int hurt = 0;
    for (std::size_t k = 0; k < full.near.size(); ++k) {
        EXPECT_EQ(full.near[k].position, detailed.near[k].position) << "creature " << k;
        EXPECT_EQ(full.near[k].health, detailed.near[k].health) << "creature " << k;
        hurt += full.near[k].health >= 0 && full.near[k].health < 100;
    }
    EXPECT_GT(hurt, 0) << "the near creatures fought";
    EXPECT_EQ(full.far_detail, 0);
    EXPECT_EQ(detailed.far_detail, 30) << "every far creature walks in the far detail";
}

}  // namespace crowd_detail_test
