// The water's acceptance scripts (content/scripts/water_*.steppe), each played by the steppe
// binary on the repo's content from the start scene it names; a script passes when the run exits
// 0. Then what the scripts cannot see: every fighting scene's horse joined to its swim hooks, the
// lake's pieces of OpenWorld fitting together, and every world boat template afloat and drivable.
#include <gtest/gtest.h>

#include "ScriptRuns.hpp"

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/GameObject.hpp"
#include "engine/Input.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/storage/StorageTestSupport.hpp"
#include "host/HostTestSupport.hpp"
#include "platform/Horse.hpp"
#include "support/TestWorld.hpp"
#include "game/water/BoatUc.hpp"
#include "game/water/Fishing.hpp"
#include "game/water/ForceToAcessibleVolume.hpp"
#include "game/water/HorseSwim.hpp"
#include "game/water/Move.hpp"

namespace water_scripts {

namespace fs = std::filesystem;

using content_test::ScriptRun;

const std::vector<ScriptRun> scripts = {
    {"water_boat_drive.steppe", "OpenWorld"}, {"water_boat_probes.steppe", "OpenWorld"},
    {"water_boundary.steppe", "OpenWorld"},   {"water_swim.steppe", "OpenWorld"},
    {"water_fishing.steppe", "OpenWorld"},
};

TEST(WaterScripts, EachScriptPassesOnAFreshSave) { content_test::expect_scripts_pass(scripts); }

// A script that is not in the table above would never run.
TEST(WaterScripts, EveryWaterScriptIsPlayed) { content_test::expect_every_script_listed(scripts, "water_"); }

TEST(WaterContent, EveryFightingScenesHorseSetsTheSwimmingFlagThroughItsSwimEvents) {
    for (const char* scene : {"Level1", "Level110", "OpenWorld", "OpenDungeon", "OpenHunting"}) {
        SCOPED_TRACE(scene);
        steppe_test::TestWorld w(steppe_test::TestWorld::repo_content_dir);
        ASSERT_TRUE(w.rt.scenes().load_now(scene));
        auto* horse = w.rt.find_object_of_type<platform::Horse>();
        ASSERT_NE(horse, nullptr);
        auto* swim = horse->get_component<HorseSwim>();
        EXPECT_TRUE(content_test::binds(horse->on_swim_enter, swim, "SwimEnter"));
        EXPECT_TRUE(content_test::binds(horse->on_swim_exit, swim, "SwimExit"));
    }
}

// The lake's boat starts inside its accessible volume, which lies inside the water with room to
// stop in, so a boat pulled back never runs aground; each fishing spot has a button and a bar of
// its own, on the shore, and its catch opens the shared result panel.
TEST(WaterContent, TheLakesPiecesFitTogether) {
    steppe_test::TestWorld w(steppe_test::TestWorld::repo_content_dir);
    ASSERT_TRUE(w.rt.scenes().load_now("OpenWorld"));
    engine::GameObject* water = w.rt.find_path("Water");
    engine::GameObject* area = w.rt.find_path("Lake/BoatArea");
    engine::GameObject* boat = w.rt.find_path("Harbour/Boats/Boat0");
    ASSERT_TRUE(water && area && boat);
    EXPECT_EQ(area->layer(), engine::Layers::accessible_volume);
    const engine::Bounds lake = water->get_component<engine::Collider>()->bounds();
    const engine::Bounds free = area->get_component<engine::Collider>()->bounds();
    for (int axis : {0, 2}) {
        EXPECT_GE(free.min[axis] - lake.min[axis], 5.0f) << "axis " << axis;
        EXPECT_GE(lake.max[axis] - free.max[axis], 5.0f) << "axis " << axis;
    }
    EXPECT_TRUE(free.contains(boat->transform().position()));
    EXPECT_EQ(boat->get_component<ForceToAcessibleVolume>()->accesibleVolumeLayer, engine::Layers::accessible_volume);

    std::set<const engine::Component*> controls;
    const std::vector<Fishing*> spots = w.rt.find_objects_of_type<Fishing>(true);
    ASSERT_GE(spots.size(), 2u);
    for (const Fishing* spot : spots) {
        SCOPED_TRACE(spot->describe());
        ASSERT_TRUE(spot->startFishingButton && spot->fishingCountDownSlider);
        EXPECT_TRUE(controls.insert(spot->startFishingButton.get()).second);
        EXPECT_TRUE(controls.insert(spot->fishingCountDownSlider.get()).second);
        EXPECT_EQ(spot->fishingCountDownSlider->max_value, 100.0f);
        EXPECT_FALSE(lake.contains(spot->transform().position()));
        bool opens = false, closes = false;
        for (const engine::SceneEvent::Binding& b : spot->finalEvent.bindings()) {
            opens |= b.text.ends_with("FishingResultDisplay.ShowResult");
            closes |= b.text.ends_with("FishingResultDisplay.Success");
        }
        EXPECT_TRUE(opens && closes);
    }
}

// Every world boat template, put on the lake, floats at rest within a few seconds with both its
// probes agreeing that it is afloat, and the joystick drives it forward.
TEST(WaterContent, EveryWorldBoatTemplateFloatsAndDrives) {
    std::vector<std::string> templates;
    for (const fs::directory_entry& entry : fs::directory_iterator(steppe_test::repo_content() / "templates"))
        if (entry.path().filename().string().starts_with("WorldBoat"))
            templates.push_back(entry.path().stem().string());
    ASSERT_GE(templates.size(), 3u);
    for (const std::string& name : templates) {
        SCOPED_TRACE(name);
        steppe_test::TestWorld w(steppe_test::TestWorld::repo_content_dir);
        ASSERT_TRUE(w.rt.scenes().load_now("OpenWorld"));
        w.rt.destroy(w.rt.find_path("Harbour/Boats/Boat0"));
        engine::GameObject* boat = w.rt.instantiate(name, {30, 0.3f, -28});
        ASSERT_NE(boat, nullptr);
        w.seconds(4);
        auto* body = boat->get_component<engine::Rigidbody>();
        auto* move = boat->get_component<Move>();
        ASSERT_TRUE(body && move);
        EXPECT_LT(body->speed(), 0.05f);
        EXPECT_GT(boat->transform().position().y, -1.0f);
        EXPECT_TRUE(move->isSwimming);
        EXPECT_TRUE(BoatUc::isSwimming);
        w.rt.input().set_axis("Vertical", 1.0f);
        w.seconds(1);
        EXPECT_GT(glm::dot(body->velocity, boat->transform().forward()), 1.0f);
    }
}

}  // namespace water_scripts
