// LoadingScreen: the one loading screen of the run. It covers every scene change made through
// the scene changer: it fades in, loads the scene in the background with activation held back,
// lets it activate once the screen is covered, checks the network and fades out.
//
// Life: absent until the first change; then built from the template "LoadingScreen" and kept
// across scene changes for the whole run (`instance`). Each change activates its object; after
// the fade-out it deactivates itself and waits for the next change. Each activation draws one of
// bg1, bg2, bg3 (uniformly) for panel; a drawn background that is unset leaves panel unchanged.
//
// Every frame while active, with step = animationSpeed × the scaled frame time:
// - load not over: the alphas (colour alpha) of panel, horse, text, logo, loadbar and loadbarin
//   rise by step, with no cap at 1; LoadBar = min(loadbarin's alpha, 1) and bar's horizontal
//   scale = LoadBar. Once loadbarin's alpha is 1 or more the scene may activate: with the default
//   speed after 0.8 s at the earliest, and never before its load is complete.
// - load over (the new scene is active): ConnectionTest(), then the six alphas fall by step; when
//   text's alpha is 0 or less the object is deactivated.
// The frame time is scaled: at time scale 0 the screen stands still. So offline it holds the new
// scene at time scale 0 behind NotConnected until the network returns, and a change asked for
// while the game is paused waits until something restores the time scale.
// A load that fails (scene data with an error, reported in the log) counts as over: the screen
// fades out over the scene that stayed. With loadbarin or text unset, the screen's own fade level
// (the amount every alpha moved by) stands in for the missing image's alpha.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "engine/Assets.hpp"
#include "engine/Component.hpp"
#include "engine/GameObject.hpp"
#include "engine/RunValue.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"

namespace engine {
class AsyncLoad;
class Graphic;
}  // namespace engine

class LoadingScreen : public engine::Component {
public:
    // The single loading screen; empty until the first scene change, and for every new run.
    static inline engine::RunValue<engine::Ref<LoadingScreen>> instance;

    engine::Ref<engine::Image> bar;    // progress bar: its horizontal scale shows LoadBar
    engine::Ref<engine::Image> panel;  // full-screen background, shows one of bg1..bg3
    engine::Sprite bg1, bg2, bg3;      // the background pictures
    engine::Ref<engine::Image> horse;  // animated picture; disabled while offline
    engine::Ref<engine::Text> text;    // caption; its alpha ends the fade-out
    engine::Ref<engine::Image> logo;
    engine::Ref<engine::Image> loadbar;                 // frame of the bar
    engine::Ref<engine::Image> loadbarin;               // fill of the bar; its alpha drives LoadBar
    float animationSpeed = 1.25f;                       // fade speed, alpha per second
    engine::Ref<engine::GameObject> NotConnected;       // notice shown while there is no network
    float LoadBar = 0.0f;                               // progress shown, 0 to 1
    std::shared_ptr<engine::AsyncLoad> loadingProcess;  // the load in progress; empty before the first

    // Shows the loading screen (building it on first use) and loads `sceneName` behind it. A later
    // call replaces the load in progress: the earlier one is held back and never activates.
    static void LoadScene(const std::string& sceneName);

    // Network reachable: time scale 1, NotConnected hidden, horse enabled. Otherwise: time scale 0,
    // NotConnected shown, horse disabled.
    void ConnectionTest();

protected:
    void awake() override;
    void on_enable() override;
    void update() override;

private:
    static LoadingScreen* create(engine::Runtime& runtime);
    void begin_load(const std::string& scene);
    bool load_over() const;
    void fade_in(float step);
    void fade_out(float step);
    void change_alphas(float delta);
    float alpha_of(const engine::Graphic* graphic) const;
    std::array<engine::Graphic*, 6> faded() const;  // the six images that fade, unset ones null

    float fade_ = 0.0f;  // how far every alpha has been moved since creation
};
