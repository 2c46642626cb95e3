/*
 * Checks that a horse entering and leaving water switches Silah::Swimmming through the horse's own
 * swim events, with HorseSwim's two methods bound as their targets. Pond builds the water, the
 * horse and the bindings, and go() moves the horse between land and water. The flags are static
 * members of Silah, shared by whatever reads them.
 */
#include <gtest/gtest.h>

#include "engine/GameObject.hpp"
#include "engine/Invoker.hpp"
#include "engine/Runtime.hpp"
#include "engine/SceneEvent.hpp"
#include "engine/physics/Collider.hpp"
#include "platform/Horse.hpp"
#include "game/player/Silah.hpp"
#include "support/TestWorld.hpp"
#include "game/water/HorseSwim.hpp"

namespace horse_swim_test {

using engine::GameObject;

// A horse with its swim events bound to HorseSwim as scene data binds them, and a pond named
// "Water" 10 m away.
struct Pond {
    steppe_test::TestWorld w;
    GameObject* horse = nullptr;

    Pond() {
        GameObject* water = w.make("Water");
        water->transform().set_position({10, 0, 0});
        auto* volume = water->add_component<engine::BoxCollider>();
        volume->size = {4, 2, 4};
        volume->is_trigger = true;
        horse = w.make("Horse");
        horse->add_component<engine::CapsuleCollider>();
        auto* h = horse->add_component<platform::Horse>();
        auto* swim = horse->add_component<HorseSwim>();
        h->on_swim_enter.bind({swim, engine::Invoker::of(&HorseSwim::SwimEnter), {}, "Horse#HorseSwim.SwimEnter"});
        h->on_swim_exit.bind({swim, engine::Invoker::of(&HorseSwim::SwimExit), {}, "Horse#HorseSwim.SwimExit"});
        w.frames(1);
    }
    // Jumps along x, then gives the events two frames to arrive. The pond covers x from 8 to 12,
    // so 10 and 11 are inside and 0 is on land.
    void go(float x) {
        horse->transform().set_position({x, 0, 0});
        w.frames(2);
    }
};

TEST(HorseSwimming, TheHorsesSwimEventsSetAndClearTheSwimmingFlagAndLeaveMountAlone) {
    for (const bool riding : {false, true}) {
        SCOPED_TRACE(riding ? "ridden" : "without a rider");
        Pond p;
        Silah::Mount = riding;
        EXPECT_FALSE(Silah::Swimmming);
        p.go(10);
        EXPECT_TRUE(Silah::Swimmming);
        p.go(11);  // still in: nothing changes
        EXPECT_TRUE(Silah::Swimmming);
        p.go(0);
        EXPECT_FALSE(Silah::Swimmming);
        // Run with both values, so a handler that forced Mount either way would fail one pass.
        EXPECT_EQ(static_cast<bool>(Silah::Mount), riding);
    }
}

}  // namespace horse_swim_test
