#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/ClipPlayer.hpp"
#include "support/TestWorld.hpp"

using namespace engine;
using steppe_test::TestWorld;

namespace {

class ClipPlayerTest : public ::testing::Test {
protected:
    // A soldier's clips, set before the player is first enabled (as scene data does).
    ClipPlayer* make_player(const std::vector<ClipPlayer::Clip>& clips, const std::string& first = "") {
        GameObject* go = world.make("Soldier");
        go->set_active(false);
        auto* p = go->add_component<ClipPlayer>();
        p->clips = clips;
        p->clip = first;
        go->set_active(true);
        return p;
    }
    ClipPlayer* soldier() {
        return make_player({{"idle", 2.0f, true}, {"run", 0.8f, true}, {"attack", 1.0f, false}, {"dead", 0.25f, false}},
                           "idle");
    }
    void step(double seconds) { world.rt.step(seconds); }
    TestWorld world;
};

TEST_F(ClipPlayerTest, PlayKeepsAPlayingClipGoingAndStopsTheOthers) {
    ClipPlayer* p = soldier();
    EXPECT_TRUE(p->is_playing("idle"));  // played automatically
    step(0.5);
    EXPECT_FLOAT_EQ(p->time("idle"), 0.5f);
    p->play("idle");
    step(0.25);
    EXPECT_FLOAT_EQ(p->time("idle"), 0.75f);  // went on
    p->play("run");
    EXPECT_FALSE(p->is_playing("idle"));
    EXPECT_FLOAT_EQ(p->time("idle"), 0.0f);  // stopped: back to the start
    EXPECT_EQ(p->current(), "run");
    step(0.1);
    step(1.0);
    EXPECT_NEAR(p->time("run"), 1.1f, 1e-5f);  // a looping clip's time passes its length
    EXPECT_FLOAT_EQ(p->length("run"), 0.8f);
    p->stop();
    EXPECT_FALSE(p->is_playing());
    EXPECT_EQ(p->current(), "");
}

// A clip that does not loop holds its end, and play() of it keeps holding: a "past 90 % of its
// length" check made on a 0.1 s tick, right after play(), is always seen. Rows: the clip's length
// and the frame length the ticks are made of.
TEST_F(ClipPlayerTest, AFinishedClipHoldsItsEndSoALateCheckIsAlwaysSeen) {
    struct Row {
        float length;
        double frame;
    };
    const Row rows[] = {{0.25f, 1.0 / 60}, {0.05f, 1.0 / 60}, {0.33f, 1.0 / 30}, {1.0f, 0.1}, {0.15f, 0.25}};
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "length " << row.length << ", frame " << row.frame);
        ClipPlayer* p = make_player({{"dead", row.length, false}});
        bool seen = false;
        double next_tick = 0.0, t = 0.0;
        for (int i = 0; i < 200 && !seen; ++i) {
            if (t >= next_tick - 1e-9) {  // the soldier's 0.1 s decision tick
                next_tick += 0.1;
                p->play("dead");
                seen = p->time("dead") > 0.9f * p->length("dead");
            }
            step(row.frame);
            t += row.frame;
        }
        EXPECT_TRUE(seen);
        EXPECT_TRUE(p->is_playing("dead"));
        EXPECT_TRUE(p->finished("dead"));
        EXPECT_FLOAT_EQ(p->time("dead"), row.length);
        world.rt.destroy(&p->game_object());
    }
}

TEST_F(ClipPlayerTest, AStoppedClipStartsOverWhenPlayedAgain) {
    ClipPlayer* p = soldier();
    p->play("attack");
    step(0.1);
    step(2.0);
    EXPECT_TRUE(p->finished("attack"));
    p->stop("attack");
    EXPECT_FALSE(p->is_playing("attack"));
    p->play("attack");
    step(0.3);
    EXPECT_FLOAT_EQ(p->time("attack"), 0.3f);
    EXPECT_FALSE(p->finished("attack"));
}

TEST_F(ClipPlayerTest, CrossFadeMovesTheWeightsOverItsLength) {
    ClipPlayer* p = soldier();
    step(0.1);
    step(0.1);
    p->cross_fade("run");  // fade_length 0.3 s by default
    EXPECT_TRUE(p->is_playing("run"));
    EXPECT_FALSE(p->is_playing("idle"));  // fading out no longer counts as playing
    EXPECT_EQ(p->current(), "run");
    EXPECT_FLOAT_EQ(p->weight("run"), 0.0f);
    EXPECT_FLOAT_EQ(p->weight("idle"), 1.0f);
    step(0.15);
    EXPECT_NEAR(p->weight("run"), 0.5f, 1e-5f);
    EXPECT_NEAR(p->weight("idle"), 0.5f, 1e-5f);
    EXPECT_NEAR(p->time("idle"), 0.35f, 1e-5f);  // its time still runs while it fades
    step(0.15);
    EXPECT_FLOAT_EQ(p->weight("run"), 1.0f);
    EXPECT_FLOAT_EQ(p->weight("idle"), 0.0f);
    EXPECT_FLOAT_EQ(p->time("idle"), 0.0f);  // faded out: stopped

    p->cross_fade("run");  // already playing: goes on
    step(0.1);
    EXPECT_NEAR(p->time("run"), 0.4f, 1e-5f);
    p->cross_fade("idle", 0.0f);  // no fade: as play()
    EXPECT_FLOAT_EQ(p->weight("idle"), 1.0f);
    EXPECT_FALSE(p->is_playing("run"));
}

TEST_F(ClipPlayerTest, AClipPlayedInsideAFrameFirstAdvancesInTheNextOne) {
    ClipPlayer* p = soldier();
    struct Swing : Component {
        ClipPlayer* player = nullptr;
        void update() override { player->play("attack"); }
    };
    world.make("Brain")->add_component<Swing>()->player = p;
    step(0.1);  // played in update(): this frame's time was lived before it began
    EXPECT_FLOAT_EQ(p->time("attack"), 0.0f);
    step(0.1);
    EXPECT_FLOAT_EQ(p->time("attack"), 0.1f);
}

TEST_F(ClipPlayerTest, HoldsWhileDisabledOrTimeStands) {
    ClipPlayer* p = soldier();
    step(0.1);
    p->set_enabled(false);
    step(0.5);
    EXPECT_FLOAT_EQ(p->time("idle"), 0.1f);
    p->set_enabled(true);
    world.rt.set_time_scale(0.0);
    step(0.5);
    EXPECT_FLOAT_EQ(p->time("idle"), 0.1f);
    world.rt.set_time_scale(2.0);
    step(0.25);
    EXPECT_FLOAT_EQ(p->time("idle"), 0.6f);
}

TEST_F(ClipPlayerTest, AnUnknownClipIsLoggedAndAnEmptyNameIsIgnored) {
    ClipPlayer* p = soldier();
    p->play("");
    p->cross_fade("");
    EXPECT_EQ(world.errors(), 0u);
    EXPECT_TRUE(p->is_playing("idle"));
    {
        auto expected = world.expect_error("Soldier#ClipPlayer: no clip 'jump'");
        p->play("jump");
    }
    EXPECT_EQ(world.errors(), 1u);
    EXPECT_TRUE(world.logged("Soldier#ClipPlayer: no clip 'jump'"));
    EXPECT_TRUE(p->is_playing("idle"));  // nothing changed
    EXPECT_FALSE(p->is_playing("jump"));
    EXPECT_FLOAT_EQ(p->time("jump"), 0.0f);
    EXPECT_FLOAT_EQ(p->length("jump"), 0.0f);
}

}  // namespace
