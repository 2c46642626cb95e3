// The visual helpers: the torch's renderer walk and its glow, the fire light's clamp, the sky, the
// squarer-screen layout, the screenshot key (real PNG files) and the movement hint.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/GameObject.hpp"
#include "engine/Input.hpp"
#include "engine/Runtime.hpp"
#include "engine/Transform.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/RenderSettings.hpp"
#include "engine/storage/StorageTestSupport.hpp"
#include "engine/ui/RectTransform.hpp"
#include "support/TestWorld.hpp"
#include "game/visual/FireLightScript.hpp"
#include "game/visual/MovementDetect.hpp"
#include "game/visual/RectTrans.hpp"
#include "game/visual/SS.hpp"
#include "game/visual/SkyboxReplacer.hpp"
#include "game/visual/twinkle.hpp"

namespace visual_test {

using engine::GameObject;
using steppe_test::TestWorld;

// A torch: its object, a head renderer with its materials, a flame renderer named "fx_fire", a light.
struct Torch {
    twinkle* tw = nullptr;
    engine::MeshRenderer* head = nullptr;
    engine::MeshRenderer* flame = nullptr;
    engine::Light* light = nullptr;
};

// The world owns everything made here, so the returned pointers are only good while w lives. Flame
// and light stay null when the case leaves them out. The twinkle is added last, once the children,
// materials and light are in place.
Torch torch(TestWorld& w, bool flame_first, bool with_light, bool with_flame) {
    Torch t;
    GameObject* root = w.make("Torch");
    auto make_flame = [&] {
        if (!with_flame) return;
        t.flame = w.make("fx_fire", root)->add_component<engine::MeshRenderer>();
        // The flame sits at 2 and the light below at 1, which gives the light a gap of 1 to close.
        t.flame->transform().set_local_position({0, 2, 0});
        t.flame->bounds_size = {0.3f, 0.6f, 0.3f};
    };
    if (flame_first) make_flame();
    t.head = w.make("Head", root)->add_component<engine::MeshRenderer>();
    // The torch material sits in slot 1 behind another one, so a search that looked at the first
    // slot alone would miss it. Its name carries a suffix, so the match can't be on a bare name.
    t.head->materials = {{"wood"}, {"mat_torch_01 (copy)"}};
    if (!flame_first) make_flame();
    if (with_light) {
        t.light = w.make("Light", root)->add_component<engine::Light>();
        t.light->intensity = 1.5f;
        t.light->transform().set_local_position({0, 1, 0});
    }
    t.tw = root->add_component<twinkle>();
    return t;
}

TEST(Twinkle, TheRendererWalkFindsTheFlameAndOnlyTheTorchHeadsBeforeIt) {
    struct Case {
        const char* name;
        bool flame_first, with_light, with_flame;
        bool glows, light_follows;
    };
    const std::vector<Case> cases = {
        {"head, then flame, with a light", false, true, true, true, true},
        {"the flame before the torch head: no glow", true, true, true, false, true},
        {"no light: it still glows", false, false, true, true, false},
        {"no flame: neither", false, true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld w;
        Torch t = torch(w, c.flame_first, c.with_light, c.with_flame);
        // The count matters: the light moves a step each frame, and the height expected below is
        // the one after exactly two.
        w.frames(2);
        // The head is found in the case without a flame too, yet it gets no glow there. Finding
        // the source and lighting it are separate conditions.
        EXPECT_EQ(static_cast<bool>(t.tw->fireSource), !c.flame_first);  // found unless the flame came first
        EXPECT_EQ(t.tw->fire.get(), t.flame);
        // The length of the flame's bounds drives both effects: sqrt(0.09 + 0.36 + 0.09) is about
        // 0.735, so the glow is about 0.245 + 2.3 = 2.545 and the light about 1.5 + 0.735 = 2.235.
        const float m = glm::length(glm::vec3(0.3f, 0.6f, 0.3f));
        if (c.glows) {
            EXPECT_EQ(t.tw->fireSource.slot, 1);
            const engine::Color glow = t.head->instance_material(1)->get_color("_EmissionColor");
            EXPECT_FLOAT_EQ(glow.r, m / 3 + 2.3f);
            EXPECT_FLOAT_EQ(glow.a, m / 3 + 2.3f);
        } else {
            // Without a glow the colour must not be set at all, which is stricter than being
            // black.
            EXPECT_FALSE(t.head->instance_material(1)->has_color("_EmissionColor"));
        }
        if (!t.light) continue;
        if (c.light_follows) {
            EXPECT_FLOAT_EQ(t.tw->baseIntensity, 1.5f);
            // After two frames m is added once, not twice: the intensity is worked out from
            // baseIntensity and doesn't build on its own last value.
            EXPECT_FLOAT_EQ(t.light->intensity, 1.5f + m);
            // Two frames: 1 → 0.7 + 0.6 = 1.3 → 0.91 + 0.6 = 1.51 towards the flame at 2.
            EXPECT_NEAR(t.light->transform().position().y, 1.51f, 1e-5f);
        } else {
            EXPECT_FLOAT_EQ(t.light->intensity, 1.5f);
            EXPECT_FLOAT_EQ(t.light->transform().position().y, 1.0f);
        }
    }
}

// The second pair puts the larger value in minIntensity, so the bounds are checked against the
// smaller and larger of the two, not against the fields' names.
TEST(FireLight, IntensityStaysBetweenTheTwoEndsWhicheverIsLarger) {
    for (const auto& [lo, hi] : std::vector<std::pair<float, float>>{{0.5f, 2.0f}, {3.0f, 1.0f}}) {
        TestWorld w;
        auto* light = w.make_with<engine::Light>("Fire");
        auto* fire = light->game_object().add_component<FireLightScript>();
        fire->minIntensity = lo;
        fire->maxIntensity = hi;
        fire->fireLight = light;
        // The extremes start beyond any real intensity so the first frame replaces both.
        // last_random starts outside 0 to 150, so the first draw counts as a change and 600 frames
        // can give 600 changes.
        float seen_lo = 1e9f, seen_hi = -1e9f, last_random = -1.0f;
        int random_changes = 0;
        for (int i = 0; i < 600; ++i) {
            w.frames();
            seen_lo = std::min(seen_lo, light->intensity);
            seen_hi = std::max(seen_hi, light->intensity);
            EXPECT_GE(fire->random, 0.0f);
            EXPECT_LE(fire->random, 150.0f);
            random_changes += fire->random != last_random;
            last_random = fire->random;
        }
        EXPECT_GE(seen_lo, std::min(lo, hi));
        EXPECT_LE(seen_hi, std::max(lo, hi));
        // A constant light would pass the two bounds above. This asks for a swing of over a fifth
        // of the range: 0.3 for 0.5 to 2, and 0.4 for 3 to 1.
        EXPECT_GT(seen_hi - seen_lo, 0.2f * std::abs(hi - lo));  // it flickers
        EXPECT_EQ(random_changes, 600);
    }
}

TEST(Skybox, ACubeMapBecomesTheSkyAndAMissingShaderIsNamed) {
    {
        TestWorld w;
        auto* sky = w.make_with<SkyboxReplacer>("Sky");
        sky->skyCube = {"night_cube"};
        w.frames();
        const engine::MaterialState& set = engine::render_settings(w.rt).skybox;
        EXPECT_EQ(set.name, "Skybox");
        EXPECT_EQ(set.shader, "Skybox/Cubemap");
        EXPECT_EQ(set.get_texture("_Tex"), "night_cube");
        EXPECT_EQ(sky->skyboxMaterial(), sky->skyboxMaterial());  // made once
    }
    {
        TestWorld w;
        // Listing only another shader makes the lookup of the cube map shader fail.
        engine::render_settings(w.rt).shaders = {"Standard"};
        auto* sky = w.make_with<SkyboxReplacer>("Sky");
        sky->skyCube = {"night_cube"};
        // Registered before the frame that raises the error, and kept so its count can be read at
        // the end.
        auto expected = w.expect_error("Couldn't find Skybox/Cubemap shader");
        w.frames();
        EXPECT_FALSE(engine::render_settings(w.rt).skybox);
        EXPECT_EQ(sky->skyboxMaterial(), nullptr);
        // Read last, so the count covers the frame as well as the direct skyboxMaterial() call on
        // the line before.
        EXPECT_EQ(expected.seen(), 2u);
    }
}

TEST(SquarerScreens, AnAspectOfAtMostOnePointFiveOneTakesTheSquarerLayout) {
    struct Case {
        int width, height;
        bool squarer;
    };
    // 151 x 100 and 1510 x 1000 are both exactly 1.51, where float rounding could tip the
    // comparison. 152 x 100 is 1.52, just past the limit.
    const std::vector<Case> cases = {
        {151, 100, true}, {1510, 1000, true}, {1024, 768, true}, {152, 100, false}, {1920, 1080, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        TestWorld w;
        w.rt.device().screen_width = c.width;
        w.rt.device().screen_height = c.height;
        GameObject* canvas = w.make("Canvas");
        canvas->add_component<engine::RectTransform>();
        auto* analog = w.make("Analog", canvas)->add_component<engine::RectTransform>();
        auto* enemy = w.make("EnemyBar", canvas)->add_component<engine::RectTransform>();
        GameObject* layout = w.make("Layout", canvas);
        // Inactive while it is assembled, so the layout can't run before Enemy is assigned. The
        // screen size is set earlier for the same reason: no frame runs here, and the results are
        // read straight after activation.
        layout->set_active(false);
        auto* own = layout->add_component<engine::RectTransform>();
        // A start away from zero shows that the zero offsets expected later were really written.
        own->anchored_position = {5, 5};
        layout->add_component<RectTrans>()->Enemy = &enemy->game_object();
        layout->set_active(true);
        // The test never assigns Analog; the component has to find that object itself.
        EXPECT_EQ(layout->get_component<RectTrans>()->Analog.get(), &analog->game_object());
        EXPECT_EQ(own->anchor_max == glm::vec2(1, 1) && own->anchor_min == glm::vec2(0, 0), c.squarer);
        EXPECT_EQ(analog->anchored_position, c.squarer ? glm::vec2(100, 0) : glm::vec2(0, 0));
        EXPECT_EQ(enemy->anchored_position, c.squarer ? glm::vec2(0, -100) : glm::vec2(0, 0));
        if (c.squarer) {
            // Zero offsets with anchors from (0, 0) to (1, 1) make the rectangle fill its parent.
            EXPECT_EQ(own->offset_min(), glm::vec2(0, 0));
            EXPECT_EQ(own->offset_max(), glm::vec2(0, 0));
        }
    }
}

// The width and height a PNG file's header gives; zeros when it is no PNG.
struct PngHeader {
    bool signature = false;
    std::uint32_t width = 0, height = 0;
};

// Reads the 24 bytes that hold the signature (0 to 7), the first chunk's length (8 to 11), its
// type (12 to 15), the width (16 to 19) and the height (20 to 23). A missing or shorter file fails
// the read and returns the defaults. Callers should check signature, since the sizes are decoded
// whether or not it matches.
PngHeader read_png_header(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::array<unsigned char, 24> b{};
    in.read(reinterpret_cast<char*>(b.data()), b.size());
    PngHeader h;
    if (!in) return h;
    const std::array<unsigned char, 8> sig = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    h.signature =
        std::equal(sig.begin(), sig.end(), b.begin()) && std::string(b.begin() + 12, b.begin() + 16) == "IHDR";
    // PNG stores numbers with the high byte first: 00 00 01 40 gives 256 + 64 = 320. The casts
    // come before the shifts because a plain byte would become a signed int, and a high first byte
    // would reach its sign bit.
    auto be = [&](int at) {
        return (std::uint32_t(b[at]) << 24) | (std::uint32_t(b[at + 1]) << 16) | (std::uint32_t(b[at + 2]) << 8) |
               b[at + 3];
    };
    h.width = be(16);
    h.height = be(20);
    return h;
}

TEST(Screenshot, TheKeyWritesNumberedPngsAtTwiceTheScreenIntoThePicturesFolder) {
    // Declared before the world so that it is destroyed after it, and the folder outlasts whatever
    // writes there.
    storage_test::TempDir dir;
    TestWorld w;
    w.rt.settings().set("picturesFolder", (dir / "Pictures").string());
    w.rt.device().screen_width = 160;
    w.rt.device().screen_height = 90;
    w.make("Ground")->add_component<engine::MeshRenderer>()->bounds_size = {20, 1, 20};
    auto* ss = w.make_with<SS>("Screenshots");
    w.frames();
    w.rt.input().press_key("k");
    w.frames();
    // i is the number the next file will get, so it is 1 once ScreenShoot0.png has been taken.
    EXPECT_EQ(ss->i, 1);
    // The second way to ask for a shot: the flag is set directly, and the frame that serves it
    // clears it.
    ss->takeHiResShot = true;
    w.frames();
    EXPECT_FALSE(ss->takeHiResShot);
    w.frames(3);  // nothing asked: nothing written
    EXPECT_EQ(ss->i, 2);
    for (const char* name : {"ScreenShoot0.png", "ScreenShoot1.png"}) {
        const PngHeader h = read_png_header(dir / "Pictures" / name);
        EXPECT_TRUE(h.signature) << name;
        // Twice the 160 x 90 screen set above.
        EXPECT_EQ(h.width, 320u) << name;
        EXPECT_EQ(h.height, 180u) << name;
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "Pictures" / "ScreenShoot2.png"));
    EXPECT_TRUE(w.logged("SS"));
}

TEST(Screenshot, WithTheSaveInMemoryAndNoFolderSetTheKeySaysSoAndCountsOn) {
    TestWorld w;
    auto* ss = w.make_with<SS>("Screenshots");
    w.frames();
    auto expected = w.expect_error("screenshot ScreenShoot0.png not written: no pictures folder");
    w.rt.input().press_key("k");
    w.frames();
    // The number moves on although nothing was written, so a failed shot uses up its name.
    EXPECT_EQ(ss->i, 1);
}

TEST(MovementHint, FiresOnTheFirstFrameWithAnyMovementAndGoes) {
    for (const char* axis : {"Horizontal", "Vertical"}) {
        SCOPED_TRACE(axis);
        TestWorld w;
        auto* hint = w.make_with<MovementDetect>("Hint");
        int fired = 0;
        engine::Subscription sub = hint->OnEnter.add_listener([&] { ++fired; });
        // The hint is expected to destroy its object, which would leave the raw pointer dangling.
        // The Ref turns false instead and can still be tested.
        engine::Ref<GameObject> object(&hint->game_object());
        w.frames(5);
        EXPECT_EQ(fired, 0);
        // Tiny and negative on purpose: there is no dead zone, and either direction counts.
        w.rt.input().set_axis(axis, -0.001f);
        w.frames();
        EXPECT_EQ(fired, 1);
        EXPECT_FALSE(object);
        w.frames(3);
        EXPECT_EQ(fired, 1);
    }
}

}  // namespace visual_test
