/*
 * Checks that render_settings keeps separate settings for each Runtime and returns a reference
 * into them, so a write in one world does not show in another. It also checks that has_shader
 * matches whole names, case included, against a list that callers can edit.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/RenderSettings.hpp"
#include "support/TestWorld.hpp"

using namespace engine;
using steppe_test::TestWorld;

namespace {

TEST(RenderSettingsStore, EachRuntimeHasItsOwnAndANewRuntimeStartsFresh) {
    {
        // The inner scope destroys this world before the second is made. Settings left behind
        // under its address would show up below as a leftover skybox.
        TestWorld first;
        MaterialState sky;
        sky.name = "Skybox";
        sky.shader = "Skybox/Cubemap";
        sky.set_texture("_Tex", "NightCube");
        render_settings(first.rt).skybox = sky;
        EXPECT_EQ(render_settings(first.rt).skybox.get_texture("_Tex"), "NightCube");
    }
    TestWorld second;  // likely at the same address as the first
    EXPECT_FALSE(render_settings(second.rt).skybox);
    EXPECT_EQ(render_settings(second.rt).ambient, (Color{0.2f, 0.2f, 0.2f, 1.0f}));

    TestWorld third;
    render_settings(third.rt).ambient = Color::blue();
    EXPECT_EQ(render_settings(second.rt).ambient, (Color{0.2f, 0.2f, 0.2f, 1.0f}));
    // Compared by address: a copy per call would lose writes made through the result.
    EXPECT_EQ(&render_settings(third.rt), &render_settings(third.rt));
}

TEST(RenderSettingsStore, ShadersAreFoundByExactName) {
    TestWorld world;
    RenderSettings& settings = render_settings(world.rt);
    struct Case {
        const char* name;
        bool found;
    };
    for (const Case& c : std::vector<Case>{
             {"Skybox/Cubemap", true}, {"Standard", true}, {"skybox/cubemap", false}, {"Skybox", false}, {"", false}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(settings.has_shader(c.name), c.found);
    }
    std::erase(settings.shaders, "Skybox/Cubemap");  // a build without the sky shader
    EXPECT_FALSE(settings.has_shader("Skybox/Cubemap"));
}

}  // namespace
