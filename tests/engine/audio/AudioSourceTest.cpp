/*
 * Drives an AudioSource inside a TestWorld and checks its bookkeeping: what counts as a play, what
 * the latest play records and how long the source reports itself as playing. The fixture prepares
 * a source on an inactive object; a test then moves time on with frames() or seconds() and reads
 * play_count(), last_play(), is_playing() and time(). The count outlasts the sound, while
 * is_playing() follows real time, pause and stop. The closing tests look up the registered type
 * and attach a listener to the runtime's AudioPlays system.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Registry.hpp"
#include "engine/audio/AudioPlays.hpp"
#include "engine/audio/AudioSource.hpp"
#include "support/TestWorld.hpp"

using namespace engine;
using steppe_test::TestWorld;

namespace {

// The latest play's clip name, "(none)" before the first.
std::string last_clip(const AudioSource& source) { return source.last_play() ? source.last_play()->clip : "(none)"; }

class AudioSourceTest : public ::testing::Test {
protected:
    // A source whose fields are set before it first becomes active, as scene data leaves it.
    AudioSource* loaded_source(const AudioClip& clip, bool play_on_awake, bool loop = false, float pitch = 1.0f) {
        // The object is switched off before the component is added, so the source's first enable
        // waits for set_active(true) below. Setting the fields after that call would be too late
        // for play_on_awake.
        GameObject* go = world.make("Music");
        go->set_active(false);
        auto* source = go->add_component<AudioSource>();
        source->clip = clip;
        source->play_on_awake = play_on_awake;
        source->loop = loop;
        source->pitch = pitch;
        go->set_active(true);
        return source;
    }
    TestWorld world;
};

// The first enable uses up play_on_awake. Neither a new activation of the object nor a toggle of
// the component starts the clip again, so the count stays at 1.
TEST_F(AudioSourceTest, PlayOnAwakePlaysOnTheFirstEnableOnly) {
    AudioSource* music = loaded_source({"Theme", 30.0f}, true);
    EXPECT_TRUE(music->is_playing());
    EXPECT_EQ(music->play_count(), 1);
    EXPECT_EQ(last_clip(*music), "Theme");

    music->game_object().set_active(false);
    EXPECT_FALSE(music->is_playing());  // deactivation stops it
    music->game_object().set_active(true);
    music->set_enabled(false);
    music->set_enabled(true);
    world.frames(3);
    EXPECT_EQ(music->play_count(), 1);
    EXPECT_FALSE(music->is_playing());
}

TEST_F(AudioSourceTest, WithoutPlayOnAwakeOrWithoutAClipNothingPlays) {
    AudioSource* quiet = loaded_source({"Theme", 30.0f}, false);
    // The object is already active here, so the first enable passes inside make_with, before the
    // clip is assigned further down.
    AudioSource* empty = world.make_with<AudioSource>("Click");  // play_on_awake, but no clip yet
    world.frames(2);
    EXPECT_EQ(quiet->play_count(), 0);
    EXPECT_EQ(empty->play_count(), 0);
    EXPECT_FALSE(quiet->is_playing());
    empty->clip = {"Click", 0.2f};
    world.frames(1);
    EXPECT_EQ(empty->play_count(), 0);  // a later clip is not played by itself
    EXPECT_EQ(world.errors(), 0u);
}

// The rows run in order on one source, so each builds on the state the earlier ones left: mute,
// once set, also silences the last row.
TEST_F(AudioSourceTest, CountsEveryPlayAndKeepsTheLatestWithItsVolume) {
    AudioSource* source = loaded_source({"Swing", 1.0f}, false);
    EXPECT_EQ(source->last_play(), nullptr);
    source->volume = 0.5f;
    // Rows: what is played, then the count and the latest play it leaves.
    const struct {
        const char* step;
        std::function<void()> play;
        int count;
        AudioSource::Play last;
    } rows[] = {
        {"the main clip", [&] { source->play(); }, 1, {"Swing", 0.5f, false}},
        {"a one-shot at half volume",
         [&] {
             // The recorded volume is the source's volume times the one-shot's own: 0.5 * 0.5 =
             // 0.25.
             source->play_one_shot({"Click", 0.1f}, 0.5f);
         },
         2,
         {"Click", 0.25f, true}},
        {"a one-shot without a clip", [&] { source->play_one_shot({}, 1.0f); }, 2, {"Click", 0.25f, true}},
        {"a muted main clip",
         [&] {
             // Muting does not refuse a play. It is counted like the others and recorded with
             // volume 0.
             source->mute = true;
             source->clip = {"Hit", 1.0f};
             source->play();
         },
         3,
         {"Hit", 0.0f, false}},
        {"a long name, then a short one",
         [&] {
             source->play_one_shot({"HornOfTheWesternOutpost", 1.0f});
             source->play_one_shot({"Ox", 1.0f});
         },
         5,
         {"Ox", 0.0f, true}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.step);
        // Spacing the plays apart gives each its own real time, so the check after the loop can
        // tell the last play from an earlier one.
        world.seconds(0.25);
        row.play();
        EXPECT_EQ(source->play_count(), row.count);
        // An assertion rather than an expectation, because the lines below dereference the
        // pointer.
        ASSERT_NE(source->last_play(), nullptr);
        EXPECT_EQ(source->last_play()->clip, row.last.clip);
        EXPECT_FLOAT_EQ(source->last_play()->volume, row.last.volume);
        EXPECT_EQ(source->last_play()->one_shot, row.last.one_shot);
    }
    EXPECT_NEAR(source->last_play()->real_time, world.rt.real_time(), 1e-9);
    // The source is still muted, yet it counts as playing: silence by mute does not end a clip.
    EXPECT_TRUE(source->is_playing());
}

// A clip lasts length / pitch seconds of real time, whatever the game's time scale. At scale 4,
// 0.5 real seconds are 2 s of game time, yet the 1 s clip is still going. Pitch 2 ends it after
// 0.5 s, pitch 0.5 after 2 s, and pitch 0 never reaches the end.
TEST_F(AudioSourceTest, ClipsPlayForTheirLengthInRealTime) {
    struct Case {
        const char* name;
        float length;
        bool loop;
        float pitch;
        double time_scale;
        double seconds;
        bool playing;
    };
    const std::vector<Case> cases = {
        {"within its length", 1.0f, false, 1.0f, 1, 0.5, true},
        {"past its length", 1.0f, false, 1.0f, 1, 1.1, false},
        {"a paused game does not hold it", 1.0f, false, 1.0f, 0, 1.1, false},
        {"a fast game does not cut it", 1.0f, false, 1.0f, 4, 0.5, true},
        {"looping goes on", 1.0f, true, 1.0f, 1, 5.0, true},
        {"pitch 2 plays in half the time", 1.0f, false, 2.0f, 1, 0.6, false},
        {"pitch 0.5 plays twice as long", 1.0f, false, 0.5f, 1, 1.5, true},
        {"pitch 0 holds it", 1.0f, false, 0.0f, 1, 3.0, true},
        {"zero length is over at once", 0.0f, false, 1.0f, 1, 0.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The world is shared by all cases, so each one sets the scale itself instead of
        // inheriting the previous case's.
        world.rt.set_time_scale(c.time_scale);
        AudioSource* source = loaded_source({"Clip", c.length}, true, c.loop, c.pitch);
        world.seconds(c.seconds);
        EXPECT_EQ(source->is_playing(), c.playing);
        // Looping past the end is still one play: 5 s of a 1 s loop leave the count at 1.
        EXPECT_EQ(source->play_count(), 1);
    }
}

TEST_F(AudioSourceTest, PauseHoldsThePositionAndUnpauseResumes) {
    AudioSource* source = loaded_source({"Theme", 1.0f}, true);
    world.seconds(0.5);
    source->pause();
    EXPECT_FALSE(source->is_playing());
    const double held = source->time();
    // The tolerance leaves room for a little more than one frame of 1/60 s.
    EXPECT_NEAR(held, 0.5, 0.02);
    world.seconds(2.0);
    EXPECT_DOUBLE_EQ(source->time(), held);
    source->unpause();
    EXPECT_TRUE(source->is_playing());
    // The position goes on from 0.5: 0.4 s more makes 0.9, inside the 1 s clip, and the next 0.2 s
    // makes 1.1, past its end.
    world.seconds(0.4);
    EXPECT_TRUE(source->is_playing());
    world.seconds(0.2);
    EXPECT_FALSE(source->is_playing());
    EXPECT_EQ(source->play_count(), 1);  // resuming is not a new play
}

TEST_F(AudioSourceTest, PlayRestartsAndStopEndsOneShotsToo) {
    AudioSource* source = loaded_source({"Theme", 1.0f}, true);
    world.seconds(0.8);
    // Without a restart the clip would be over at the check below, since 0.8 + 0.5 = 1.3 s exceeds
    // its length of 1 s.
    source->play();
    world.seconds(0.5);
    EXPECT_TRUE(source->is_playing());  // started over, so 0.5 s in
    // Ten seconds long, so only stop() can account for the silence that follows.
    source->play_one_shot({"Horn", 10.0f});
    source->stop();
    EXPECT_FALSE(source->is_playing());
    EXPECT_DOUBLE_EQ(source->time(), 0.0);
}

// is_playing() covers one-shots as well as the main clip, while time() gives the main clip's
// position only and stays 0 as long as that clip has not been played.
TEST_F(AudioSourceTest, OneShotSoundsOverTheMainClipWithoutTouchingIt) {
    AudioSource* source = loaded_source({"Theme", 1.0f}, false);
    source->play_one_shot({"Click", 0.5f});
    EXPECT_TRUE(source->is_playing());
    EXPECT_DOUBLE_EQ(source->time(), 0.0);
    world.seconds(0.6);
    EXPECT_FALSE(source->is_playing());
    source->play_one_shot({"Click", 0.5f});
    source->play_one_shot({"Click", 0.5f});  // overlapping is allowed
    EXPECT_EQ(source->play_count(), 3);
    EXPECT_EQ(last_clip(*source), "Click");
}

// Overlapping one-shots: the source sounds until the one ending last falls silent, whichever
// started last.
TEST_F(AudioSourceTest, OverlappingOneShotsSoundUntilTheLongestEnds) {
    AudioSource* source = loaded_source({"Theme", 1.0f}, false);
    // The horn sounds from 0 to 1.0 s and the click from 0.1 to 0.3 s. The checks fall at 0.5 s,
    // with only the horn left, and at 1.1 s, with both over.
    source->play_one_shot({"Horn", 1.0f});
    world.seconds(0.1);
    source->play_one_shot({"Click", 0.2f});
    world.seconds(0.4);  // the click is over, the horn is not
    EXPECT_TRUE(source->is_playing());
    world.seconds(0.6);
    EXPECT_FALSE(source->is_playing());
}

TEST_F(AudioSourceTest, ADisabledOrInactiveSourceDoesNotPlay) {
    AudioSource* source = loaded_source({"Theme", 1.0f}, false);
    source->set_enabled(false);
    source->play();
    source->play_one_shot({"Click", 0.5f});
    // Enabled again, so that the next play() is refused for the inactive object alone.
    source->set_enabled(true);
    source->game_object().set_active(false);
    source->play();
    EXPECT_EQ(source->play_count(), 0);
    EXPECT_FALSE(source->is_playing());
    // A refused play leaves a log line but does not count as an error.
    EXPECT_TRUE(world.logged("AudioSource: play ignored"));
    EXPECT_EQ(world.errors(), 0u);
}

TEST(AudioRegistration, AudioSourceIsDeclaredForSceneDataAndBindings) {
    const TypeInfo* type = Registry::instance().find("AudioSource");
    ASSERT_NE(type, nullptr);
    EXPECT_TRUE(type->create);
    // These spellings differ from the C++ members, as playOnAwake does from play_on_awake, so
    // renaming a member must leave them as they are.
    for (const char* field : {"clip", "volume", "pitch", "loop", "playOnAwake", "mute"})
        EXPECT_NE(type->field(field), nullptr) << field;
    for (const char* op : {"Play", "Stop", "Pause", "UnPause"}) EXPECT_NE(type->op(op), nullptr) << op;
}

// A front end's ear: what it heard, in order, read from the source while it is told.
struct HeardPlays final : AudioPlays::Listener {
    std::vector<std::string> heard_plays;
    // The source must have stored the play before it tells its listener, since last_play() is
    // dereferenced here without a check. The volume is cut to four characters: 0.25 prints as
    // "0.250000" and is kept as "0.25".
    void heard(AudioSource& source) override {
        const AudioSource::Play& p = *source.last_play();
        heard_plays.push_back(p.clip + (p.one_shot ? " once" : "") + " at " + std::to_string(p.volume).substr(0, 4));
    }
};

TEST_F(AudioSourceTest, AListenerHearsEveryPlayAsItHappensUntilItLeaves) {
    AudioSource* source = loaded_source({}, false);
    HeardPlays ear;
    world.rt.system<AudioPlays>().set_listener(&ear);
    source->volume = 0.5f;
    source->clip = {"Theme", 30.0f};
    source->play();
    source->play_one_shot({"Click", 0.2f}, 0.5f);
    source->play_one_shot({}, 1.0f);  // no clip: no play
    source->mute = true;
    source->play_one_shot({"Click", 0.2f});
    source->set_enabled(false);
    source->play();  // refused: disabled
    source->set_enabled(true);
    // The ear is a local of this test and the fixture's world outlives it, so the pointer is taken
    // back here. The play that follows is counted but not heard, which makes four plays against
    // three heard.
    world.rt.system<AudioPlays>().set_listener(nullptr);
    source->play();
    EXPECT_EQ(ear.heard_plays, (std::vector<std::string>{"Theme at 0.50", "Click once at 0.25", "Click once at 0.00"}));
    EXPECT_EQ(source->play_count(), 4);
}

}  // namespace
