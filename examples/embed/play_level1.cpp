// play_level1 CONTENT SAVE: hosts the game the way a phone's front end does, on the installed
// package. It opens the save, starts a runtime on the content folder, routes the purchase role to
// "the platform's" store, tells it the device's facts, loads Level1, then walks the hero at the
// soldiers and strikes until one dies, reading the world (positions, health) and the widgets (the
// texts a front end would draw) as it goes; then it shuts down with the save written. It prints
// what it read and exits 0 only when a soldier died and everything it read made sense.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/Device.hpp"
#include "engine/GameObject.hpp"
#include "engine/Runtime.hpp"
#include "engine/Settings.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/storage/Storage.hpp"
#include "engine/ui/Text.hpp"
#include "platform/HealthComponent.hpp"
#include "platform/PlayerCharacter.hpp"
#include "platform/PurchaseService.hpp"
#include "platform/Services.hpp"

namespace {

// The platform's store: here it only notes what the game asked for and refuses.
struct PlatformStore final : platform::PurchaseService {
    std::vector<std::string> asked;
    void purchase(const std::string& product_id, std::function<void(const platform::PurchaseResult&)> done) override {
        asked.push_back(product_id);
        done({false, "this front end sells nothing"});
    }
};

int fail(const std::string& why) {
    std::fprintf(stderr, "play_level1: %s\n", why.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return fail("usage: play_level1 CONTENT SAVE");
    const std::filesystem::path content = argv[1];
    const std::filesystem::path save = argv[2];

    // 1. A runtime on a content folder and a save (the settings file is optional).
    engine::RuntimeOptions options;
    options.content_dir = content;
    try {
        options.storage = engine::Storage::open_file(save);
        if (std::filesystem::exists(content / "settings.json"))
            options.settings =
                std::make_unique<engine::Settings>(engine::Settings::from_file(content / "settings.json"));
    } catch (const std::exception& e) {
        return fail(e.what());  // a save or settings file that cannot be used, named in the message
    }
    engine::Runtime runtime(std::move(options));

    // 2. The platform's services, and the device's facts, before the first scene.
    PlatformStore store;
    platform::Services::of(runtime).route_purchases(&store);
    engine::Device& device = runtime.device();
    device.language = engine::SystemLanguage::German;
    device.memory_mb = 3072;
    device.screen_width = 2400;
    device.screen_height = 1080;

    // 3. A scene.
    if (!runtime.scenes().load_now("Level1")) return fail("Level1 could not be loaded");
    const std::size_t soldiers_at_start = runtime.find_objects_with_tag("Enemy").size();
    std::printf("scene %s, %zu soldiers\n", runtime.scenes().active_scene().c_str(), soldiers_at_start);
    if (soldiers_at_start == 0) return fail("Level1 has no soldiers");

    // 4. Frames: input in, step, the world and the widgets out.
    auto* hero = runtime.find_object_of_type<platform::PlayerCharacter>();
    if (!hero) return fail("Level1 has no hero");
    engine::Input& input = runtime.input();
    const engine::GameObject* victim = nullptr;
    float victim_health_before = 0.0f;
    int frame = 0;
    for (; frame < 60 * 60 && !victim; ++frame) {
        // Walk towards the nearest soldier; strike (the right trigger) once a second when close.
        const glm::vec3 at = hero->game_object().transform().position();
        const engine::GameObject* nearest = nullptr;
        float nearest_distance = 1e9f;
        for (const engine::GameObject* soldier : runtime.find_objects_with_tag("Enemy")) {
            const float d = glm::distance(soldier->transform().position(), at);
            if (d < nearest_distance) nearest = soldier, nearest_distance = d;
        }
        input.set_axis("Vertical", nearest && nearest_distance > 2.5f ? 1.0f : 0.0f);
        input.set_button("RT", frame % 70 == 0 && nearest_distance < 4.0f);
        runtime.step(1.0 / 60.0);

        for (auto* health : runtime.find_objects_of_type<platform::HealthComponent>(true)) {
            if (!health->dead() || health->game_object().name().rfind("Soldier", 0) != 0) continue;
            victim = &health->game_object();
            victim_health_before = static_cast<float>(health->max_health);
        }
    }
    if (!victim) return fail("no soldier died in " + std::to_string(frame) + " frames");
    const glm::vec3 fell_at = victim->transform().position();
    std::printf("%s died at frame %d at (%.1f, %.1f, %.1f); it had %.0f health\n", victim->name().c_str(), frame,
                fell_at.x, fell_at.y, fell_at.z, victim_health_before);
    const std::size_t soldiers_left = runtime.find_objects_with_tag("Enemy").size();
    std::printf("%zu soldiers left\n", soldiers_left);
    if (soldiers_left != soldiers_at_start - 1) return fail("a dead soldier is still counted as an enemy");

    // The widgets a front end draws: every active text.
    int texts = 0;
    for (const engine::Text* text : runtime.find_objects_of_type<engine::Text>())
        if (!text->text.empty()) ++texts;
    std::printf("%d texts on screen\n", texts);
    if (texts == 0) return fail("no text to draw");

    // 5. Shut down with the save written.
    runtime.storage().save();
    if (runtime.storage().failed_saves() != 0) return fail("the save was not written");
    std::printf("saved %s; the store was asked for %zu purchases\n", save.c_str(), store.asked.size());
    return 0;
}
