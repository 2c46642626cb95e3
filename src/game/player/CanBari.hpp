// src/game/player/CanBari.hpp — a fighting scene's health and experience bars, the player's death and
// the completion of the scene.
//
// Rules:
// - `experience` is one value for the whole program (it starts at 0 in each new runtime and is
//   set to 0 whenever a CanBari starts); it rises by AddExp, never past `experienceBase`.
// - A bar is drawn by its image's horizontal scale: (fraction, 1, 1). With a goal of 0 or less the
//   experience bar is drawn full.
// - BarUpdate, in this order: RunOnExp while experience equals RunOnEx (at every update while
//   they are equal); the player found again when it is unset (one that came after the bar's
//   start), then the health bar, and death at a health of 0 or less (the health bar's object is
//   destroyed, OverMenuAc follows 2 s later, OnMountedDead runs when Silah::Mount is set, the enemy
//   bar is destroyed); once the health bar is gone, an update ends after RunOnExp. Then the
//   experience bar; a full bar schedules LevelMenuAc 2 s later and destroys the enemy bar; one
//   point short of the goal runs ExperienceNearlyFull, once.
// - BarUpdate must run after every change of the player's health: scene data binds it to the
//   player's HealthComponent (on_health_changed).
// - `died` latches when either menu opens: no menu opens after it. Both menus stop the time scale;
//   their buttons restore it as they leave. An unset menu makes its operation do nothing.
// - LevelAtla in scene "Level<N>", N = 1..109, writes "Level<N+1>" = 1; in every scene it saves Prefs.
//   In scene "Level<N>", N = 1..110, a daily quest marker "Level<N>quest" reading 2 (handed out)
//   becomes 1 (the reward can be claimed) before that save.
#pragma once

#include <string>

#include "engine/Component.hpp"
#include "engine/GameObject.hpp"
#include "engine/Object.hpp"
#include "engine/RunValue.hpp"
#include "engine/SceneEvent.hpp"
#include "engine/ui/Image.hpp"
#include "game/player/MoneyManager.hpp"
#include "game/player/SilverManager.hpp"

class CanBari : public engine::Component {
public:
    engine::Ref<engine::Image> canbar;                       // the health bar
    engine::Ref<engine::Image> exbar;                        // the experience bar
    engine::Ref<engine::GameObject> Player;                  // found at start
    engine::Ref<engine::GameObject> OverMenu;                // game-over menu, hidden until death
    engine::Ref<engine::GameObject> LevelMenu;               // level-complete menu, hidden until the bar is full
    engine::Ref<engine::GameObject> EnemyHealth;             // optional; destroyed when a menu is about to open
    engine::Ref<MoneyManager> theMM;                         // found at start
    engine::Ref<SilverManager> theSM;                        // found at start
    static inline engine::RunValue<float> experience{0.0f};  // points gained in this scene
    float experienceBase = 0.0f;                             // points that fill the bar
    bool died = false;                                       // a menu has opened
    bool UseLevelSystem = true;                              // false: a full bar opens no menu
    bool NearlyFull = false;                                 // the nearly-full notice has run
    int RunOnEx = 0;                                         // experience at which RunOnExp runs
    engine::SceneEvent ExperienceNearlyFull;                 // once, one point short of the goal
    engine::SceneEvent OnMountedDead;                        // at death while riding
    engine::SceneEvent RunOnExp;                             // at each BarUpdate while experience == RunOnEx

    void AddExp();  // one point
    void BarUpdate();
    void ExpFulle();                   // fills the bar: completes the scene
    void LevelMenuAcTime(float time);  // fills the bar, and opens the menu after `time` s at the latest
    void OverMenuAcTime(float time);   // opens the game-over menu after `time` s
    void OverMenuAc();
    void LevelMenuAc();
    void LevelAtla();  // unlocks the level after the active one; saves Prefs
    void ExpUpdate();  // the experience bar only
    void Reklaminterstitial();

    float experience_points() const { return experience; }  // for the host and tests

protected:
    void start() override;

private:
    void die();
    void clamp_experience();
    void draw_experience() const;
    void close_fight();  // the end shared by both menus
    static void mark_quest_done(const std::string& scene);
    bool health_bar_gone_ = false;
};
