// The open world's capture zones and small helpers through the host: the acceptance scripts
// (content/scripts/zones_*.steppe, each played by the steppe binary on the repo's content from
// the open world), the host's `map` command on a scene of its own, and how the "Zones" group of
// the open world is wired.
#include <gtest/gtest.h>

#include "ScriptRuns.hpp"

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/nav/NavGeometry.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/storage/StorageTestSupport.hpp"
#include "engine/ui/Slider.hpp"
#include "host/HostTestSupport.hpp"
#include "platform/MapMarker.hpp"
#include "platform/MeleeAI.hpp"
#include "game/player/CanBari.hpp"
#include "support/TestWorld.hpp"
#include "game/world/CaptureSystem.hpp"
#include "game/world/EventForAll.hpp"

namespace zones_scripts {

namespace fs = std::filesystem;

// Both tests below read this table: the first plays each row's script from the scene named beside
// it, the second holds the list against the scripts whose names start with "zones_".
const std::vector<content_test::ScriptRun> scripts = {
    {"zones_capture.steppe", "OpenWorld"},
    {"zones_survivors.steppe", "OpenWorld"},
    {"zones_outpost.steppe", "OpenWorld"},
    {"zones_triggers.steppe", "OpenWorld"},
};

TEST(ZonesScripts, EachScriptPassesOnAFreshSave) { content_test::expect_scripts_pass(scripts); }

// A script that is not in the table above would never run.
TEST(ZonesScripts, EveryZonesScriptIsPlayed) { content_test::expect_every_script_listed(scripts, "zones_"); }

// A scene of three markers: one on, one switched off in its data, one on an inactive object.
const char* const map_scene = R"({"format": 1, "scene": "Map", "objects": [
  {"name": "Camp", "position": [1, 0, 2], "components": [{"type": "MapMarker", "label": "Raiders' camp"}]},
  {"name": "Well", "position": [-3, 0, 4], "components": [{"type": "MapMarker", "enabled": false}]},
  {"name": "Cave", "active": false, "components": [{"type": "MapMarker"}]}
]})";

// Runs script text against the Map scene in a scratch content folder. One MapRun can serve several
// runs: each writes its text over the same map.steppe and starts from the scene file again, so
// markers shown or hidden in one run do not carry into the next.
struct MapRun {
    host_test::Ran run(const std::string& script, bool json = false) const {
        const fs::path file = scratch.write("map.steppe", script);
        std::vector<std::string> args = {"run", "--content", scratch.content.string(), "--scene", "Map"};
        if (json) args.push_back("--json");
        args.push_back(file.string());
        return host_test::run_steppe(args);
    }
    // The scratch member is declared further down but is already built when this body runs, so its
    // folder can be written to here.
    MapRun() {
        scratch.write("content/scenes/catalogue.json", R"({"format": 1, "scenes": ["Start", "Other", "Map"]})");
        scratch.write("content/scenes/Map.json", map_scene);
    }
    host_test::Scratch scratch;
};

TEST(MapCommand, ListsTheMarkersThatAreOnAndCountsThem) {
    MapRun m;
    // One marker is on at first (Camp), showing Well makes two, and hiding Camp leaves one. The
    // two plain map lines therefore list different markers: the first prints Camp, the last prints
    // Well.
    host_test::Ran ran = m.run(
        "frames 1\nmap\nmap count == 1\ncall Well#MapMarker Show\nmap count == 2\n"
        "call Camp#MapMarker Hide\nmap count == 1\nmap\n");
    EXPECT_EQ(ran.status, 0) << ran.out << ran.err;
    // A listed line holds the label, the object's path and its position, with two spaces between
    // the parts.
    EXPECT_NE(ran.out.find("Raiders' camp  Camp  1 0 2\n"), std::string::npos) << ran.out;
    EXPECT_NE(ran.out.find("Well  Well  -3 0 4\n"), std::string::npos) << ran.out;  // no label: the name
    // Cave's marker is not switched off itself; its inactive object alone keeps it out of both
    // listings.
    EXPECT_EQ(ran.out.find("Cave"), std::string::npos) << ran.out;

    // A new run, so Camp is on and Well is off again. The closing bracket right after Camp's entry
    // in the expected text also proves that nothing follows it in the list.
    ran = m.run("frames 1\nmap\n", true);
    EXPECT_EQ(ran.status, 0) << ran.err;
    EXPECT_NE(ran.out.find(R"("value":[{"label":"Raiders' camp","path":"Camp","position":[1.0,0.0,2.0]}])"),
              std::string::npos)
        << ran.out;
}

// The two kinds of failure have their own exit status: 1 when an expectation is false, 2 when a
// line cannot be understood.
TEST(MapCommand, AFailedCountFailsTheRunAndBadLinesRunNothing) {
    MapRun m;
    // With one marker on, 1 >= 2 and 1 != 1 are both false. Both are looked for in the errors, so
    // the first failed expectation must not end the run.
    host_test::Ran ran = m.run("frames 1\nmap count >= 2\nmap count != 1\n");
    EXPECT_EQ(ran.status, 1);
    EXPECT_NE(ran.err.find("map.steppe:2: expect failed: map count >= 2 (left: 1, right: 2)"), std::string::npos)
        << ran.err;
    EXPECT_NE(ran.err.find("map.steppe:3: expect failed"), std::string::npos) << ran.err;

    // Each row goes wrong at a different word: a missing operator, a count that is no number, an
    // unknown word after map, and text left over after a complete line.
    const struct {
        const char* line;
        const char* message;
    } bad[] = {
        {"map count", "map: expected an operator (==, !=, <, <=, >, >=), got the end of the line"},
        {"map count == two", "map: expected a number of markers, got 'two'"},
        {"map all", "map: expected count, got 'all'"},
        {"map count == 1 more", "map: expected the end of the line, got 'more'"},
    };
    for (const auto& b : bad) {
        SCOPED_TRACE(b.line);
        ran = m.run(std::string("frames 1\n") + b.line + "\n");
        EXPECT_EQ(ran.status, 2);
        EXPECT_NE(ran.err.find(b.message), std::string::npos) << ran.err;
    }
}

// The "Zones" group: four capture zones or more, each fully wired; the outpost's direct children
// asleep until their EventForAll; scenery that blocks walkers.
TEST(ZonesContent, TheOpenWorldsZonesAreWired) {
    steppe_test::TestWorld w(steppe_test::TestWorld::repo_content_dir);
    // An assertion, because everything below needs the loaded scene.
    ASSERT_TRUE(w.rt.scenes().load_now("OpenWorld"));
    w.frames();
    const engine::GameObject* group = w.rt.find_path("Zones");
    ASSERT_NE(group, nullptr);
    const std::vector<CaptureSystem*> zones = w.rt.find_objects_of_type<CaptureSystem>();
    ASSERT_GE(zones.size(), 4u);
    for (const CaptureSystem* zone : zones) {
        SCOPED_TRACE(zone->describe());
        const engine::GameObject& o = zone->game_object();
        // Zones must be direct children of the group, not nested deeper.
        EXPECT_EQ(o.parent(), group);
        const auto* trigger = o.get_component<engine::Collider>();
        ASSERT_NE(trigger, nullptr);
        EXPECT_TRUE(trigger->is_trigger);
        // The order of a zone's first three children matters: each carries a map marker, and just
        // the first is active at the start. Moving another child in front of them would break
        // this.
        for (std::size_t i = 0; i < 3; ++i) {
            ASSERT_NE(o.child(i), nullptr);
            EXPECT_NE(o.child(i)->get_component<platform::MapMarker>(), nullptr) << i;
            EXPECT_EQ(o.child(i)->active_self(), i == 0) << i;
        }
        // Stops the test before the slider is dereferenced below.
        ASSERT_NE(zone->captureSlider.get(), nullptr);
        EXPECT_FLOAT_EQ(zone->captureSlider->max_value, 100.0f);
        EXPECT_NE(zone->captureSlider->game_object().child(0), nullptr);
        EXPECT_GT(zone->captureTime, 0);
        EXPECT_GT(zone->spawnTime, 0);
        // The reference must lead to the same CanBari that a search of the world by type finds.
        EXPECT_EQ(zone->canBari.get(), w.rt.find_object_of_type<CanBari>());
        ASSERT_FALSE(zone->spawnPoints.empty());
        // A list of the right size is not enough: an entry that refers to nothing fails here.
        for (const auto& point : zone->spawnPoints) EXPECT_TRUE(point);
        ASSERT_FALSE(zone->enemyType.empty());
        for (const engine::TemplateAsset& kind : zone->enemyType) {
            // The enemy kinds are templates, so each is instantiated to look at its components and
            // tag, then destroyed before the next one is made.
            engine::GameObject* soldier = w.rt.instantiate(kind.name);
            ASSERT_NE(soldier, nullptr) << kind.name;
            EXPECT_NE(soldier->get_component<platform::MeleeAI>(), nullptr) << kind.name;
            EXPECT_TRUE(soldier->compare_tag("Enemy")) << kind.name;
            w.rt.destroy(soldier);
        }
    }

    const std::vector<EventForAll*> wakers = w.rt.find_objects_of_type<EventForAll>();
    ASSERT_FALSE(wakers.empty());
    int sleepers = 0;
    // Looks at direct children only and passes over those without a MeleeAI. An AI that is already
    // enabled in the scene would be awake before its EventForAll fires.
    for (const EventForAll* e : wakers)
        for (const engine::GameObject* child : e->game_object().children())
            if (const auto* ai = child->get_component<platform::MeleeAI>()) {
                EXPECT_FALSE(ai->enabled()) << child->path();
                ++sleepers;
            }
    // Without a minimum, the loop above would also pass if it met no soldier at all.
    EXPECT_GE(sleepers, 2);

    int obstacles = 0;
    // Searches the whole group rather than one zone. The collider has to sit on the same object as
    // the obstacle, so that what paths avoid is also solid to physics.
    for (const engine::NavObstacle* obstacle : group->get_components_in_children<engine::NavObstacle>()) {
        EXPECT_NE(obstacle->get_component<engine::Collider>(), nullptr) << obstacle->describe();
        ++obstacles;
    }
    EXPECT_GE(obstacles, 10);
}

}  // namespace zones_scripts
