/*
 * Turns a scene name into a load through LoadingScreen, or into a log line when the level is
 * locked. story_level and unlocked hold the rules for names and keys. ChangeToScene applies both,
 * while lock_levels needs only unlocked, so the pictures and the actual refusal follow the same
 * test.
 */
#include "game/flow/LoadScene.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <string_view>

#include "game/base/ReklamScript.hpp"
#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"
#include "engine/scene/SceneManager.hpp"
#include "game/flow/LoadingScreen.hpp"
#include "game/base/Keys.hpp"
#include "game/base/Prefs.hpp"

namespace {

constexpr std::string_view restart = "Restart";
constexpr std::array<std::string_view, 5> always_open = {"OpenWorld", "OpenDungeon", "OpenHunting", "Menu", "Level1"};

// N for a name that is exactly "Level" + N with N from 1 to keys::level_count; 0 for any other.
int story_level(std::string_view name) {
    constexpr std::string_view prefix = "Level";
    if (!name.starts_with(prefix)) return 0;
    const std::string_view digits = name.substr(prefix.size());
    int n = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    // Both tests are needed: from_chars stops at the first character that is not a digit without
    // reporting an error, so "Level7quest" parses as 7 and only the end pointer reveals the rest.
    if (error != std::errc() || end != digits.data() + digits.size()) return 0;
    if (n < 1 || n > keys::level_count) return 0;
    return keys::level(n) == name ? n : 0;  // "Level07" and "Level+7" are not level names
}

bool unlocked(int level) { return Prefs::get_int(keys::level(level)) == 1; }

}  // namespace

void LoadScene::ChangeToScene(const std::string& sceneName) {
    ReklamScript::BannerGizle();
    if (sceneName == restart) LoadingScreen::LoadScene(runtime().scenes().active_scene());
    if (std::find(always_open.begin(), always_open.end(), sceneName) != always_open.end())
        LoadingScreen::LoadScene(sceneName);
    // The bound of 2 leaves out 0, which means no level name, and 1, since "Level1" was already
    // loaded by the test above and would otherwise be loaded twice.
    if (const int level = story_level(sceneName); level >= 2) {
        if (unlocked(level)) LoadingScreen::LoadScene(sceneName);
        else log("LevelKilitli!");
    }
}

void LoadScene::SetLoadSeconds(float seconds) { runtime().scenes().load_seconds = std::max(0.0f, seconds); }

void LoadScene::start() {
    runtime().set_time_scale(1.0);
    if (UseLevelSystem) lock_levels();
}

void LoadScene::lock_levels() const {
    if (!kilittexture) return;  // no lock picture set: every button keeps its own
    for (int level = 2; level <= keys::level_count; ++level) {
        // Level 2 is at entry 1. With 40 entries the loop ends at level 41, whose entry would be
        // 40. An empty entry is passed over without shifting the later ones.
        const std::size_t entry = static_cast<std::size_t>(level - 1);
        if (entry >= Leveller.size()) break;
        if (engine::Image* image = Leveller[entry].get(); image && !unlocked(level)) image->sprite = kilittexture;
    }
}

STEPPE_COMPONENT(LoadScene)
    .field("UseLevelSystem", &LoadScene::UseLevelSystem)
    .field("kilittexture", &LoadScene::kilittexture)
    .field("Leveller", &LoadScene::Leveller)
    .op("ChangeToScene", &LoadScene::ChangeToScene)
    .op("SetLoadSeconds", &LoadScene::SetLoadSeconds);
