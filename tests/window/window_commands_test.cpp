// The recording rule: every change the window makes to the game, other than input, is a host
// command line (what a recording sees), and frames go through the host.
#include <gtest/gtest.h>

#include "engine/GameObject.hpp"
#include "engine/Runtime.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Dropdown.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Slider.hpp"
#include "host/Script.hpp"
#include "platform/Localizer.hpp"
#include "platform/NavAgent.hpp"
#include "platform/PlayerCharacter.hpp"
#include "window/WindowCommand.hpp"
#include "window/WindowSession.hpp"

namespace window_commands_test {

using steppe::window::FrameInput;
using window_support::centre;
using window_support::Session;
using Lines = std::vector<std::string>;

// script_word quotes a text for a command line and split_words takes the line apart again, so the
// two must undo each other. The list holds texts that could break this, such as a space that would
// split a path in two, a quote or backslash inside the text, and an empty text that must still
// count as one word.
TEST(WindowCommand, WordsReadBackAsTheyWereWritten) {
    const std::string texts[] = {"Canvas/Bar", "Canvas/Main Menu/Play", "",         "#Hash", "@First", "[x]",
                                 "say \"hi\"", "back\\slash",           "tab\there"};
    for (const std::string& text : texts) {
        const std::vector<steppe::host::Word> words =
            steppe::host::split_words(steppe::window::script_word(text), "test", 1);
        // This is an assertion rather than an expectation because the next line reads words[0],
        // which would be out of bounds if the split gave no word.
        ASSERT_EQ(words.size(), 1u) << text;
        EXPECT_EQ(words[0].text, text);
    }
    EXPECT_EQ(steppe::window::script_word("Canvas/Bar"), "Canvas/Bar") << "a plain path stays unquoted";
    EXPECT_EQ(steppe::window::value_word(2.5), "2.5");
    EXPECT_EQ(steppe::window::value_word(true), "true");
    EXPECT_EQ(steppe::window::value_word("12"), "\"12\"") << "a text stays a text";
    EXPECT_EQ(steppe::window::value_word(nlohmann::json::array({1, 2, 3})), "[1,2,3]");
    // value_word returns an optional: an array of numbers becomes one word without spaces, but an
    // array holding a text with a space gets no word, so a caller has to check before building a
    // line.
    EXPECT_EQ(steppe::window::value_word(nlohmann::json::array({"two words"})), std::nullopt);
}

// A canvas built in code, in Level1: a button, a greyed button, a slider, a text field and a
// drop-down, each worked with the pointer and the keyboard.
struct Controls {
    // Declared first so that it is built before the other members and destroyed after them; the
    // raw pointers below point at components that belong to this session's scene.
    Session s{"Level1", {.designer = false}};
    engine::Slider* slider = nullptr;
    engine::InputField* field = nullptr;
    engine::Dropdown* dropdown = nullptr;
    int clicks = 0;
    // Holds the listeners' subscriptions for the life of the fixture. Being declared after the
    // session, they are destroyed before it.
    std::vector<engine::Subscription> listening;

    Controls() {
        engine::Runtime& rt = s.rt();
        rt.device().screen_width = 960;
        rt.device().screen_height = 540;
        engine::GameObject* canvas = rt.create_object("Panel");
        // A high order is meant to put this panel above the level's own canvases, so that a click
        // lands on the controls built here.
        canvas->add_component<engine::Canvas>()->sort_order = 100;
        canvas->add_component<engine::RectTransform>();
        // The listener captures this, so a Controls object must stay where it was built and not be
        // copied or moved.
        listening.push_back(place<engine::Button>(canvas, "Go", 0)->on_click.add_listener([this] { ++clicks; }));
        place<engine::Button>(canvas, "Greyed", 1)->interactable = false;
        slider = place<engine::Slider>(canvas, "Volume", 2);
        // With the range ending at 10, a press at three quarters of the width reads as 7.5, which
        // the slider test expects.
        slider->max_value = 10.0f;
        field = place<engine::InputField>(canvas, "Player Name", 3);
        dropdown = place<engine::Dropdown>(canvas, "Quality", 4);
        dropdown->add_options({"low", "high"});
        // One frame lets the window lay out the new controls before a test clicks them. Taking the
        // lines afterwards empties the list, so each test sees just the lines it caused itself.
        s.window.frame({});
        s.take_lines();
    }
    // A 200 x 30 control in row `row` from the top-left corner.
    template <class T> T* place(engine::GameObject* canvas, const char* name, int row) {
        engine::GameObject* o = s.rt().create_object(name, canvas);
        auto* rect = o->add_component<engine::RectTransform>();
        // Anchors and pivot all sit in the top-left corner, and y grows upwards here, so a row
        // further down has a more negative y. Row 2 gets -10 - 80 = -90, its top edge 90 below the
        // top of the canvas.
        rect->anchor_min = rect->anchor_max = rect->pivot = {0.0f, 1.0f};
        rect->anchored_position = {10.0f, -10.0f - 40.0f * static_cast<float>(row)};
        rect->size_delta = {200.0f, 30.0f};
        return o->add_component<T>();
    }
    // The window pixel at `share` of the width of the control in `row`, with y growing downwards.
    // The 25 is the 10 margin plus half the 30 height, so at(2, 0.75) is (160, 105). This must be
    // kept in step with the numbers in place, and it relies on one canvas unit being one window
    // pixel.
    glm::vec2 at(int row, float share = 0.5f) const {
        return {10.0f + 200.0f * share, 25.0f + 40.0f * static_cast<float>(row)};
    }
};

TEST(GameWindowRecording, EachControlChangeIsOneCommandLine) {
    Controls c;
    c.s.click(c.at(0));
    c.s.click(c.at(1));  // greyed: a finger has no effect, so no line either
    EXPECT_EQ(c.s.take_lines(), (Lines{"tap Panel/Go"}));
    EXPECT_EQ(c.clicks, 1);

    FrameInput drag;
    // Three quarters along the slider, so 0.75 of 10 gives the 7.5 in the expected line. The press
    // frame, the still frame and the release frame together may produce that line just once.
    drag.pointer = c.at(2, 0.75f);
    drag.pointer_pressed = drag.pointer_held = true;
    c.s.window.frame(drag);
    drag.pointer_pressed = false;
    c.s.window.frame(drag);  // held still: nothing more
    drag.pointer_held = false;
    drag.pointer_released = true;
    c.s.window.frame(drag);
    EXPECT_EQ(c.s.take_lines(), (Lines{"call Panel/Volume#Slider SetValue 7.5"}));
    EXPECT_NEAR(c.slider->value(), 7.5f, 1e-4f);

    // The click gives the field the keyboard and adds no line of its own, as the expected list
    // starts with the typed text.
    c.s.click(c.at(3));
    FrameInput typing;
    typing.typed = "Ulf\tx";  // a control character never reaches a line
    c.s.window.frame(typing);
    FrameInput fix;
    // Both keys arrive in one frame, and the edit has to come before the submit: backspace turns
    // \"Ulfx\" into \"Ulf\", and Submit then acts on the shortened text.
    fix.backspace = fix.enter = true;
    c.s.window.frame(fix);
    // The object's name has a space, so the whole target, component suffix included, is quoted as
    // one word; Panel/Volume#Slider above needs no quotes.
    EXPECT_EQ(c.s.take_lines(), (Lines{"call \"Panel/Player Name#InputField\" SetText \"Ulfx\"",
                                       "call \"Panel/Player Name#InputField\" SetText \"Ulf\"",
                                       "call \"Panel/Player Name#InputField\" Submit"}));
    EXPECT_EQ(c.field->text, "Ulf");

    c.s.click(c.at(4));
    // The first click opens the list without a line. From the control's centre, 15 reaches its
    // lower edge and one and a half rows more reach the middle of the second option, which is
    // index 1, \"high\".
    c.s.click(c.at(4) + glm::vec2(0.0f, 15.0f + 1.5f * steppe::window::auto_row));
    EXPECT_EQ(c.s.take_lines(), (Lines{"call Panel/Quality#Dropdown SetValue 1"}));
    EXPECT_EQ(c.dropdown->value(), 1);
}

TEST(GameWindowRecording, FramesRunThroughTheHostOnly) {
    Controls c;
    const int before = c.s.seen.frames;
    const std::uint64_t frame = c.s.rt().frame_count();
    c.s.window.advance(3);
    c.s.window.frame({});
    // Three advanced frames and one drawn frame make four, both in the frames the session saw
    // through the host and in the runtime's own count. A frame run behind the host's back would
    // make the two differ.
    EXPECT_EQ(c.s.seen.frames - before, 4);
    EXPECT_EQ(c.s.rt().frame_count(), frame + 4);
}

// Two siblings of one name: a line could only name the first, so the second is not reached.
TEST(GameWindowRecording, AControlWhosePathNamesAnotherObjectSendsNothing) {
    Controls c;
    engine::GameObject* panel = c.s.rt().find("Panel");
    // This listener adds 10 where the first button's adds 1, so the count tells which one fired: 1
    // would mean the click went to the wrong button, 10 that it got through without a line.
    c.listening.push_back(c.place<engine::Button>(panel, "Go", 5)->on_click.add_listener([&] { c.clicks += 10; }));
    c.s.window.frame({});
    c.s.take_lines();
    c.s.click(c.at(5));
    EXPECT_TRUE(c.s.take_lines().empty());
    EXPECT_EQ(c.clicks, 0);
    EXPECT_NE(c.s.window.command_error().find("same path"), std::string::npos) << c.s.window.command_error();
}

TEST(GameWindowDesigner, ClickToMoveSendsTheAgentToTheGroundPointUnderThePointer) {
    Session s("OpenWorld", {.designer = false});
    engine::GameObject* runner = s.rt().create_object("Runner");
    // The runner starts level with the target in z and 10 units to its left in x, so progress can
    // be measured on x alone.
    runner->transform().set_position({-10.0f, 0.0f, 20.0f});
    auto* agent = runner->add_component<platform::NavAgent>();
    s.window.frame({});
    s.window.designer().click_to_move = true;

    engine::GameObject* crate = s.rt().create_object("Crate");
    s.window.select(crate);
    // to_pixel takes a ground point as x and z, so this clicks the world point x 0, z 20.
    s.click(s.window.camera().to_pixel({0.0f, 20.0f}, s.window.width(), s.window.height()));
    EXPECT_TRUE(s.take_lines().empty()) << "the selected object has no NavAgent";
    EXPECT_NE(s.window.command_error().find("NavAgent"), std::string::npos);

    s.window.select(runner);
    const glm::vec2 target = s.window.camera().to_pixel({0.0f, 20.0f}, s.window.width(), s.window.height());
    s.click(target);
    const Lines lines = s.take_lines();
    ASSERT_EQ(lines.size(), 1u);
    // Only the start of the line is compared, because the coordinates went through a pixel and
    // back and need not be exact; the destination is checked with a tolerance further down.
    EXPECT_EQ(lines[0].rfind("set Runner#NavAgent destination [", 0), 0u) << lines[0];
    EXPECT_EQ(s.rt().input().touch_count(), 0) << "click-to-move is no finger on the device";
    s.window.advance(60);
    EXPECT_GT(runner->transform().position().x, -8.0f) << "the agent walks toward the point";
    EXPECT_NEAR(agent->destination.point.x, 0.0f, 0.5f);
}

TEST(GameWindowDesigner, ClickToMoveWalksAPlayerWithoutAnAgentByItsJoystick) {
    Session s("OpenWorld", {.designer = false});
    s.window.frame({});
    engine::GameObject* hero = s.rt().find_with_tag("Player");
    ASSERT_NE(hero, nullptr);
    ASSERT_EQ(hero->get_component<platform::NavAgent>(), nullptr);
    const glm::vec3 from = hero->transform().position();
    // The second component holds world z. The offset of 4 and 3 puts the point 5 units from the
    // hero.
    const glm::vec2 point{from.x + 4.0f, from.z + 3.0f};
    s.window.designer().click_to_move = true;
    // With nothing selected, the click is taken for the player instead of for a selected object's
    // agent.
    s.window.select(nullptr);
    s.click(s.window.camera().to_pixel(point, s.window.width(), s.window.height()));
    ASSERT_TRUE(s.window.walking_to().has_value());
    // The walk needs input handled before every frame, since that is where the stick is steered
    // towards the point. The limit of 240 frames keeps a hero who never arrives from hanging the
    // test.
    for (int i = 0; i < 240 && s.window.walking_to(); ++i) {
        s.window.handle({});
        s.window.advance(1);
    }
    EXPECT_FALSE(s.window.walking_to().has_value()) << "it arrives";
    const glm::vec3 at = hero->transform().position();
    EXPECT_LT(glm::distance(glm::vec2(at.x, at.z), point), 0.6f);
    EXPECT_TRUE(s.take_lines().empty()) << "the walk is joystick input, which the journal records";
    // The loop ends right after a game frame, so input is handled once more before the stick is
    // read.
    s.window.handle({});
    EXPECT_EQ(s.rt().input().axis("Vertical"), 0.0f) << "the stick is let go";
}

TEST(GameWindowDesigner, DragToRotateTurnsThePlayerByTheDrag) {
    Session s("OpenWorld", {.designer = false});
    s.window.frame({});
    engine::GameObject* hero = s.rt().find_with_tag("Player");
    ASSERT_NE(hero, nullptr);
    const glm::vec3 facing = hero->transform().forward();
    s.window.designer().drag_to_rotate = true;
    FrameInput in;
    in.pointer = {400.0f, 300.0f};
    in.pointer_pressed = in.pointer_held = true;
    s.window.frame(in);
    in.pointer_pressed = false;
    in.pointer.x += 180.0f;  // half a degree a pixel: a quarter turn
    s.window.handle(in);
    in.pointer_held = false;
    in.pointer_released = true;
    s.window.handle(in);
    const Lines lines = s.take_lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "turn " + hero->path() + " 90");
    const glm::vec3 now = hero->transform().forward();
    EXPECT_NEAR(glm::dot(now, facing), 0.0f, 1e-3f) << "a quarter turn";
    // The dot product of zero above would also pass for a turn to the left. This one settles the
    // side: a hero facing (0, 0, 1) must end up facing (1, 0, 0).
    EXPECT_NEAR(glm::dot(now, glm::vec3(facing.z, 0.0f, -facing.x)), 1.0f, 1e-3f) << "to the right, from +Z towards +X";
    EXPECT_EQ(s.rt().input().touch_count(), 0) << "the drag is no finger on the device";
}

TEST(GameWindowDesigner, WeatherSwitchesShowAndHideTheWeatherChildren) {
    Session s("OpenWorld", {.designer = false});
    engine::GameObject* rain = s.rt().find_path("Weather/Rain");
    ASSERT_NE(rain, nullptr);
    EXPECT_FALSE(rain->active_self());
    EXPECT_TRUE(s.window.set_weather("Rain", true));
    EXPECT_TRUE(rain->active_self());
    EXPECT_TRUE(s.window.set_weather("Rain", false));
    EXPECT_FALSE(rain->active_self());
    // An unknown weather name is refused and leaves no line, so the list below holds just the two
    // switches of Rain.
    EXPECT_FALSE(s.window.set_weather("Hail", true));
    EXPECT_EQ(s.take_lines(),
              (Lines{"call Weather#ActiveSwitch Show Weather/Rain", "call Weather#ActiveSwitch Hide Weather/Rain"}));
}

TEST(GameWindowDesigner, TheLanguageDropDownRunsTheLanguageScreensOperation) {
    Session s("Menu", {.designer = false});
    EXPECT_TRUE(s.window.choose_language("German"));
    EXPECT_EQ(platform::Localizer::current_language(), engine::SystemLanguage::German);
    EXPECT_FALSE(s.window.choose_language("Klingon"));
    EXPECT_EQ(s.take_lines(), (Lines{"call @Dil German"}));

    // A second session in a scene without the language screen. Its lines are kept apart from the
    // first session's, so an empty list here speaks for this window alone.
    Session level("Level1", {.designer = false});
    EXPECT_FALSE(level.window.choose_language("German")) << "no language screen in a level";
    EXPECT_TRUE(level.take_lines().empty());
}

TEST(GameWindowDesigner, AnInspectorEditIsASetLineAndARefusedOneChangesNothing) {
    Session s("Level1", {.designer = false});
    engine::GameObject* hero = s.rt().find_with_tag("Player");
    ASSERT_NE(hero, nullptr);
    auto* character = hero->get_component<platform::PlayerCharacter>();
    EXPECT_FALSE(s.window.edit_field("PlayerCharacter", "walkSpeed", 4.5)) << "nothing selected";
    s.window.select(hero);
    EXPECT_TRUE(s.window.edit_field("PlayerCharacter", "walkSpeed", 4.5));
    EXPECT_TRUE(s.window.edit_field("PlayerCharacter", "sprintButton", "Dash"));
    // A text is refused for a number field: the error names the field, and the speed stays at the
    // 4.5 set before.
    EXPECT_FALSE(s.window.edit_field("PlayerCharacter", "walkSpeed", "fast"));
    EXPECT_NE(s.window.command_error().find("walkSpeed"), std::string::npos) << s.window.command_error();
    EXPECT_EQ(character->walk_speed, 4.5f);
    EXPECT_EQ(character->sprint_button, "Dash");
    const std::string path = hero->path();
    // Four edits were tried and two lines remain, as neither refused edit leaves one. The text
    // value is quoted even without a space, so it reads back as a text.
    EXPECT_EQ(s.take_lines(), (Lines{"set " + path + "#PlayerCharacter walkSpeed 4.5",
                                     "set " + path + "#PlayerCharacter sprintButton \"Dash\""}));
}

}  // namespace window_commands_test
