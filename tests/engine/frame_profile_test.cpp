// The frame profile: each frame's phases add up to its measured time, the component types are
// charged what their hooks took, and a runtime without a profile keeps nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <numeric>
#include <sstream>
#include <string>

#include "engine/FrameProfile.hpp"
#include "engine/GameObject.hpp"
#include "engine/Registry.hpp"
#include "support/TestWorld.hpp"

using namespace engine;

namespace frame_profile_test {

// Spins for about `micros` of wall time in its update.
void spin(int micros) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(micros);
    while (std::chrono::steady_clock::now() < until) {}
}
class ProfiledSlow : public Component {
protected:
    void update() override { spin(200); }
};
// Its hook does next to nothing, so that a time slice the machine takes from this process while
// it runs cannot make it look the slower: the test is about which type is charged, not how much.
class ProfiledQuick : public Component {
protected:
    void late_update() override { ++calls; }
    int calls = 0;
};
STEPPE_COMPONENT(ProfiledSlow);
STEPPE_COMPONENT(ProfiledQuick);

TEST(FrameProfile, PhasesAddUpToTheFrameAndTheSlowTypeLeads) {
    steppe_test::TestWorld w;
    GameObject* o = w.rt.create_object("o");
    o->add_component<ProfiledSlow>();
    o->add_component<ProfiledQuick>();
    w.frames(1);
    FrameProfile profile;
    w.rt.frame().set_profile(&profile);
    EXPECT_FALSE(profile.system_names().empty());
    w.frames(20);
    w.rt.frame().set_profile(nullptr);
    w.frames(5);  // untimed: nothing more is kept
    ASSERT_EQ(profile.frames().size(), 20u);
    for (const FrameProfile::Record& r : profile.frames()) {
        const double phases = std::accumulate(r.phase.begin(), r.phase.end(), 0.0);
        EXPECT_NEAR(phases, r.total, 0.05 * r.total) << "frame " << r.frame;
        EXPECT_GE(r.phase[FrameProfile::update], 150e-6);
        EXPECT_NEAR(std::accumulate(r.system.begin(), r.system.end(), 0.0), r.phase[FrameProfile::systems], 1e-9);
    }
    const auto slowest = profile.slowest_types(2);
    ASSERT_EQ(slowest.size(), 2u);
    EXPECT_EQ(slowest[0].first, "ProfiledSlow");
    EXPECT_EQ(slowest[1].first, "ProfiledQuick");

    std::istringstream csv(profile_csv(profile));
    std::string header, line;
    std::getline(csv, header);
    EXPECT_EQ(header.rfind("frame,total_us,starts_us,fixed_update_us,update_us", 0), 0u) << header;
    int lines = 0;
    while (std::getline(csv, line)) ++lines;
    EXPECT_EQ(lines, 20);
    EXPECT_NE(profile_summary(profile).find("slowest component types: ProfiledSlow"), std::string::npos)
        << profile_summary(profile);
}

// A cleared profile starts over: only the frames since, each with a time per world system, and
// only the types whose hooks ran since.
TEST(FrameProfile, AClearedProfileStartsOver) {
    steppe_test::TestWorld w;
    GameObject* o = w.rt.create_object("o");
    auto* slow = o->add_component<ProfiledSlow>();
    o->add_component<ProfiledQuick>();
    w.frames(1);
    FrameProfile profile;
    w.rt.frame().set_profile(&profile);
    w.frames(4);
    profile.clear();
    EXPECT_TRUE(profile.frames().empty());
    EXPECT_TRUE(profile.slowest_types(5).empty());
    slow->set_enabled(false);
    w.frames(3);
    w.rt.frame().set_profile(nullptr);
    ASSERT_EQ(profile.frames().size(), 3u);
    for (const FrameProfile::Record& r : profile.frames())
        EXPECT_EQ(r.system.size(), profile.system_names().size()) << "frame " << r.frame;
    const auto types = profile.slowest_types(5);
    ASSERT_EQ(types.size(), 1u);
    EXPECT_EQ(types[0].first, "ProfiledQuick");
}

}  // namespace frame_profile_test
