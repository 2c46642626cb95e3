// Townsfolk, talk, faces and skins: the walkers' checks on a real navigation mesh, dialogs and
// their languages, random lines, the talk trigger, the language label, blend-shape cycles by
// flags, and the random dressing with a seeded generator.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/GameObject.hpp"
#include "engine/Random.hpp"
#include "engine/Runtime.hpp"
#include "engine/Transform.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/nav/NavGeometry.hpp"
#include "engine/nav/Navigation.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/render/SkinnedMeshRenderer.hpp"
#include "engine/ui/Text.hpp"
#include "game/base/Prefs.hpp"
#include "platform/NavAgent.hpp"
#include "platform/Tween.hpp"
#include "support/TestWorld.hpp"
#include "game/world/Halk.hpp"
#include "game/world/Halk2.hpp"
#include "game/world/RandomBlendShapeAnim.hpp"
#include "game/world/RandomSkin.hpp"
#include "game/world/TalkTextLocal.hpp"
#include "game/world/TalkableNpc.hpp"
#include "game/world/Talking.hpp"

namespace town_test {

using engine::GameObject;
using platform::NavAgent;
using steppe_test::TestWorld;

// Height is left out on purpose: a walker's y and its target's y may differ while the two are at
// the same spot on the field.
float flat_distance(const glm::vec3& a, const glm::vec3& b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

// A 40 × 40 m field with its top at y = 0, centred on the origin.
class Field : public ::testing::Test {
protected:
    // The box is 1 m thick and centred on its object, so y = -0.5 brings its top to 0. The rebuild
    // comes last because it has to find the ground with its final size and place; if it fails, the
    // assertion fails the test during set-up.
    void SetUp() override {
        world.make("Ground")->add_component<engine::NavGround>()->size = {40, 1, 40};
        world.rt.find_path("Ground")->transform().set_position({0, -0.5f, 0});
        ASSERT_TRUE(world.rt.system<engine::Navigation>().rebuild());
    }
    // Makes a walker ready to start: a numbered name, the position, the agent, and last the walker
    // component. Nothing has run yet when this returns, so the caller still has time to set the
    // target before the first frame. The stopping distance of 0.2 m is why the tests accept 0.3 m
    // as arrived.
    template <class Walker> Walker* walker(const glm::vec3& at) {
        GameObject* o = world.make("Walker" + std::to_string(++made_));
        o->transform().set_position(at);
        NavAgent* agent = o->add_component<NavAgent>();
        agent->speed = 4.0f;
        agent->stopping_distance = 0.2f;
        return o->add_component<Walker>();
    }
    TestWorld world;
    int made_ = 0;
};

// Drives the check by hand through each of its cases. The walk is 20 m at 4 m/s, about 5 s, and
// the whole test takes a little over 9 s, so it ends before the walker's own first check at 10 s
// could move the destination.
TEST_F(Field, HalkChecksLeaveAWalkerAloneUntilItStandsThenTurnsItAtEachEnd) {
    Halk* halk = walker<Halk>({-10, 0, 0});
    halk->Hedef = {10, 5, 0};  // the height is the walker's at every check
    world.frames();
    NavAgent* agent = halk->agent.get();
    ASSERT_NE(agent, nullptr);
    EXPECT_EQ(flat_distance(halk->StartPos, {-10, 0, 0}), 0.0f);

    // Walking (remaining distance and velocity): the check changes nothing.
    world.seconds(1.0);
    // Makes sure the walker really is on its way; if it stood still, the unchanged destination
    // below would prove nothing about walking.
    ASSERT_GT(glm::length(agent->velocity()), 0.0f);
    halk->Baslangic();
    EXPECT_FLOAT_EQ(agent->destination_point().x, 10.0f);
    EXPECT_FLOAT_EQ(halk->Hedef.y, halk->transform().position().y);

    // Stopped short of the target (no velocity, but far from it): still left alone.
    agent->stop();
    // A frame passes between the stop and the check so that the check sees a walker that has
    // halted. Without the resume() afterwards it would not reach the target in the next part.
    world.frames();
    halk->Baslangic();
    EXPECT_FLOAT_EQ(agent->destination_point().x, 10.0f);
    agent->resume();

    // Arrived and standing at the target: back to the start point.
    world.seconds(8.0);
    // Being at the target is the precondition of the turn, so it is asserted before the check is
    // called.
    ASSERT_LT(flat_distance(halk->transform().position(), {10, 0, 0}), 0.3f);
    halk->Baslangic();
    EXPECT_FLOAT_EQ(agent->destination_point().x, -10.0f);

    // A path just asked for is pending: the check waits for it.
    agent->set_destination({5, 0, 5});
    // No frame runs between the request and the check, so the path is still pending. The walker
    // stands where it arrived, which leaves the pending path as what holds the check back;
    // otherwise x would not stay at 5.
    ASSERT_TRUE(agent->path_pending());
    halk->Baslangic();
    EXPECT_FLOAT_EQ(agent->destination_point().x, 5.0f);
}

// Here no check is called by hand. Every frame compares the destination with the last one seen,
// and each change is stored with its time.
TEST_F(Field, HalkShuttlesOnItsOwnScheduleFromTenSecondsOn) {
    Halk* halk = walker<Halk>({-10, 0, 0});
    halk->Hedef = {10, 0, 0};
    std::vector<std::pair<double, float>> turns;  // (time, new destination x)
    // Starts at the first target, so setting out towards x = 10 is not counted as a turn.
    float heading = 10.0f;
    while (world.rt.time() < 40.0) {
        world.frames();
        const float x = halk->agent->destination_point().x;
        // The assignment inside the call stores the new heading and passes it on, so each turn is
        // recorded once. Exact comparison is enough because the destination's x keeps its value
        // between turns.
        if (x != heading) turns.emplace_back(world.rt.time(), heading = x);
    }
    ASSERT_GE(turns.size(), 4u);
    EXPECT_GE(turns[0].first, 10.0);  // arrived long before, but the first check comes at 10 s
    EXPECT_LT(turns[0].first, 10.1);
    // The first turn, at index 0, leads back to the start, so even turns go to -10 and odd ones to
    // 10.
    for (std::size_t i = 0; i < turns.size(); ++i)
        EXPECT_EQ(turns[i].second, i % 2 == 0 ? -10.0f : 10.0f) << "turn " << i;
    // The ends are 20 m apart, so less than that from the latest heading means the walker is on
    // the way there and not still at the opposite end.
    EXPECT_LT(flat_distance(halk->transform().position(), {turns.back().second, 0, 0}), 20.0f);
}

// The target lies 15 m outside the field, so the agent is given the nearest place it can walk to
// instead. That is about 30 m from the start, some 7.5 s at 4 m/s.
TEST_F(Field, HalkWithATargetOffTheWalkableAreaNeverTurnsBack) {
    Halk* halk = walker<Halk>({-10, 0, 0});
    halk->Hedef = {35, 0, 0};  // beyond the field's east edge at x = 20
    float nearest_to_start = 1e9f;
    for (int i = 0; i < 60 * 40; ++i) {
        world.frames();
        // Sampling begins at 12 s, when the walker has reached the edge and the first check at 10
        // s is behind it; earlier samples would include the walk out, which starts at distance 0.
        if (world.rt.time() > 12.0)
            nearest_to_start = std::min(nearest_to_start, flat_distance(halk->transform().position(), {-10, 0, 0}));
    }
    EXPECT_GT(halk->agent->destination_point().x, 18.5f);  // the projected target, by the edge
    // From the start at x = -10, more than 25 m away means it stayed beyond about x = 15 for the
    // rest of the 40 s.
    EXPECT_GT(nearest_to_start, 25.0f);                    // it stayed by the edge
}

// With a single child to choose from, every choice must give the same point, so the destination
// can be compared exactly in each frame whatever is drawn. The way is about 17 m, a little over 4
// s at 4 m/s, so most of the 30 s is spent standing at the point while checks go on.
TEST_F(Field, Halk2WithOnePointWalksThereAndChoosesItAgainAtEveryCheck) {
    GameObject* points = world.make("Points");
    world.make("Only", points)->transform().set_position({6, 0, 6});
    Halk2* halk = walker<Halk2>({-6, 0, -6});
    halk->destinationTransforms = points;
    for (int i = 0; i < 60 * 30; ++i) {
        world.frames();
        EXPECT_EQ(flat_distance(halk->agent->destination_point(), {6, 0, 6}), 0.0f) << "frame " << i;
        // Stops at the first wrong frame; otherwise one mistake could be reported up to 1800
        // times.
        if (::testing::Test::HasFailure()) break;
    }
    EXPECT_LT(flat_distance(halk->transform().position(), {6, 0, 6}), 0.3f);
}

// The parent object is set but has no children, so there is nothing to choose from. The agent must
// then have no path at all, not one to some default place.
TEST_F(Field, Halk2WithoutPointsStandsWithoutComplaint) {
    Halk2* halk = walker<Halk2>({0, 0, 0});
    halk->destinationTransforms = world.make("Empty");
    world.seconds(11.0);
    EXPECT_FALSE(halk->agent->has_path());
}

// A talker with a subtitle label on its own (hidden) object and dialogs built from texts.
class Talk : public ::testing::Test {
protected:
    // Every sentence gets the same time in seconds and an empty animation trigger; a test that
    // needs other times changes them afterwards.
    static TalkText dialog(const std::vector<std::string>& words, int time = 2) {
        TalkText t;
        for (const std::string& w : words) t.sentences.push_back(Sentece{w, time, ""});
        return t;
    }
    // Without an argument there are two dialogs, the first with sentences of 2 s and 3 s, the
    // second with one of 1 s. The listeners are added only after the final lists are in place,
    // because each event belongs to its dialog and would be lost with a replaced list. Each
    // listener adds its dialog's index to finals, so finals records which dialogs ended and in
    // what order.
    Talking* talker(std::vector<TalkText> tr = {}) {
        GameObject* subtitle = world.make("Subtitle");
        // Hidden at first, so that a test can tell whether talking shows the label.
        subtitle->set_active(false);
        Talking* t = world.make_with<Talking>("Talker");
        t->subtitleText = subtitle->add_component<engine::Text>();
        t->talkerName = "Aksakal";
        t->nameColorCode = "yellow";
        t->Tr = {dialog({"Merhaba", "Nasilsin"}, 2), dialog({"Gule gule"}, 1)};
        t->Tr[0].sentences[1].time = 3;
        if (!tr.empty()) t->Tr = std::move(tr);
        for (std::size_t d = 0; d < t->Tr.size(); ++d)
            subs_.push_back(t->Tr[d].TalkFinalEvent.add_listener([this, d] { finals.push_back(static_cast<int>(d)); }));
        return t;
    }
    std::string shown(const Talking* t) const { return t->subtitleText->text; }
    // The exact markup expected around the words; the name and colour must stay the same as those
    // set in talker().
    static std::string line(const std::string& words) {
        return "<b><color=yellow>Aksakal: </color></b><color=white>" + words + "</color>";
    }
    TestWorld world;
    std::vector<int> finals;
    // Declared last, so the subscriptions are destroyed first, before the world and the finals
    // vector that the listeners write to.
    std::vector<engine::Subscription> subs_;
};

// The waits stop just short of and just past each deadline. The first sentence lasts 2 s, so it
// still shows at 1.95 s and has changed by 2.05 s. The second lasts 3 s and ends at 5 s: nothing
// is reported at 4.95 s, and the dialog is finished by 5.05 s.
TEST_F(Talk, ADialogIsSaidSentenceBySentenceAtTheTurkishTimingsAndTheNextOneWaits) {
    Talking* t = talker();
    world.frames();
    t->Talk();
    EXPECT_EQ(shown(t), line("Merhaba"));
    EXPECT_TRUE(t->subtitleText->game_object().active_self());
    world.seconds(1.95);
    EXPECT_EQ(shown(t), line("Merhaba"));
    world.seconds(0.1);
    EXPECT_EQ(shown(t), line("Nasilsin"));
    world.seconds(2.9);
    EXPECT_TRUE(finals.empty());
    world.seconds(0.1);  // the scheduled Talk past the last sentence ends the dialog
    EXPECT_EQ(finals, std::vector<int>{0});
    EXPECT_EQ(t->dialogIndex, 1);
    EXPECT_EQ(t->sentenceIndex, 0);
    // Ending a dialog does not clear the label; the last sentence stays until the next Talk.
    EXPECT_EQ(shown(t), line("Nasilsin"));
    world.seconds(10.0);  // the next dialog waits for a call from outside
    EXPECT_EQ(shown(t), line("Nasilsin"));
    t->Talk();
    EXPECT_EQ(shown(t), line("Gule gule"));
    world.seconds(1.1);
    EXPECT_EQ(finals, (std::vector<int>{0, 1}));
    // dialogIndex is already 2, the number of dialogs, so this call must neither fire an event nor
    // move the index further.
    t->Talk();  // every dialog said: nothing happens
    world.seconds(2.0);
    EXPECT_EQ(finals, (std::vector<int>{0, 1}));
    EXPECT_EQ(t->dialogIndex, 2);
}

// The cases show two levels of matching. A flagged language is passed over when its number of
// dialogs differs from the Turkish one. When the number fits but the current dialog has a
// different number of sentences, the language is still chosen and the label is left unchanged.
TEST_F(Talk, TheWordsComeFromTheFirstFlaggedLanguageWhoseListsMatch) {
    struct Case {
        const char* name;
        std::vector<const char*> flags;
        std::function<void(Talking&)> lists;
        std::string first;  // what the first Talk shows
    };
    const std::vector<Case> cases = {
        {"no flag: Turkish",
         {},
         [](Talking& t) {
             t.Eng = {dialog({"Hello", "How are you"}), dialog({"Bye"})};
         },
         line("Merhaba")},
        {"English matching",
         {"English"},
         [](Talking& t) {
             t.Eng = {dialog({"Hello", "How are you"}), dialog({"Bye"})};
         },
         line("Hello")},
        {"English with a dialog short falls through to Turkish",
         {"English"},
         [](Talking& t) {
             t.Eng = {dialog({"Hello", "How are you"})};
         },
         line("Merhaba")},
        {"English short, Russian matching",
         {"English", "Rusca"},
         [](Talking& t) {
             t.Eng = {dialog({"Hello", "How are you"})};
             t.Rus = {dialog({"Privet", "Kak dela"}), dialog({"Poka"})};
         },
         line("Privet")},
        {"two flags: the earlier in the order wins",
         {"German", "Spanish"},
         [](Talking& t) {
             // Both languages fit, and German is flagged first in the case, yet Spanish is shown:
             // what counts is the fixed order of the languages, not the order in which the flags
             // were set.
             t.Ger = {dialog({"Hallo", "Wie gehts"}), dialog({"Tschuss"})};
             t.Esp = {dialog({"Hola", "Que tal"}), dialog({"Adios"})};
         },
         line("Hola")},
        {"a dialog with another sentence count leaves the subtitle as it was",
         {"English"},
         [](Talking& t) {
             // Two dialogs, as in Turkish, but the first has one sentence against two. This does
             // not fall through to Turkish.
             t.Eng = {dialog({"Hello"}), dialog({"Bye"})};
         },
         "before"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld w;
        for (const char* flag : c.flags) Prefs::set_int(flag, 1);
        Talking* t = w.make_with<Talking>("Talker");
        t->subtitleText = w.make_with<engine::Text>("Subtitle");
        // A marker text, so that a Talk that writes nothing can be told from one that writes an
        // empty line.
        t->subtitleText->text = "before";
        t->talkerName = "Aksakal";
        t->nameColorCode = "yellow";
        t->Tr = {dialog({"Merhaba", "Nasilsin"}), dialog({"Gule gule"})};
        c.lists(*t);
        w.frames();
        t->Talk();
        EXPECT_EQ(t->subtitleText->text, c.first);
        EXPECT_TRUE(t->is_invoking(&Talking::Talk));  // timing goes on whatever the words
    }
}

// The English sentences carry a time of 5 s and the trigger Idle, the Turkish ones 1 s and their
// own triggers. If either were read from the English list, the states below would not come at
// these moments; only the words are English.
TEST(TalkAnimation, EachSentenceSetsItsTurkishTriggerWhateverTheLanguage) {
    TestWorld w(TestWorld::repo_content_dir);
    Prefs::set_int("English", 1);
    Talking* t = w.make_with<Talking>("Talker");
    auto* animator = t->game_object().add_component<engine::Animator>();
    animator->set_controller("Bear");
    t->animator = animator;
    t->subtitleText = w.make_with<engine::Text>("Subtitle");
    TalkText tr;
    tr.sentences = {Sentece{"Kos", 1, "Run"}, Sentece{"Dur", 1, ""}, Sentece{"Vur", 1, "Attack"}};
    TalkText eng;
    eng.sentences = {Sentece{"Run", 5, "Idle"}, Sentece{"Stop", 5, "Idle"}, Sentece{"Hit", 5, "Idle"}};
    t->Tr = {tr};
    t->Eng = {eng};
    w.frames();
    EXPECT_EQ(animator->state_name(), "Idle");
    t->Talk();
    // Gives the animator frames in which to act on the trigger before its state is read.
    w.frames(2);
    EXPECT_EQ(animator->state_name(), "Run");
    EXPECT_NE(t->subtitleText->text.find("Run"), std::string::npos);
    w.seconds(1.0);  // the second sentence has no trigger
    EXPECT_EQ(animator->state_name(), "Run");
    w.seconds(1.0);
    EXPECT_EQ(animator->state_name(), "Attack");
    EXPECT_NE(t->subtitleText->text.find("Hit"), std::string::npos);
}

// Each round looks at 2.45 s, when the line is still open, and at 2.55 s, when it has closed, so
// every round adds exactly one final event and is over before the next begins. With three lines
// and 30 even draws, a given line is missed about once in 190,000 runs.
TEST_F(Talk, RandomTalkSaysOneLineOfTheFirstDialogAndClosesItAfterTwoAndAHalfSeconds) {
    Talking* t = talker({dialog({"Bir", "Iki", "Uc"}), dialog({"Gule gule"})});
    t->Eng = {dialog({"One", "Two", "Three"}), dialog({"Bye"})};
    Prefs::set_int("English", 1);
    world.frames();
    std::vector<std::string> seen;
    for (int i = 0; i < 30; ++i) {
        t->RandomTalk();
        seen.push_back(shown(t));
        world.seconds(2.45);
        EXPECT_EQ(finals.size(), static_cast<std::size_t>(i));
        world.seconds(0.1);
        EXPECT_EQ(finals.size(), static_cast<std::size_t>(i + 1));
    }
    for (const char* w : {"One", "Two", "Three"})
        EXPECT_NE(std::find(seen.begin(), seen.end(), line(w)), seen.end()) << w;
    EXPECT_FALSE(t->subtitleText->game_object().active_self());  // a random line does not show the label
    // Random lines leave the place in the dialogs alone, so an ordinary Talk would still begin
    // with the first one.
    EXPECT_EQ(t->dialogIndex, 0);
}

// Both languages have one dialog, so English is chosen, but its list has one sentence against
// three. Index 0 gives "One", while 1 and 2 have no English words and give "Iki" and "Uc". "Bir"
// must never appear, since index 0 does have an English line.
TEST_F(Talk, RandomTalkFromAShorterListGivesTheTurkishWordsInstead) {
    Talking* t = talker({dialog({"Bir", "Iki", "Uc"})});
    t->Eng = {dialog({"One"})};
    Prefs::set_int("English", 1);
    world.frames();
    for (int i = 0; i < 20; ++i) {
        t->RandomTalk();
        const std::string s = shown(t);
        EXPECT_TRUE(s == line("One") || s == line("Iki") || s == line("Uc")) << s;
    }
}

// A finishing event's listener may replace the dialogs (the event it runs from among them) and
// finish again from inside: every listener of the first run still runs once, after the nested one;
// and so again for a second finish, which reuses the room of the first.
TEST_F(Talk, AFinishingEventThatReplacesTheDialogsAndFinishesAgainRunsEachListenerOnce) {
    Talking* t = talker({dialog({"Bir"})});
    world.frames();
    std::vector<std::string> calls;
    auto listen = [&] {
        // This listener replaces the list that holds its own event and then goes on using its
        // captures, so the running callable and the listeners still waiting must outlive the event
        // they were added to.
        subs_.push_back(t->Tr[0].TalkFinalEvent.add_listener([&] {
            calls.push_back("first");
            t->Tr = {dialog({"Yeni"})};
            subs_.push_back(t->Tr[0].TalkFinalEvent.add_listener([&] { calls.push_back("new"); }));
            // The nested finish runs on the new dialog, whose only listener is "new", so "new" is
            // recorded before "second" gets its turn.
            t->CloseRandomSubtitle();
        }));
        subs_.push_back(t->Tr[0].TalkFinalEvent.add_listener([&] { calls.push_back("second"); }));
    };
    listen();
    t->CloseRandomSubtitle();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "new", "second"}));
    // The fixture listened to the original dialog only. The nested finish ran on the replacement,
    // so index 0 appears once.
    EXPECT_EQ(finals, std::vector<int>{0});  // the fixture's listener on the first list
    calls.clear();
    t->Tr = {dialog({"Bir"})};
    listen();
    t->CloseRandomSubtitle();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "new", "second"}));
}

// An answer is seen in two ways: OnEnter fires, and the subtitle is filled. Either the name or the
// tag is enough. Without a talker even the player causes no OnEnter.
TEST_F(Talk, TheTriggerAnswersThePlayerByNameOrTagAndNothingElse) {
    struct Case {
        const char* name;
        const char* visitor;
        const char* tag;
        bool with_talker;
        bool answers;
    };
    const std::vector<Case> cases = {
        {"tagged Player", "Hero", "Player", true, true},
        {"named Player", "Player", "Untagged", true, true},
        {"someone else", "Sheep", "Untagged", true, false},
        {"a trigger without a talker", "Hero", "Player", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld w;
        GameObject* npc = w.make("Npc");
        auto* zone = npc->add_component<engine::SphereCollider>();
        zone->is_trigger = true;
        zone->radius = 2.0f;
        auto* trigger = npc->add_component<TalkableNpc>();
        int entered = 0;
        engine::Subscription sub = trigger->OnEnter.add_listener([&] { ++entered; });
        Talking* talking = nullptr;
        if (c.with_talker) {
            talking = npc->add_component<Talking>();
            talking->subtitleText = w.make_with<engine::Text>("Subtitle");
            talking->Tr = {dialog({"Selam"})};
        }
        GameObject* visitor = w.make(c.visitor);
        visitor->set_tag(c.tag);
        // The visitor starts well outside the 2 m zone and is moved in after two frames, so the
        // zone sees it enter instead of finding it inside from the beginning.
        visitor->transform().set_position({10, 0, 0});
        visitor->add_component<engine::SphereCollider>();
        w.frames(2);
        visitor->transform().set_position({0, 0, 0});
        w.frames(3);
        EXPECT_EQ(entered, c.answers ? 1 : 0);
        if (talking) {
            EXPECT_EQ(talking->subtitleText->text.empty(), !c.answers);
        }
    }
}

// The flags are read on enabling, either of the component or of its whole object, and the text is
// there at once, with no frame in between. The German flag stays set when the English one is
// added, so the last step also tests the order.
TEST(TalkTextLocalLabel, ShowsTheLanguageOfTheFlagsAtStartAndAgainWhenReEnabled) {
    TestWorld w;
    GameObject* label = w.make("Label");
    auto* text = label->add_component<engine::Text>();
    auto* local = label->add_component<TalkTextLocal>();
    local->Tr = "Kasaba";
    local->Eng = "Town";
    local->German = "Stadt";
    w.frames();
    EXPECT_EQ(text->text, "Kasaba");
    Prefs::set_int("German", 1);
    w.frames();
    EXPECT_EQ(text->text, "Kasaba");  // read only when enabled
    local->set_enabled(false);
    local->set_enabled(true);
    EXPECT_EQ(text->text, "Stadt");
    Prefs::set_int("English", 1);  // English comes before German in the order
    label->set_active(false);
    label->set_active(true);
    EXPECT_EQ(text->text, "Town");
}

// Blend-shape weights sampled every frame for a while.
struct Trace {
    // One entry per frame, in order, each with the weights of shapes 0, 1 and 2.
    std::vector<std::array<float, 3>> weights;
    // The most tweens alive at the end of any sampled frame; a cycle that started itself twice
    // would show up here.
    std::size_t max_tweens = 0;
};

// Runs one face in its own world and records it at 60 frames a second. The flags and speed are set
// before the first frame, so the component starts with them, and the fixed seed makes the random
// pauses and choices the same in every run.
Trace run_shapes(bool one, bool eye, bool hair, float speed, double seconds, std::uint64_t seed = 7) {
    TestWorld w(engine::RuntimeOptions{{}, seed, {}, {}});
    GameObject* face = w.make("Face");
    auto* mesh = face->add_component<engine::SkinnedMeshRenderer>();
    mesh->blend_shape_names = {"Blink", "HairA", "HairB"};
    auto* anim = face->add_component<RandomBlendShapeAnim>();
    anim->speed = speed;
    anim->oneAnim = one;
    anim->eyeAnim = eye;
    anim->hairAnim = hair;
    Trace trace;
    const int frames = static_cast<int>(seconds * 60);
    for (int i = 0; i < frames; ++i) {
        w.frames();
        trace.weights.push_back(
            {mesh->get_blend_shape_weight(0), mesh->get_blend_shape_weight(1), mesh->get_blend_shape_weight(2)});
        trace.max_tweens = std::max(trace.max_tweens, platform::Tween::of(w.rt).count());
    }
    return trace;
}

// Frames at which shape `k` reached 100 (rising edges).
std::vector<int> peaks(const Trace& t, int k, float at = 99.999f) {
    std::vector<int> out;
    // Begins at the second frame, since an edge needs a frame before it. Weights of 98, 100, 100,
    // 97, 100 give the frames 1 and 4: staying at the top counts once.
    for (std::size_t i = 1; i < t.weights.size(); ++i)
        if (t.weights[i][k] >= at && t.weights[i - 1][k] < at) out.push_back(static_cast<int>(i));
    return out;
}

TEST(BlendShapes, BehaviourByFlags) {
    struct Case {
        const char* name;
        bool one, eye, hair;
        std::function<void(const Trace&)> check;
    };
    // Rise and fall each take this long, so a plain cycle lasts 1 s, or 60 frames.
    const float speed = 0.5f;
    const std::vector<Case> cases = {
        {"none: 0 -> 100 -> 0 without pause", false, false, false,
         [](const Trace& t) {
             const std::vector<int> p = peaks(t, 0);
             ASSERT_GE(p.size(), 9u);  // a second a cycle over ten seconds
             for (std::size_t i = 1; i < p.size(); ++i) EXPECT_NEAR(p[i] - p[i - 1], 60, 3);
             EXPECT_EQ(t.max_tweens, 3u);  // rise, fall and the step after them
         }},
        {"eyeAnim: pauses of speed + 0..5 s between blinks", false, true, false,
         [&](const Trace& t) {
             const std::vector<int> p = peaks(t, 0);
             ASSERT_GE(p.size(), 3u);
             // The pause is at least 0.5 s and the rise another 0.5 s, so the first peak comes no
             // earlier than frame 60, less two frames of slack.
             EXPECT_GE(p[0], static_cast<int>(2 * speed * 60) - 2);  // the pause, then the rise
             for (std::size_t i = 1; i < p.size(); ++i) {
                 // From peak to peak there is a fall, a pause and a rise. Taking off the 1 s of
                 // movement leaves the pause: peaks 180 frames apart are 3 s, so the pause was 2
                 // s.
                 const double gap = (p[i] - p[i - 1]) / 60.0 - 2 * speed;  // minus one cycle
                 EXPECT_GE(gap, speed - 0.05);
                 EXPECT_LE(gap, speed + 5.05);
             }
         }},
        {"hairAnim: one of shapes 0..2 rises to 50..99 and falls to 0..49", false, false, true,
         [](const Trace& t) {
             float highest = 0;
             int moved = 0;
             for (int k = 0; k < 3; ++k) {
                 float top = 0;
                 for (const auto& w : t.weights) top = std::max(top, w[k]);
                 highest = std::max(highest, top);
                 if (top > 0) ++moved;
                 EXPECT_LT(top, 99.0001f);
             }
             EXPECT_GE(highest, 50.0f);
             EXPECT_EQ(moved, 3);  // over a minute every shape gets its turn
             EXPECT_LE(t.max_tweens, 2u);
         }},
        {"oneAnim alone: the plain cycle plus a tween to 100 at each start step", true, false, false,
         [](const Trace& t) {
             EXPECT_GE(peaks(t, 0).size(), 9u);
             EXPECT_EQ(t.max_tweens, 4u);
         }},
        {"oneAnim with eyeAnim: blinks, and shape 0 pulled to 100 at each start step", true, true, false,
         [](const Trace& t) {
             // Frame 40 is about 0.68 s in. The blink pauses for at least 0.5 s and then needs 0.5
             // s to rise, so it cannot be near the top yet; the high weight must come from the
             // oneAnim tween.
             EXPECT_GE(t.weights[40][0], 90.0f);  // the first start step's tween
             EXPECT_LE(t.max_tweens, 3u);
         }},
        {"eyeAnim with hairAnim: two cycles that never multiply", false, true, true,
         [](const Trace& t) {
             EXPECT_GE(peaks(t, 0).size(), 3u);
             EXPECT_LE(t.max_tweens, 5u);  // one blink (three steps) and one stir (two) at most
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The random cases run longer: 30 s with eyeAnim, where a blink can take up to 6.5 s, and
        // 60 s with hairAnim, so that each of the three shapes is chosen. The plain cycle needs
        // only 10 s.
        c.check(run_shapes(c.one, c.eye, c.hair, speed, c.hair ? 60.0 : 10.0 + (c.eye ? 20.0 : 0.0)));
    }
}

// At 0.2 s a step, the cycle is well under way when the component is destroyed. A further second
// is several steps long, so a cycle that kept starting new tweens would still have some alive at
// the end.
TEST(BlendShapes, CyclesStopWithTheComponent) {
    TestWorld w;
    GameObject* face = w.make("Face");
    auto* mesh = face->add_component<engine::SkinnedMeshRenderer>();
    mesh->blend_shape_names = {"Blink"};
    face->add_component<RandomBlendShapeAnim>()->speed = 0.2f;
    w.seconds(1.0);
    w.rt.destroy(face->get_component<RandomBlendShapeAnim>());
    w.seconds(1.0);
    EXPECT_EQ(platform::Tween::of(w.rt).count(), 0u);
}

// A character for RandomSkin: faces, shields, a costume and a helmet with its renderer.
struct Dressed {
    RandomSkin* skin = nullptr;
    std::vector<GameObject*> faces, shields;
    engine::SkinnedMeshRenderer* costume = nullptr;
    engine::SkinnedMeshRenderer* helmet = nullptr;
};

// Returns a character whose random choices have already been made: they are drawn when the body is
// activated at the end. Anything that influences them must therefore be set before that line.
Dressed dress(TestWorld& w, int faces, int shields, std::vector<std::string> skins,
              std::vector<std::string> helmet_skins, bool same_uv) {
    // Built inactive so that awake runs once everything is set, as a loaded character's does.
    GameObject* body = w.make("Body");
    body->set_active(false);
    Dressed d;
    for (int i = 0; i < faces; ++i) {
        d.faces.push_back(w.make("Face" + std::to_string(i), body));
        // Only the first face starts active, so a character with a single face should still show
        // it afterwards.
        d.faces.back()->set_active(i == 0);
    }
    for (int i = 0; i < shields; ++i) {
        d.shields.push_back(w.make("Shield" + std::to_string(i), body));
        d.shields.back()->set_active(false);
    }
    d.costume = w.make("Costume", body)->add_component<engine::SkinnedMeshRenderer>();
    d.costume->set_material({"costume_default"});
    GameObject* helmet = w.make("Helmet", body);
    d.helmet = helmet->add_component<engine::SkinnedMeshRenderer>();
    d.helmet->set_material({"helmet_default"});
    d.skin = body->add_component<RandomSkin>();
    for (GameObject* f : d.faces) d.skin->faces.emplace_back(f);
    for (GameObject* s : d.shields) d.skin->shields.emplace_back(s);
    for (auto& s : skins) d.skin->skins.push_back({s});
    for (auto& s : helmet_skins) d.skin->helmetSkins.push_back({s});
    d.skin->helmetandskinsameuv = same_uv;
    d.skin->costume = d.costume;
    // The skin gets the helmet's object, not its renderer, because wearing it or not is a matter
    // of the object being active.
    d.skin->helmet = helmet;
    body->set_active(true);
    return d;
}

// A second generator with the same seed predicts every draw. This works only while the component
// draws in the same order and with the same bounds; one draw more, fewer or elsewhere shifts all
// those after it.
TEST(RandomSkinDraws, InTheOrderCostumeFaceShieldHelmetMaterialHelmetChance) {
    for (std::uint64_t seed : {1u, 2u, 3u, 42u}) {
        for (bool same_uv : {false, true}) {
            SCOPED_TRACE("seed " + std::to_string(seed) + (same_uv ? ", same uv" : ""));
            TestWorld w(engine::RuntimeOptions{{}, seed, {}, {}});
            engine::Random expected(seed);
            // Variables in one declaration are initialised from left to right, so the draws happen
            // in the order written. The upper bound is excluded: range(0, 3) gives an index into
            // three skins.
            const int i = expected.range(0, 3), j = expected.range(0, 4), k = expected.range(0, 2);
            // With the same UV layout the helmet is drawn from the three costume skins, otherwise
            // from its own two. The last draw gives 0 to 49, and 25 or more means the helmet is
            // worn, which is half the values.
            const int h = expected.range(0, same_uv ? 3 : 2), worn = expected.range(0, 50);
            Dressed d = dress(w, 4, 2, {"skinA", "skinB", "skinC"}, {"helmX", "helmY"}, same_uv);
            EXPECT_EQ(d.costume->material_name(), std::vector<std::string>({"skinA", "skinB", "skinC"})[i]);
            for (int f = 0; f < 4; ++f) EXPECT_EQ(d.faces[f]->active_self(), f == j) << "face " << f;
            for (int s = 0; s < 2; ++s) EXPECT_EQ(d.shields[s]->active_self(), s == k) << "shield " << s;
            const std::vector<std::string> helmets = same_uv ? std::vector<std::string>{"skinA", "skinB", "skinC"}
                                                             : std::vector<std::string>{"helmX", "helmY"};
            EXPECT_EQ(d.helmet->material_name(), helmets[h]);
            EXPECT_EQ(d.helmet->game_object().active_self(), worn >= 25);
        }
    }
}

// With an even chance, 200 characters give about 100 helmets with a standard deviation of about 7,
// so the limits of 70 and 130 lie some four deviations out. The fixed seed also makes the count
// repeatable.
TEST(RandomSkinDraws, OneFaceStaysAnEmptyHelmetListKeepsItsMaterialAndAboutHalfWearOne) {
    TestWorld w(engine::RuntimeOptions{{}, 9, {}, {}});
    int worn = 0;
    for (int n = 0; n < 200; ++n) {
        Dressed d = dress(w, 1, 0, {}, {}, false);
        EXPECT_TRUE(d.faces[0]->active_self());
        EXPECT_EQ(d.helmet->material_name(), "helmet_default");
        EXPECT_EQ(d.costume->material_name(), "costume_default");
        worn += d.helmet->game_object().active_self() ? 1 : 0;
        w.rt.destroy(d.skin->game_object().parent() ? d.skin->game_object().parent() : &d.skin->game_object());
    }
    EXPECT_GT(worn, 70);
    EXPECT_LT(worn, 130);
}

}  // namespace town_test
