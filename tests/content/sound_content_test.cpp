// The shipped game's sounds, headless (no samples are mixed; each AudioSource's plays are seen):
// every character with health in the fighting scenes sounds the blows it takes and its death on a
// source of its own; the hero's swing, the hero and the horse entering water, an arrow loosed, gold
// taken and the no-adverts purchase each play their clip.
#include <gtest/gtest.h>

#include "ScriptRuns.hpp"

#include <string>

#include "engine/GameObject.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/ui/Button.hpp"
#include "platform/CombatInput.hpp"
#include "platform/HealthComponent.hpp"
#include "platform/Horse.hpp"
#include "platform/PlayerCharacter.hpp"
#include "support/TestWorld.hpp"

namespace sound_content {

using steppe_test::TestWorld;

engine::AudioSource* source_at(engine::Runtime& rt, const char* path) {
    engine::GameObject* o = rt.find_path(path);
    return o ? o->get_component<engine::AudioSource>() : nullptr;
}

std::string last_clip(const engine::AudioSource* source) {
    return source && source->last_play() ? source->last_play()->clip : "";
}

TEST(SoundContent, EveryCharacterOfTheFightingScenesSoundsItsBlowsAndItsDeath) {
    for (const char* scene : {"Level1", "Level110", "OpenWorld", "OpenDungeon", "OpenHunting"}) {
        SCOPED_TRACE(scene);
        TestWorld w(TestWorld::repo_content_dir);
        ASSERT_TRUE(w.rt.scenes().load_now(scene));
        const auto characters = w.rt.find_objects_of_type<platform::HealthComponent>();
        ASSERT_FALSE(characters.empty());
        for (const platform::HealthComponent* h : characters) {
            const std::string path = h->game_object().path();
            EXPECT_TRUE(h->hurt_sound) << path << " takes blows in silence";
            EXPECT_TRUE(h->death_sound) << path << " dies in silence";
            EXPECT_NE(h->get_component<engine::AudioSource>(), nullptr) << path << " has no source to sound on";
        }
    }
}

TEST(SoundContent, TheHerosSwingSounds) {
    TestWorld w(TestWorld::repo_content_dir);
    ASSERT_TRUE(w.rt.scenes().load_now("Level1"));
    w.frames();
    auto* combat = w.rt.find_path("Hero")->get_component<platform::CombatInput>();
    ASSERT_NE(combat, nullptr);
    combat->WeakAttack();
    EXPECT_EQ(last_clip(source_at(w.rt, "Hero")), "SwordSwing");
}

// The hero wading into the lake of OpenWorld splashes once; so does the horse ridden into it.
TEST(SoundContent, EnteringWaterSplashes) {
    TestWorld w(TestWorld::repo_content_dir);
    ASSERT_TRUE(w.rt.scenes().load_now("OpenWorld"));
    w.frames();
    engine::GameObject* hero = w.rt.find_path("Hero");
    const engine::AudioSource* splash = source_at(w.rt, "Hero/Splash");
    ASSERT_TRUE(hero && splash);
    hero->transform().set_position({30, 0, -30});
    w.frames(3);
    ASSERT_TRUE(hero->get_component<platform::PlayerCharacter>()->swimming());
    EXPECT_EQ(last_clip(splash), "WaterSplash");
    w.frames(30);
    EXPECT_EQ(splash->play_count(), 1) << "one splash for one entry";

    auto* horse = w.rt.find_object_of_type<platform::Horse>();
    ASSERT_NE(horse, nullptr);
    EXPECT_TRUE(content_test::binds(horse->on_swim_enter, horse->get_component<engine::AudioSource>(), "Play"))
        << "the horse's entry into water plays nothing";
}

TEST(SoundContent, AnArrowSoundsAsItIsLoosed) {
    TestWorld w(TestWorld::repo_content_dir);
    ASSERT_TRUE(w.rt.scenes().load_now("Level1"));
    w.frames();
    engine::GameObject* arrow = w.rt.instantiate("Arrow", {0, 1, 0});
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(last_clip(arrow->get_component<engine::AudioSource>()), "ArrowLoose");
}

TEST(SoundContent, TakingGoldChimes) {
    TestWorld w(TestWorld::repo_content_dir);
    ASSERT_TRUE(w.rt.scenes().load_now("OpenWorld"));
    w.frames();
    const engine::AudioSource* chime = source_at(w.rt, "GoldPickup");
    engine::GameObject* take = w.rt.find_path("GoldPickup/GoldBox/Take");
    ASSERT_TRUE(chime && take);
    take->get_component<engine::Button>()->on_click.invoke();
    EXPECT_EQ(last_clip(chime), "CoinPickup");
}

// The menu's no-ads purchase chimes when the store completes it.
TEST(SoundContent, AnAdvertFreePurchaseChimes) {
    TestWorld w(TestWorld::repo_content_dir);
    ASSERT_TRUE(w.rt.scenes().load_now("Menu"));
    w.frames();
    engine::GameObject* button = w.rt.find_path("Offers/NoAdsButton");
    ASSERT_NE(button, nullptr);
    const auto* chime = button->get_component<engine::AudioSource>();
    ASSERT_NE(chime, nullptr);
    button->get_component<engine::Button>()->on_click.invoke();
    w.frames();
    EXPECT_EQ(last_clip(chime), "CoinPurchase");
}

}  // namespace sound_content
