/*
 * Checks how the quality setting is picked, stored and applied to the device, and how the camera
 * rigs follow it. At start Quality turns the stored number, or failing that the device's memory,
 * into a level, a resolution scale and a drop-down entry. A choice in the drop-down comes back
 * through its change event and is stored for the next start. QualitySetup reads the level from the
 * device each time it is enabled and shows one of two rigs. Objects are wired while inactive and
 * then switched on, so the components start with their links in place.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/GameObject.hpp"
#include "engine/storage/Storage.hpp"
#include "engine/ui/Dropdown.hpp"
#include "game/flow/menu/Quality.hpp"
#include "game/flow/menu/QualitySetup.hpp"
#include "game/base/Prefs.hpp"
#include "support/TestWorld.hpp"

using namespace engine;
using steppe_test::TestWorld;

namespace {

// The settings screen's quality drop-down with its six levels and the Quality component bound to
// its change event. The device starts at level 3 and scale 0.9, so "unchanged" is visible.
class MenuQuality : public ::testing::Test {
public:
    void SetUp() override {
        world.rt.device().quality_level = 3;
        world.rt.device().resolution_scale = 0.9f;
    }
    // Separate from SetUp, so that a test can write stored values and device properties before the
    // component starts.
    void build() {
        settings = world.make("Settings");
        settings->set_active(false);
        quality = settings->add_component<Quality>();
        dropdown = world.make("QualityDropdown", settings)->add_component<Dropdown>();
        dropdown->options = {"Very Low", "Low", "Medium", "High", "Very High", "Ultra"};
        // Counts the events as well as passing them on, so a test can tell a player's choice from
        // an entry that Quality set silently.
        dropdown->on_value_changed
            .add_listener([this](int) {
                ++changes;
                quality->SetQualityLevel();
            })
            .keep();
        quality->qualityDropdown = dropdown;
        settings->set_active(true);
        world.frames(1);
    }
    // Stands for the next start of the game: the screen is made anew while the world keeps its
    // stored values and device state. The count in changes is not reset.
    void rebuild() {
        world.rt.destroy(settings);
        world.frames(1);
        build();
    }
    const Device& device() { return world.rt.device(); }

    TestWorld world;
    GameObject* settings = nullptr;
    Quality* quality = nullptr;
    Dropdown* dropdown = nullptr;
    int changes = 0;
};

TEST_F(MenuQuality, StartingQualityByStoredValueAndMemory) {
    struct Case {
        int stored;
        int ram_mb;
        int level;         // quality level after start
        int shown;         // drop-down entry
        float scale;       // resolution scale
        int stored_after;  // "QualityLevel" after start
        bool logged;       // the stored value is logged
    };
    // A stored 1 to 6 means level 0 to 5, so 2 gives level 1. The two lowest levels reduce the
    // scale to 0.5 and 0.75, the others set 1.0. With 0, more than 6000 MB picks level 5 and
    // stores 6, while exactly 6000 leaves everything alone. The out-of-range 7 and -1 keep the
    // device at level 3 and the list at entry 0, whatever the memory.
    const std::vector<Case> cases = {
        {6, 4096, 5, 5, 1.0f, 6, true},  {5, 4096, 4, 4, 1.0f, 5, true},  {4, 4096, 3, 3, 1.0f, 4, true},
        {3, 4096, 2, 2, 1.0f, 3, true},  {2, 4096, 1, 1, 0.75f, 2, true}, {1, 4096, 0, 0, 0.5f, 1, true},
        {0, 8192, 5, 5, 1.0f, 6, false}, {0, 6001, 5, 5, 1.0f, 6, false}, {0, 6000, 3, 3, 0.9f, 0, false},
        {0, 512, 3, 3, 0.9f, 0, false},  {7, 8192, 3, 0, 0.9f, 7, false}, {-1, 8192, 3, 0, 0.9f, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("stored " + std::to_string(c.stored) + ", " + std::to_string(c.ram_mb) + " MB");
        // A new world per row begins with nothing stored; otherwise the 6 written by the 6001 MB
        // row would still be there for the 6000 MB row.
        TestWorld fresh;
        fresh.rt.device().quality_level = 3;
        fresh.rt.device().resolution_scale = 0.9f;
        fresh.rt.device().memory_mb = c.ram_mb;
        // A row with 0 leaves the key out, and reading a missing key yields 0 too.
        if (c.stored != 0) Prefs::set_int("QualityLevel", c.stored);
        GameObject* object = fresh.make("Settings");
        object->set_active(false);
        auto* q = object->add_component<Quality>();
        auto* list = fresh.make("QualityDropdown", object)->add_component<Dropdown>();
        list->options = {"0", "1", "2", "3", "4", "5"};
        q->qualityDropdown = list;
        object->set_active(true);
        fresh.frames(1);
        EXPECT_EQ(q->DeviceRam, c.ram_mb);
        EXPECT_EQ(fresh.rt.device().quality_level, c.level);
        EXPECT_EQ(list->value(), c.shown);
        EXPECT_FLOAT_EQ(fresh.rt.device().resolution_scale, c.scale);
        EXPECT_EQ(Prefs::get_int("QualityLevel"), c.stored_after);
        // The logged text is the bare stored number, and rows without a usable one must not log
        // it.
        EXPECT_EQ(fresh.logged(std::to_string(c.stored)), c.logged);
        EXPECT_EQ(q->current_quality_level(), c.level);
        EXPECT_FLOAT_EQ(q->current_resolution_scale(), c.scale);
    }
}

TEST_F(MenuQuality, StartingNeverCountsAsThePlayersChoice) {
    // The largest amount that still does not count as enough memory for the top level.
    world.rt.device().memory_mb = 6000;
    build();
    // The list shows the device's own level 3, yet setting it raised no change event and stored
    // nothing.
    EXPECT_EQ(dropdown->value(), 3);
    EXPECT_EQ(changes, 0);
    EXPECT_FALSE(Prefs::has_key("QualityLevel")) << "stays never chosen until the player picks";
}

TEST_F(MenuQuality, ChoosingAnEntryChangesTheLevelNowAndTheScaleAtTheNextStart) {
    Prefs::set_int("QualityLevel", 2);
    build();
    EXPECT_EQ(device().quality_level, 1);
    EXPECT_FLOAT_EQ(device().resolution_scale, 0.75f);

    // Drops what the start logged, so the "1" looked for below has to come from the choice.
    world.rt.log().clear();
    dropdown->set_value(0);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(device().quality_level, 0);
    EXPECT_EQ(Prefs::get_int("QualityLevel"), 1);
    EXPECT_TRUE(world.logged("1"));
    // Still the scale that belongs to the stored 2. The stored 1 brings 0.5 only after the
    // rebuild.
    EXPECT_FLOAT_EQ(device().resolution_scale, 0.75f);
    EXPECT_TRUE(world.rt.storage().dirty()) << "choosing does not save";

    rebuild();
    EXPECT_EQ(device().quality_level, 0);
    EXPECT_FLOAT_EQ(device().resolution_scale, 0.5f);
    EXPECT_EQ(dropdown->value(), 0);
}

TEST_F(MenuQuality, WithoutADropdownTheLevelIsStillApplied) {
    Prefs::set_int("QualityLevel", 4);
    auto* alone = world.make_with<Quality>("Settings");
    world.frames(1);
    EXPECT_EQ(device().quality_level, 3);
    // The device was at level 3 already, so the scale going from 0.9 to 1.0 is the visible sign
    // that the stored 4 was applied.
    EXPECT_FLOAT_EQ(device().resolution_scale, 1.0f);
    alone->SetQualityLevel();  // nothing to read
    EXPECT_EQ(Prefs::get_int("QualityLevel"), 4);
    EXPECT_EQ(world.errors(), 0u);
}

// Two camera rigs under one object whose QualitySetup picks one each time it is enabled.
class MenuQualitySetup : public ::testing::Test {
public:
    // Leaves the parent inactive, so the test decides when QualitySetup is first enabled and can
    // prepare the device and the rigs before that.
    void build() {
        rigs = world.make("CameraRigs");
        rigs->set_active(false);
        setup = rigs->add_component<QualitySetup>();
        high = world.make("HighQualityCamera", rigs);
        low = world.make("LowQualityCamera", rigs);
        setup->highQualityCamera = high;
        setup->lowQualityCamera = low;
    }
    // "high", "low", or what else is shown.
    std::string shown() const {
        if (high->active_self() && !low->active_self()) return "high";
        if (low->active_self() && !high->active_self()) return "low";
        return high->active_self() ? "both" : "none";
    }

    TestWorld world;
    GameObject* rigs = nullptr;
    QualitySetup* setup = nullptr;
    GameObject* high = nullptr;
    GameObject* low = nullptr;
};

TEST_F(MenuQualitySetup, TheLowCameraForTheLowestLevelOrAWeakShader) {
    struct Case {
        int level, shader;
        const char* shown;
    };
    // Level 0 gives the low rig even with shader 50. From level 1 on the shader decides: 49 is
    // still low, 50 is high.
    for (const Case& c : std::vector<Case>{
             {0, 50, "low"}, {1, 50, "high"}, {5, 45, "low"}, {5, 49, "low"}, {2, 50, "high"}, {5, 60, "high"}}) {
        SCOPED_TRACE("level " + std::to_string(c.level) + ", shader " + std::to_string(c.shader));
        world.rt.device().quality_level = c.level;
        world.rt.device().shader_level = c.shader;
        build();
        const bool expect_low = std::string(c.shown) == "low";
        // Starting from the opposite picture means a component that did nothing would fail the
        // row.
        high->set_active(expect_low);  // the other one shown before
        low->set_active(!expect_low);
        rigs->set_active(true);
        EXPECT_EQ(shown(), c.shown);
        // The world is shared by all rows, so the rigs of one row are removed before the next are
        // built.
        world.rt.destroy(rigs);
        world.frames(1);
    }
}

TEST_F(MenuQualitySetup, AppliedAgainEachTimeItIsEnabled) {
    world.rt.device().quality_level = 4;
    build();
    rigs->set_active(true);
    EXPECT_EQ(shown(), "high");
    world.rt.device().quality_level = 0;
    EXPECT_EQ(shown(), "high") << "nothing happens until the next enable";
    // Enabling the component and activating its object are two separate ways to the same step, and
    // both have to read the level again.
    setup->set_enabled(false);
    setup->set_enabled(true);
    EXPECT_EQ(shown(), "low");
    world.rt.device().quality_level = 2;
    rigs->set_active(false);
    rigs->set_active(true);
    EXPECT_EQ(shown(), "high");
}

TEST_F(MenuQualitySetup, AMissingCameraIsAnErrorAndChangesNothing) {
    build();
    // Announces the error beforehand. It is still counted, which is why errors() is 1 below.
    auto expected = world.expect_error("Cameras missing!");
    setup->lowQualityCamera = nullptr;
    rigs->set_active(true);
    EXPECT_TRUE(world.logged("Cameras missing! Different cameras are needed for different performance profiles."));
    EXPECT_EQ(world.errors(), 1u);
    // Both rigs stay active as they were made, since neither is hidden when one link is missing.
    EXPECT_TRUE(high->active_self());
    EXPECT_TRUE(low->active_self());
}

}  // namespace
