// The character package played together in the "ProvingGround" scene: walls, a pool, the player,
// a horse, an ally and two enemy soldiers.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <glm/gtx/norm.hpp>

#include "engine/GameObject.hpp"
#include "engine/anim/ClipPlayer.hpp"
#include "engine/audio/AudioPlays.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/scene/SceneManager.hpp"
#include "platform/CombatInput.hpp"
#include "platform/HealthComponent.hpp"
#include "platform/Horse.hpp"
#include "platform/MeleeAI.hpp"
#include "platform/NavAgent.hpp"
#include "platform/PlayerCharacter.hpp"
#include "support/TestWorld.hpp"

using namespace engine;
using namespace platform;
using steppe_test::TestWorld;

namespace {

// Loads the scene anew for each test. A failed ASSERT in SetUp keeps the test body from running,
// so the tests use `player` without checking it again.
struct ProvingGround : ::testing::Test {
    TestWorld w{TestWorld::repo_content_dir};
    GameObject* player = nullptr;
    HealthComponent* health = nullptr;
    void SetUp() override {
        ASSERT_TRUE(w.rt.scenes().load_now("ProvingGround"));
        w.frames();
        player = w.rt.find_path("Player");
        ASSERT_NE(player, nullptr);
        health = player->get_component<HealthComponent>();
    }
    // Uses the found object without a check, so the path must name an object that is in the scene
    // at that moment.
    template <class T> T* on(const char* path) { return w.rt.find_path(path)->get_component<T>(); }
};

TEST_F(ProvingGround, WalkingForwardCoversTheWalkingSpeedAndStopsAtTheWall) {
    w.rt.input().set_axis("Vertical", 1);
    w.seconds(2.0);
    // 3 * 2 = 6, give or take the 3 / 60 = 0.05 covered in a single frame.
    EXPECT_NEAR(player->transform().position().z, 6.0f, 3.0f / 60 + 1e-3) << "3 m/s for 2 s";
    // Four more seconds would bring an unhindered walker to z 18, so stopping short of 9.5 is the
    // wall's doing.
    w.seconds(4.0);
    // The wall's near face is at z 9.5; the mesh keeps the walker's radius away from it.
    const float z = player->transform().position().z;
    EXPECT_LT(z, 9.5f);
    EXPECT_GT(z, 8.5f);
}

TEST_F(ProvingGround, ASoldierThatSeesThePlayerChasesStrikesAndGivesUpOutOfRange) {
    auto* ai = on<MeleeAI>("Enemy1");
    EXPECT_EQ(ai->action_name(), "Patrol");
    w.seconds(0.2);
    EXPECT_EQ(w.rt.find_path("Enemy1")->get_component<ClipPlayer>()->current(), "Walk");
    player->transform().set_position({-11, 0, 17});  // within its 4 m all-round awareness
    auto* clips = w.rt.find_path("Enemy1")->get_component<ClipPlayer>();
    w.seconds(0.25);
    EXPECT_EQ(ai->action_name(), "Chase");
    EXPECT_EQ(clips->current(), "Run");
    w.seconds(2.0);
    EXPECT_EQ(ai->action_name(), "Attack");
    const float after_first = health->current_health();
    EXPECT_LT(after_first, 1000.0f);
    // The health lost has to be a multiple of 10: 980 left means 20 lost, which is two blows,
    // while 985 would fail.
    EXPECT_EQ(static_cast<int>(1000 - after_first) % 10, 0) << "whole blows of 10";
    const int strikes = ai->strikes();
    // 3.0 / 1.5 = 2, so exactly two more strikes fit in, whatever part of the cooldown had already
    // passed.
    w.seconds(3.0);
    EXPECT_EQ(ai->strikes(), strikes + 2) << "one strike per 1.5 s cooldown";
    // Ties health to the strike count: every strike so far has landed, and each took 10.
    EXPECT_FLOAT_EQ(health->current_health(), 1000.0f - 10.0f * ai->strikes());

    player->transform().set_position({-10, 0, -20});  // far past its 12 m detection
    w.seconds(1.0);
    EXPECT_EQ(ai->action_name(), "Patrol");
}

TEST_F(ProvingGround, StrongAttacksKillASoldierWhichDiesOnceAndIsRemovedAfterItsDeathClip) {
    auto* enemy = w.rt.find_path("Enemy2");
    auto* ai = enemy->get_component<MeleeAI>();
    int deaths = 0;
    auto sub = ai->on_dead.add_listener([&] { ++deaths; });
    // Placed 1.2 in front of the spot where the player is put next, close enough for the strong
    // attacks to land.
    enemy->get_component<NavAgent>()->warp({0, 0, 1.2f});
    player->transform().set_position({0, 0, 0});
    auto* combat = player->get_component<CombatInput>();
    // Three attacks are the upper limit, and the loop ends early once the soldier is dead. The 1.1
    // s let one attack finish before the next begins.
    for (int i = 0; i < 3 && enemy->alive() && !ai->dead(); ++i) {
        combat->StrongAttack();
        w.seconds(1.1);
    }
    EXPECT_TRUE(ai->dead());
    EXPECT_EQ(enemy->get_component<ClipPlayer>()->current(), "Death");
    EXPECT_EQ(deaths, 1);
    // The body loses its tag when it dies, so a search for enemies by tag no longer finds it.
    EXPECT_EQ(enemy->tag(), "Untagged");
    combat->StrongAttack();
    w.seconds(1.1);
    EXPECT_EQ(deaths, 1) << "a blow to the body does not kill it again";
    // With the 1.1 s above, at least 2.1 s have passed since the death, just more than the clip's
    // 2 s.
    w.seconds(1.0);
    // Looked up by path again, because the `enemy` pointer must not be used once the object has
    // been removed.
    EXPECT_EQ(w.rt.find_path("Enemy2"), nullptr) << "gone after its 2 s death clip";
}

// Every play of the run, as "object: clip" in the order heard.
class HeardPlays final : public AudioPlays::Listener {
public:
    // Registers itself for as long as it lives. The destructor has to take it off again, since the
    // audio system would otherwise go on calling a dead object; copies are ruled out because only
    // this address is registered.
    explicit HeardPlays(Runtime& rt) : plays_(rt.system<AudioPlays>()) { plays_.set_listener(this); }
    ~HeardPlays() { plays_.set_listener(nullptr); }
    HeardPlays(const HeardPlays&) = delete;
    HeardPlays& operator=(const HeardPlays&) = delete;
    // Builds the text while the sound starts, so the record does not depend on the source living
    // on. The source must already have its last play set when this is called.
    void heard(AudioSource& source) override {
        heard_.push_back(source.game_object().name() + ": " + source.last_play()->clip);
    }
    // Hands the record over and leaves it empty, so the next call returns only what was heard
    // since.
    std::vector<std::string> take() { return std::exchange(heard_, {}); }

private:
    AudioPlays& plays_;
    std::vector<std::string> heard_;
};

TEST_F(ProvingGround, ASoldierSoundsItsStrikesTheBlowsItTakesAndItsDeathAndItsVictimsItsBlows) {
    // Listening starts before the soldier has struck, so the sounds can be matched against its
    // whole strike count.
    HeardPlays heard(w.rt);
    auto* ai = on<MeleeAI>("Enemy1");
    player->transform().set_position({-11, 0, 17});
    w.seconds(2.5);
    ASSERT_EQ(ai->action_name(), "Attack");
    const int strikes = ai->strikes();
    // Health lost divided by 10 per blow: 970 left gives 3 blows.
    const int blows = static_cast<int>(1000 - health->current_health()) / 10;
    ASSERT_GT(strikes, 0);
    std::vector<std::string> expected;
    for (int i = 0; i < strikes; ++i) expected.push_back("Enemy1: SwordSwing");
    for (int i = 0; i < blows; ++i) expected.push_back("Player: PlayerHurt");
    std::vector<std::string> got = heard.take();
    // Swings and cries are heard in turn, while the expected list has all swings first. The stable
    // sort moves the soldier's plays to the front and keeps the order inside both groups: swing,
    // hurt, swing, hurt becomes swing, swing, hurt, hurt.
    std::stable_sort(got.begin(), got.end(), [](const std::string& a, const std::string& b) {
        return a.starts_with("Enemy") && !b.starts_with("Enemy");
    });
    EXPECT_EQ(got, expected) << "a swing sounds once, and each blow that lands once on the one it hits";

    auto* enemy = w.rt.find_path("Enemy2");
    enemy->get_component<NavAgent>()->warp({0, 0, 1.2f});
    player->transform().set_position({0, 0, 0});
    auto* body = enemy->get_component<HealthComponent>();
    for (int i = 0; i < 3 && !body->dead(); ++i) {
        player->get_component<CombatInput>()->StrongAttack();
        w.seconds(1.1);
    }
    ASSERT_TRUE(body->dead());
    // Enemy1 and the player may sound during this fight too, so only the plays of Enemy2 are kept.
    got.clear();
    for (const std::string& play : heard.take())
        if (play.starts_with("Enemy2")) got.push_back(play);
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.back(), "Enemy2: SoldierDeath");
    EXPECT_EQ(std::count(got.begin(), got.end(), "Enemy2: SoldierDeath"), 1);
    // Everything except the one death sound must be a hit. Three plays, for example, have to be
    // two hits and the death.
    EXPECT_EQ(std::count(got.begin(), got.end(), "Enemy2: SoldierHit"), static_cast<long>(got.size()) - 1)
        << "every blow it took sounded, the killing one too";
}

TEST_F(ProvingGround, ThePairRidesFasterThanThePlayerWalks) {
    auto* horse = on<Horse>("Horse");
    int mounts = 0, dismounts = 0;
    auto s1 = horse->on_mount.add_listener([&] { ++mounts; });
    auto s2 = horse->on_dismount.add_listener([&] { ++dismounts; });
    horse->Mount();
    EXPECT_EQ(mounts, 0) << "the horse stands 4 m away, out of reach";
    // Within reach now; the same call that did nothing before has to mount at once, without a
    // frame in between.
    player->transform().set_position({3, 0, 0});
    horse->Mount();
    EXPECT_EQ(mounts, 1);
    EXPECT_TRUE(player->get_component<PlayerCharacter>()->riding);
    const glm::vec3 start = horse->transform().position();
    w.rt.input().set_axis("Horizontal", -1);  // west, away from the wall
    w.seconds(1.0);
    const float ridden = glm::length(horse->transform().position() - start);
    // Walking covers 3 in this second, so the horse has to cover more than twice that.
    EXPECT_GT(ridden, 3.0f * 2);
    // Only x and z are compared, so the rider's height above the horse does not matter.
    EXPECT_NEAR(glm::length(glm::vec2(player->transform().position().x - horse->transform().position().x,
                                      player->transform().position().z - horse->transform().position().z)),
                0.0f, 1e-3f)
        << "the rider is carried";
    horse->Dismount();
    EXPECT_EQ(dismounts, 1);
    EXPECT_FALSE(player->get_component<PlayerCharacter>()->riding);
}

TEST_F(ProvingGround, WalkingIntoThePoolSwimsAndOutOfItStops) {
    auto* pc = player->get_component<PlayerCharacter>();
    int starts = 0, ends = 0;
    auto s1 = pc->on_swim_start.add_listener([&] { ++starts; });
    auto s2 = pc->on_swim_end.add_listener([&] { ++ends; });
    player->transform().set_position({12, 0, -4});
    // Held for the rest of the test, so the player crosses the pool and leaves it on the far side:
    // one start and one end.
    w.rt.input().set_axis("Vertical", -1);
    w.seconds(2.5);
    EXPECT_TRUE(pc->swimming());
    EXPECT_EQ(starts, 1);
    w.seconds(4.0);
    EXPECT_FALSE(pc->swimming());
    EXPECT_EQ(ends, 1);
}

}  // namespace
