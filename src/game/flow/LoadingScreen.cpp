/*
 * Runs a scene change in steps that update advances frame by frame. LoadScene finds or builds the
 * single screen, activates it and starts a background load that may not activate yet; update then
 * fades in until that load is over and fades out afterwards. fade_in releases the activation and
 * fade_out ends the run by deactivating the object. The alphas are reset only in awake, so a
 * change asked for during a fade-out continues from the alphas reached.
 */
#include "game/flow/LoadingScreen.hpp"

#include <algorithm>
#include <array>

#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"
#include "engine/scene/SceneManager.hpp"

namespace {

constexpr const char* template_name = "LoadingScreen";

void set_alpha(engine::Graphic* graphic, float alpha) {
    if (graphic) graphic->color.a = alpha;
}

}  // namespace

void LoadingScreen::LoadScene(const std::string& sceneName) {
    engine::Runtime* runtime = engine::Runtime::current();
    if (!runtime) return;
    LoadingScreen* screen = instance.get().get();
    if (!screen) screen = create(*runtime);
    if (!screen) return;  // the template could not be built; the reason is in the error log
    screen->game_object().set_active(true);
    screen->begin_load(sceneName);
}

LoadingScreen* LoadingScreen::create(engine::Runtime& runtime) {
    engine::GameObject* root = runtime.instantiate(template_name);
    if (!root) return nullptr;
    auto* screen = root->get_component_in_children<LoadingScreen>(true);
    if (!screen) {
        runtime.log_error(std::string("the template '") + template_name + "' has no LoadingScreen component");
        // Removes the useless copy; instance is still empty, so the next scene change tries to
        // build the screen again.
        runtime.destroy(root);
        return nullptr;
    }
    instance = engine::Ref<LoadingScreen>(screen);
    runtime.keep_across_scenes(root);
    return screen;
}

void LoadingScreen::begin_load(const std::string& scene) {
    // fade_in may already have released the earlier load, so that permission is withdrawn before
    // the pointer to it is replaced.
    if (loadingProcess && !loadingProcess->is_done()) loadingProcess->set_allow_scene_activation(false);
    loadingProcess = runtime().scenes().load_scene_async(scene);
    loadingProcess->set_allow_scene_activation(false);
}

void LoadingScreen::ConnectionTest() {
    const bool online = runtime().device().online();
    runtime().set_time_scale(online ? 1.0 : 0.0);
    if (NotConnected) NotConnected->set_active(!online);
    if (horse) horse->set_enabled(online);
}

void LoadingScreen::awake() {
    LoadBar = 0.0f;
    fade_ = 0.0f;
    for (engine::Graphic* g : faded()) set_alpha(g, 0.0f);
}

void LoadingScreen::on_enable() {
    if (!panel) return;
    const std::array<const engine::Sprite*, 3> backgrounds = {&bg1, &bg2, &bg3};
    // The upper bound is exclusive, so the index is 0, 1 or 2.
    const engine::Sprite& drawn = *backgrounds[static_cast<std::size_t>(runtime().random().range(0, 3))];
    if (drawn) panel->sprite = drawn;  // an unset background leaves the panel as it was
}

void LoadingScreen::update() {
    if (!loadingProcess) return;  // activated by hand, with nothing loading
    const float step = animationSpeed * static_cast<float>(runtime().delta_time());
    // The load is asked again every frame, so the switch from fading in to fading out needs no
    // flag of its own.
    if (load_over()) fade_out(step);
    else fade_in(step);
}

bool LoadingScreen::load_over() const { return loadingProcess->is_done() || loadingProcess->failed(); }

void LoadingScreen::fade_in(float step) {
    change_alphas(step);
    const float fill = alpha_of(loadbarin.get());
    LoadBar = std::min(fill, 1.0f);
    if (bar) bar->transform().set_local_scale({LoadBar, 1.0f, 1.0f});
    // At speed 1.25 and frames of 0.1 s each step is 0.125, so the eighth frame brings the fill
    // from 0 to 1 and releases the scene, 0.8 s after the start.
    if (fill >= 1.0f) loadingProcess->set_allow_scene_activation(true);
}

void LoadingScreen::fade_out(float step) {
    // Repeated on every frame of the fade-out, even when the step is 0: offline the alphas stand
    // still, and this call is what sets the time scale back to 1 when the network returns.
    ConnectionTest();
    change_alphas(-step);
    if (alpha_of(text.get()) <= 0.0f) game_object().set_active(false);
}

void LoadingScreen::change_alphas(float delta) {
    fade_ += delta;
    for (engine::Graphic* g : faded())
        if (g) g->color.a += delta;
}

std::array<engine::Graphic*, 6> LoadingScreen::faded() const {
    return {panel.get(), horse.get(), text.get(), logo.get(), loadbar.get(), loadbarin.get()};
}

float LoadingScreen::alpha_of(const engine::Graphic* graphic) const { return graphic ? graphic->color.a : fade_; }

// loadingProcess is run state, not scene data, so it is not a field.
STEPPE_COMPONENT(LoadingScreen)
    .field("bar", &LoadingScreen::bar)
    .field("panel", &LoadingScreen::panel)
    .field("bg1", &LoadingScreen::bg1)
    .field("bg2", &LoadingScreen::bg2)
    .field("bg3", &LoadingScreen::bg3)
    .field("horse", &LoadingScreen::horse)
    .field("text", &LoadingScreen::text)
    .field("logo", &LoadingScreen::logo)
    .field("loadbar", &LoadingScreen::loadbar)
    .field("loadbarin", &LoadingScreen::loadbarin)
    .field("animationSpeed", &LoadingScreen::animationSpeed)
    .field("NotConnected", &LoadingScreen::NotConnected)
    .field("LoadBar", &LoadingScreen::LoadBar)
    .op("ConnectionTest", &LoadingScreen::ConnectionTest);
