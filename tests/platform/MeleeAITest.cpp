/*
 * Checks the two judgements behind a melee enemy's behaviour, each as a table of cases at and
 * around its limits. The action is decided from a plain situation value, without a world, while
 * sight is asked of a component that holds the angles and ranges.
 */
#include <gtest/gtest.h>

#include "engine/GameObject.hpp"
#include "engine/physics/Collider.hpp"
#include "platform/AIStateMachine.hpp"
#include "platform/ContactDamage.hpp"
#include "platform/HealthComponent.hpp"
#include "platform/MeleeAI.hpp"
#include "platform/NavAgent.hpp"
#include "support/TestWorld.hpp"

using namespace engine;
using namespace platform;
using steppe_test::TestWorld;
using Action = MeleeAI::Action;

namespace {

TEST(MeleeAI, DecisionTable) {
    const float reach = 1.8f, detect = 20.0f;
    const struct {
        const char* situation;
        // In order: dead, has a target, sees it, already engaged with it, distance, has patrol
        // points. An unseen target is kept up to and including 20 units, but only once engaged.
        MeleeAI::Situation s;
        Action action;
    } cases[] = {
        {"dead, whatever it sees", {true, true, true, true, 1.0f, true}, Action::Dead},
        {"no target, patrol points", {false, false, false, false, 0, true}, Action::Patrol},
        {"no target, no points", {false, false, false, false, 0, false}, Action::Wander},
        {"target seen far", {false, true, true, false, 10.0f, true}, Action::Chase},
        {"target seen within reach", {false, true, true, false, 1.8f, true}, Action::Attack},
        {"target just past reach", {false, true, true, true, 1.81f, true}, Action::Chase},
        {"target unseen, not yet chased", {false, true, false, false, 5.0f, false}, Action::Wander},
        {"target unseen while chasing, within detection", {false, true, false, true, 19.9f, true}, Action::Chase},
        {"target unseen while chasing, on the detection edge", {false, true, false, true, 20.0f, true}, Action::Chase},
        {"target unseen while chasing, past detection", {false, true, false, true, 20.1f, true}, Action::Patrol},
        {"behind it, within reach, while attacking", {false, true, false, true, 1.0f, true}, Action::Attack},
    };
    for (const auto& c : cases) EXPECT_EQ(MeleeAI::decide(c.s, reach, detect), c.action) << c.situation;
}

TEST(MeleeAI, SightTable) {
    TestWorld w;
    auto* ai = w.make_with<MeleeAI>("Soldier");
    // The full angle, so 45 degrees to each side. The points (6.9, 7.0) and (7.1, 6.9) lie at
    // about 44.6 and 45.8 degrees, both under 10 units away, so the angle alone separates them.
    ai->field_of_view = 90;
    // Within this distance the direction is ignored, so a point 3 units behind is seen and one 5
    // behind is not.
    ai->min_detection_distance = 3;
    ai->max_detection_distance = 10;
    const glm::vec3 at{0, 0, 0}, ahead{0, 0, 1};
    const struct {
        const char* where;
        glm::vec3 point;
        bool seen;
    } cases[] = {
        {"straight ahead", {0, 0, 9}, true},
        {"ahead past detection", {0, 0, 10.01f}, false},
        {"ahead on the detection edge", {0, 0, 10}, true},
        {"inside the cone's edge", {6.9f, 0, 7.0f}, true},
        {"outside the cone", {7.1f, 0, 6.9f}, false},
        {"behind, far", {0, 0, -5}, false},
        {"behind, within the near range", {0, 0, -3}, true},
        {"height does not count", {0, 50, 9}, true},
    };
    for (const auto& c : cases) EXPECT_EQ(ai->sees(at, ahead, c.point), c.seen) << c.where;
}

}  // namespace
