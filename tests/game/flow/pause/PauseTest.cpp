/*
 * Follows a press of the pause button through everything it sets off. TavoPause keeps its status,
 * its current button and its event as values shared by the whole run. A status change stores and
 * logs the status, sets the time scale, calls the advert banner, swaps the button's picture and
 * then, if the button uses events, tells the listeners, among them the pause menu and the
 * indicator. The later tests cover the game-over menu, the click sound, and what survives a change
 * of scene or a new run.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "game/base/CountingAdvertManager.hpp"
#include "game/base/ReklamScript.hpp"
#include "engine/Color.hpp"
#include "engine/Log.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/storage/StorageTestSupport.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "game/flow/pause/ButtonSound.hpp"
#include "game/flow/pause/Over.hpp"
#include "game/flow/pause/PauseMenuExample.hpp"
#include "game/flow/pause/PauseObjectExample.hpp"
#include "game/flow/pause/TavoPause.hpp"
#include "support/TestWorld.hpp"

using namespace engine;
using steppe_test::TestWorld;

namespace {

// Compared with the logged text as a whole, so both must agree to the letter.
constexpr const char* links_missing =
    "Links missing on TavoPause component. Please check the tavoPauseButton object for missing references.";

// A scene's pause button, its pause menu and a counting advert manager, as the game HUD lays them out.
class PauseHud : public ::testing::Test {
public:
    // Builds a HUD in which every link is set. Tests then remove a link or switch something off to
    // see what changes.
    void SetUp() override {
        adverts = world.make_with<steppe_test::CountingAdvertManager>("Adverts");
        adverts->on_call = [this](const std::string& op) { banner.push_back(op); };
        // TavoPause is not handed the manager; the banner calls reach it through this shared
        // instance.
        ReklamScript::instance = Ref<AdvertManager>(adverts);
        button_object = world.make("PauseButton");
        image = button_object->add_component<Image>();
        image->sprite.name = "Playing";
        button = button_object->add_component<Button>();
        pause = button_object->add_component<TavoPause>();
        pause->pausedSprite.name = "Paused";
        pause->playingSprite.name = "Playing";
        // Without this the status still changes, but the pause menu is never told and its panel
        // stays as it is.
        pause->useEvent = true;
        button->on_click.add_listener([] { TavoPause::TogglePause(); }).keep();
        menu_object = world.make("PauseMenu");
        // Has to exist before the menu component is added, because that component looks for its
        // panel as soon as it is created and logs an error when there is none.
        panel = world.make("PauseMenuPanel", menu_object);
        menu = menu_object->add_component<PauseMenuExample>();
        // Lets the button start, which is when it becomes the shared instance.
        world.frames(1);
    }
    bool panel_shown() const { return panel->active_self(); }

    TestWorld world;
    steppe_test::CountingAdvertManager* adverts = nullptr;
    std::vector<std::string> banner;  // the advert calls, in order
    GameObject* button_object = nullptr;
    Image* image = nullptr;
    Button* button = nullptr;
    TavoPause* pause = nullptr;
    GameObject* menu_object = nullptr;
    GameObject* panel = nullptr;
    PauseMenuExample* menu = nullptr;
};

TEST_F(PauseHud, PressingTwicePausesThenResumes) {
    EXPECT_FALSE(panel_shown()) << "the pause menu hides its panel when created";
    EXPECT_EQ(TavoPause::instance->get(), pause);

    button->click();
    EXPECT_TRUE(TavoPause::Status());
    EXPECT_EQ(world.rt.time_scale(), 0.0);
    EXPECT_TRUE(panel_shown());
    EXPECT_EQ(image->sprite.name, "Paused");
    // BannerGoster belongs to pausing and BannerGizle to resuming, so the recorded list shows the
    // direction of each change.
    EXPECT_EQ(banner, std::vector<std::string>{"BannerGoster"});
    EXPECT_TRUE(world.logged("Pause status set to True"));
    world.frames(3);  // time stands still, the menu stays up
    EXPECT_TRUE(panel_shown());

    button->click();
    EXPECT_FALSE(TavoPause::Status());
    EXPECT_EQ(world.rt.time_scale(), 1.0);
    EXPECT_FALSE(panel_shown());
    EXPECT_EQ(image->sprite.name, "Playing");
    EXPECT_EQ(banner, (std::vector<std::string>{"BannerGoster", "BannerGizle"}));
    EXPECT_TRUE(world.logged("Pause status set to False"));
    EXPECT_EQ(world.errors(), 0u);
}

// What the earlier steps of a status change had done when the banner call and a listener ran: the
// status is stored and logged first, then the time scale and the banner, then the picture (or the
// error), and the listeners last. Both directions, with the links set and with one missing.
TEST_F(PauseHud, SettingTheStatusRunsItsStepsInOrder) {
    // A copy of the visible state at one moment. The log is copied whole, since entries added
    // later would otherwise hide how far the change had come.
    struct Seen {
        bool status;
        double scale;
        std::vector<LogEntry> log;
        std::string sprite;
        std::size_t banner_calls;
    };
    std::vector<Seen> at_banner, at_listener;
    const auto seen = [&] {
        return Seen{TavoPause::Status(), world.rt.time_scale(), world.rt.log().entries(), image->sprite.name,
                    banner.size()};
    };
    // Replaces the recorder from SetUp, so it has to keep filling the banner list as well. The
    // call is added before the snapshot is taken.
    adverts->on_call = [&](const std::string& op) {
        banner.push_back(op);
        at_banner.push_back(seen());
    };
    // The subscription is held in a variable because the listener goes away when it is reset.
    Subscription listener =
        TavoPause::pauseEvent->add_listener(PauseAction([&](bool) { at_listener.push_back(seen()); }));

    auto expected = world.expect_error(links_missing);
    // Four rounds, pausing and then resuming with the links set, and the same again with one
    // missing.
    for (const bool linked : {true, false})
        for (const bool v : {true, false}) {
            SCOPED_TRACE(std::string(linked ? "linked, " : "no paused sprite, ") + (v ? "pause" : "resume"));
            // An empty sprite name counts as a missing link. The paused sprite is the one removed,
            // yet resuming must report it too, although that direction would show the other
            // picture.
            pause->pausedSprite.name = linked ? "Paused" : "";
            // Neither of the two real pictures, so an untouched image can be told from one set
            // again to the same name.
            image->sprite.name = "Before";
            world.rt.log().clear();
            banner.clear();
            at_banner.clear();
            at_listener.clear();

            TavoPause::SetStatus(v);

            const std::string status_line = v ? "Pause status set to True" : "Pause status set to False";
            const std::vector<LogEntry>& log = world.rt.log().entries();
            // The status line alone, or the status line and the error. The check is fatal because
            // the entries are read by index next.
            ASSERT_EQ(log.size(), linked ? 1u : 2u);
            EXPECT_EQ(log[0].text, status_line);
            EXPECT_EQ(log[0].level, LogLevel::Info);
            if (!linked) {
                EXPECT_EQ(log[1].text, links_missing);
                EXPECT_EQ(log[1].level, LogLevel::Error);
            }

            // Also guarantees the snapshot read below, since the callback adds to both lists
            // together.
            ASSERT_EQ(banner, std::vector<std::string>{v ? "BannerGoster" : "BannerGizle"});
            const Seen& b = at_banner.front();
            EXPECT_EQ(b.status, v) << "the status is stored before the banner call";
            // In the unlinked rounds the finished log has two entries but this snapshot only one,
            // which places the error after the banner.
            ASSERT_EQ(b.log.size(), 1u) << "the status is logged before the banner call, the error after it";
            EXPECT_EQ(b.log[0].text, status_line);
            EXPECT_EQ(b.scale, v ? 0.0 : 1.0) << "the time scale is set before the banner call";
            EXPECT_EQ(b.sprite, "Before") << "the picture changes after the banner call";

            ASSERT_EQ(at_listener.size(), 1u);
            const Seen& l = at_listener.front();
            // One banner call was already recorded when the listener ran.
            EXPECT_EQ(l.banner_calls, 1u);
            EXPECT_EQ(l.log.size(), log.size()) << "the picture's error comes before the listeners";
            EXPECT_EQ(l.sprite, linked ? (v ? "Paused" : "Playing") : "Before");
            // The panel follows the status even in the rounds where the picture could not be
            // changed.
            EXPECT_EQ(panel_shown(), v);
        }
}

TEST_F(PauseHud, ResumeGameHidesThePanelAndResumes) {
    TavoPause::Pause();
    ASSERT_TRUE(panel_shown());
    // Resumes through the menu's own method, without the button, and must still go through the
    // full status change with its banner call.
    menu->ResumeGame();
    EXPECT_FALSE(TavoPause::Status());
    EXPECT_EQ(world.rt.time_scale(), 1.0);
    EXPECT_FALSE(panel_shown());
    EXPECT_EQ(banner, (std::vector<std::string>{"BannerGoster", "BannerGizle"}));
    // Resuming when not paused still sets the status (and hides the banner) again.
    menu->ResumeGame();
    EXPECT_FALSE(TavoPause::Status());
    EXPECT_EQ(banner.back(), "BannerGizle");
    EXPECT_EQ(world.errors(), 0u);
}

TEST_F(PauseHud, ListenersAreToldOnlyWhenTheButtonUsesEvents) {
    std::vector<bool> heard;
    Subscription code_listener = TavoPause::pauseEvent->add_listener(PauseAction([&](bool v) { heard.push_back(v); }));
    // Turns off the last step alone. Time scale and banner are expected to change as before.
    pause->useEvent = false;
    TavoPause::TogglePause();
    EXPECT_EQ(world.rt.time_scale(), 0.0);
    EXPECT_EQ(banner, std::vector<std::string>{"BannerGoster"});
    EXPECT_FALSE(panel_shown()) << "with useEvent off the pause menu is not told";
    EXPECT_TRUE(heard.empty());
    // Back to unpaused, so that the next two toggles are heard as true and then false.
    TavoPause::TogglePause();

    pause->useEvent = true;
    TavoPause::TogglePause();
    TavoPause::TogglePause();
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
    code_listener.reset();
    // The third toggle with events on pauses again. The menu is still subscribed and shows its
    // panel, while the list of heard values stays at two.
    TavoPause::TogglePause();
    EXPECT_EQ(heard.size(), 2u) << "a removed listener is not called";
    EXPECT_TRUE(panel_shown());
}

TEST_F(PauseHud, APauseMenuListensOnlyWhileEnabled) {
    menu->set_enabled(false);
    TavoPause::Pause();
    EXPECT_FALSE(panel_shown());
    // Despite its name, Pause() switches the status over: the first call paused, this one resumes,
    // and the next one pauses again with the menu listening.
    TavoPause::Pause();
    menu->set_enabled(true);
    TavoPause::Pause();
    EXPECT_TRUE(panel_shown());
    world.rt.destroy(menu_object);
    // A frame passes so that the destruction has taken effect before the event fires again.
    world.frames(1);
    TavoPause::Pause();  // a destroyed menu is no listener any more
    EXPECT_EQ(TavoPause::pauseEvent->listener_count(), 0u);
    EXPECT_EQ(world.errors(), 0u);
}

TEST_F(PauseHud, ASecondPauseButtonRemovesItself) {
    // Held by Ref, which turns false once the object is destroyed. A plain pointer would be left
    // dangling by the object's own removal.
    const Ref<GameObject> second = world.make("PauseButton2");
    second->add_component<TavoPause>();
    world.frames(1);
    EXPECT_FALSE(second) << "the second button removes its own object when it starts";
    EXPECT_EQ(world.rt.find_path("PauseButton2"), nullptr);
    EXPECT_EQ(TavoPause::instance->get(), pause);
    EXPECT_TRUE(Ref<GameObject>(button_object));

    // Once the first button is gone, a new one takes its place.
    world.rt.destroy(button_object);
    const Ref<GameObject> third = world.make("PauseButton3");
    TavoPause* replacement = third->add_component<TavoPause>();
    world.frames(2);
    EXPECT_TRUE(third);
    EXPECT_EQ(TavoPause::instance->get(), replacement);
}

TEST(PauseLinks, AMissingLinkLogsEachTimeAndKeepsThePicture) {
    struct Case {
        const char* name;
        bool image;
        const char* paused;
        const char* playing;
        // True unless a row says otherwise. The last row clears it to have a complete image but no
        // TavoPause in the world at all.
        bool make_instance = true;
    };
    const std::vector<Case> cases = {
        {"no image", false, "Paused", "Playing"},
        {"no paused sprite", true, "", "Playing"},
        {"no playing sprite", true, "Paused", ""},
        {"nothing linked", false, "", ""},
        {"no pause button at all", true, "Paused", "Playing", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world also begins unpaused, so the first toggle of each row pauses and the second
        // resumes.
        TestWorld world;
        auto expected = world.expect_error(links_missing);
        GameObject* object = world.make("PauseButton");
        // The rows without an image leave this null, and the checks on the picture are then
        // skipped.
        Image* image = c.image ? object->add_component<Image>() : nullptr;
        if (image) image->sprite.name = "Original";
        if (c.make_instance) {
            TavoPause* pause = object->add_component<TavoPause>();
            pause->pausedSprite.name = c.paused;
            pause->playingSprite.name = c.playing;
        }
        world.frames(1);

        TavoPause::TogglePause();
        EXPECT_EQ(world.rt.time_scale(), 0.0);
        // Reported once per status change: one after pausing, two after resuming. The time scale
        // changes regardless, so a broken button picture cannot leave the game frozen.
        EXPECT_EQ(world.rt.log().count(links_missing), 1u);
        TavoPause::TogglePause();
        EXPECT_EQ(world.rt.time_scale(), 1.0);
        EXPECT_FALSE(TavoPause::Status());
        EXPECT_EQ(world.rt.log().count(links_missing), 2u);
        EXPECT_EQ(world.errors(), 2u);
        if (image) {
            EXPECT_EQ(image->sprite.name, "Original");
        }
    }
}

TEST(PauseMenu, AMenuWithoutItsPanelSaysSo) {
    TestWorld world;
    GameObject* menu = world.make("PauseMenu");
    world.make("Panel", menu);
    GameObject* grandchild_holder = world.make("Inner", menu);
    world.make("PauseMenuPanel", grandchild_holder);  // not a child of the menu itself
    // Placed ahead of the component because the search for the panel, and its error, happen inside
    // add_component.
    auto expected = world.expect_error("PauseMenuPanel object not found.");
    PauseMenuExample* example = menu->add_component<PauseMenuExample>();
    EXPECT_TRUE(world.logged("PauseMenuPanel object not found."));
    EXPECT_EQ(world.errors(), 1u);
    // The link stays empty after the failed search, and the pause and resume below must cope with
    // that.
    EXPECT_FALSE(example->panel);

    // Pausing and resuming still work, with nothing to show.
    GameObject* button = world.make("PauseButton");
    button->add_component<Image>();
    TavoPause* pause = button->add_component<TavoPause>();
    pause->pausedSprite.name = "Paused";
    pause->playingSprite.name = "Playing";
    pause->useEvent = true;
    world.frames(1);
    TavoPause::Pause();
    EXPECT_EQ(world.rt.time_scale(), 0.0);
    example->ResumeGame();
    EXPECT_EQ(world.rt.time_scale(), 1.0);
    // Still the single error from the creation; changing the status without a panel adds none.
    EXPECT_EQ(world.errors(), 1u);
}

TEST(PauseIndicator, ColoursItsSpriteWhileEnabled) {
    TestWorld world;
    GameObject* button = world.make("PauseButton");
    button->add_component<Image>();
    TavoPause* pause = button->add_component<TavoPause>();
    pause->pausedSprite.name = "Paused";
    pause->playingSprite.name = "Playing";
    pause->useEvent = true;
    GameObject* marker = world.make("Marker");
    SpriteRenderer* sprite = marker->add_component<SpriteRenderer>();
    PauseObjectExample* indicator = marker->add_component<PauseObjectExample>();
    indicator->image = sprite;
    world.frames(1);

    // Blue stands for paused and white for running, and the calls alternate between the two.
    TavoPause::Pause();
    EXPECT_EQ(sprite->color, Color::blue());
    TavoPause::Pause();
    EXPECT_EQ(sprite->color, Color::white());
    indicator->set_enabled(false);
    TavoPause::Pause();
    EXPECT_EQ(sprite->color, Color::white()) << "a disabled indicator does not listen";
    // Resumes while the indicator is disabled, so the next call pauses and should turn the sprite
    // blue, not white.
    TavoPause::Pause();
    indicator->set_enabled(true);
    TavoPause::Pause();
    EXPECT_EQ(sprite->color, Color::blue()) << "enabled again, it listens again";
    // There is no pause menu in this world, so the one listener is the indicator. Enabling it a
    // second time must not leave two subscriptions behind.
    EXPECT_EQ(TavoPause::pauseEvent->listener_count(), 1u) << "one listener, however often it was enabled";
    EXPECT_EQ(world.errors(), 0u);
}

TEST(PauseGameOver, LeavingTheGameOverMenuRestoresTheTimeScale) {
    TestWorld world;
    Over* over = world.make_with<Over>("OverMenu");
    world.frames(1);
    // Set directly on the runtime and not through TavoPause, so the status was false all along and
    // only the scale has to be put back.
    world.rt.set_time_scale(0.0);  // as the game-over menu leaves it
    over->GameOver();
    EXPECT_EQ(world.rt.time_scale(), 1.0);
    EXPECT_FALSE(TavoPause::Status()) << "the pause status is not touched";
}

TEST(PauseButtonSound, EachClickPlaysTheSoundOnce) {
    TestWorld world;
    GameObject* object = world.make("ResumeButton");
    Button* button = object->add_component<Button>();
    ButtonSound* sound = object->add_component<ButtonSound>();
    sound->sound = AudioClip{"Click", 0.5f};
    // The audio source does not exist until ButtonSound has started, so it is looked up after this
    // frame.
    world.frames(1);
    AudioSource* source = object->get_component<AudioSource>();
    ASSERT_NE(source, nullptr) << "the sound adds its own source when it starts";
    EXPECT_EQ(source->clip.name, "Click");
    EXPECT_FALSE(source->play_on_awake);
    world.frames(5);
    EXPECT_EQ(source->play_count(), 0) << "the source never plays by itself";

    // The count must equal the number of clicks, which also shows that a click is bound to the
    // sound once and not twice.
    for (int i = 1; i <= 3; ++i) {
        if (i == 3) world.rt.set_time_scale(0.0);  // audio goes on while the game is paused
        button->click();                           // the first two at once: the plays overlap
        // Fatal because the next lines follow the pointer to the last play, which needs at least
        // one.
        ASSERT_EQ(source->play_count(), i);
        EXPECT_EQ(source->last_play()->clip, "Click");
        EXPECT_TRUE(source->last_play()->one_shot);
    }
    EXPECT_TRUE(source->is_playing());

    // Without a button the sound plays only when bound.
    GameObject* plain = world.make("Plain");
    ButtonSound* unbound = plain->add_component<ButtonSound>();
    unbound->sound = AudioClip{"Click", 0.5f};
    world.frames(1);
    // Called directly, as a binding would do, since this object has no Button to click.
    unbound->PlaySound();
    EXPECT_EQ(plain->get_component<AudioSource>()->play_count(), 1);

    // A button whose sound component is gone clicks silently.
    world.rt.destroy(sound);
    world.frames(1);
    button->click();
    EXPECT_EQ(source->play_count(), 3);
    EXPECT_EQ(world.errors(), 0u);
}

// Two scenes, each with the pause button as the game HUD binds it, for the scene-change case.
class PauseAcrossScenes : public ::testing::Test {
public:
    void SetUp() override {
        // Opening a file for writing does not create its folder, so the folder comes first.
        std::filesystem::create_directories(dir.path() / "scenes");
        // Lists both scenes by name, and each name has its own file beside the catalogue.
        write("scenes/catalogue.json", R"({"format": 1, "scenes": ["First", "Second"]})");
        write("scenes/First.json", scene("First"));
        write("scenes/Second.json", scene("Second"));
    }
    // The stream is a temporary and closes at the end of the statement, so the file is complete
    // before a world reads it.
    void write(const std::string& name, const std::string& text) { std::ofstream(dir.path() / name) << text; }
    static std::string scene(const std::string& name) {
        // The click is bound by data here: the target names the object and its component, and op
        // names the call. The name given replaces only the scene's own, so both scenes have
        // identical objects.
        return R"({"format": 1, "scene": ")" + name + R"(", "objects": [
            {"name": "PauseButton", "components": [
                {"type": "Image", "sprite": "Playing"},
                {"type": "TavoPause", "useEvent": true, "pausedSprite": "Paused", "playingSprite": "Playing"},
                {"type": "Button", "onClick": [{"target": "PauseButton#TavoPause", "op": "TogglePause"}]}]},
            {"name": "PauseMenu", "components": [{"type": "PauseMenuExample"}],
             "children": [{"name": "PauseMenuPanel"}]}]})";
    }
    RuntimeOptions options() {
        RuntimeOptions o;
        // The folder belongs to the fixture and so outlives the worlds, which are local to the
        // tests.
        o.content_dir = dir.path();
        return o;
    }
    // Looked up afresh for each press, because a change of scene replaces the button and a kept
    // pointer would refer to the old one.
    Button* pause_button(Runtime& rt) { return rt.find_path("PauseButton")->get_component<Button>(); }

    storage_test::TempDir dir;
};

TEST_F(PauseAcrossScenes, TheNextPressAfterLeavingPausedResumes) {
    TestWorld world(options());
    ASSERT_TRUE(world.rt.scenes().load_now("First"));
    world.frames(1);
    pause_button(world.rt)->click();
    ASSERT_TRUE(TavoPause::Status());
    ASSERT_TRUE(world.rt.find_path("PauseMenu/PauseMenuPanel")->active_self());

    // Leave through a menu button: the scene changer and loading screen set the time scale back.
    ASSERT_TRUE(world.rt.scenes().load_scene("Second"));
    world.frames(1);
    // Puts the scale back without TavoPause, so from here on the status says paused while time is
    // running.
    world.rt.set_time_scale(1.0);
    world.frames(1);
    ASSERT_EQ(world.rt.scenes().active_scene(), "Second");
    EXPECT_TRUE(TavoPause::Status()) << "the status is one value for the whole run";
    // The new menu hid its panel when it was created and was not told of the status carried over.
    EXPECT_FALSE(world.rt.find_path("PauseMenu/PauseMenuPanel")->active_self());
    TavoPause* second = world.rt.find_path("PauseButton")->get_component<TavoPause>();
    EXPECT_EQ(TavoPause::instance->get(), second) << "the old scene's button is gone, the new one takes over";

    // A press switches the carried-over true to false. The scale is set to 1 again and the panel
    // stays hidden, so in the second scene the first press changes nothing the player sees, and it
    // takes another to pause.
    pause_button(world.rt)->click();
    EXPECT_FALSE(TavoPause::Status());
    EXPECT_EQ(world.rt.time_scale(), 1.0);
    EXPECT_EQ(world.rt.find_path("PauseButton")->get_component<Image>()->sprite.name, "Playing");
    EXPECT_FALSE(world.rt.find_path("PauseMenu/PauseMenuPanel")->active_self());
    EXPECT_EQ(world.errors(), 0u);
}

TEST_F(PauseAcrossScenes, ANewRunStartsUnpaused) {
    {
        TestWorld world(options());
        ASSERT_TRUE(world.rt.scenes().load_now("First"));
        world.frames(1);
        pause_button(world.rt)->click();
        ASSERT_TRUE(TavoPause::Status());
    }
    TestWorld world(options());
    EXPECT_FALSE(TavoPause::Status());
    EXPECT_FALSE(TavoPause::instance->get());
    // No scene is loaded in this second world, so a listener counted here could only be left over
    // from the first.
    EXPECT_EQ(TavoPause::pauseEvent->listener_count(), 0u);
}

}  // namespace
