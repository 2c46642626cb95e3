/*
 * Runs a fight's scoring and its two endings. Points and health changes lead to BarUpdate, which
 * redraws the bars and schedules the game-over or level-complete menu; the delayed operations then
 * stop time and call close_fight. `died` is shared by both endings, so the first menu to open
 * shuts out the other. Completing a level also unlocks the next one and pays out money and silver.
 */
#include "game/player/CanBari.hpp"

#include "game/base/ReklamScript.hpp"
#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"
#include "engine/scene/SceneManager.hpp"
#include "game/base/Keys.hpp"
#include "game/base/Prefs.hpp"
#include "platform/CombatInput.hpp"
#include "platform/HealthComponent.hpp"
#include "platform/PlayerCharacter.hpp"
#include "game/player/Silah.hpp"

namespace {

constexpr double menu_delay = 2.0;

void set_bar(engine::Image* bar, float fraction) {
    if (bar) bar->transform().set_local_scale({fraction, 1.0f, 1.0f});
}

engine::GameObject* find_player(engine::Runtime& rt) {
    platform::PlayerCharacter* pc = platform::PlayerCharacter::find(rt);
    return pc ? &pc->game_object() : nullptr;
}

}  // namespace

void CanBari::start() {
    Player = find_player(runtime());
    died = false;
    theMM = runtime().find_object_of_type<MoneyManager>();
    theSM = runtime().find_object_of_type<SilverManager>();
    // Experience is static and would carry over from the previous scene, so it is cleared before
    // the bar is drawn.
    experience = 0.0f;
    ExpUpdate();
    if (runtime().scenes().active_scene() != "OpenWorld") Reklaminterstitial();
    NearlyFull = false;
}

// BarUpdate tests for a full bar by equality, which works because of this cap: with a goal of 2.5,
// a third point gives 3 and is cut back to 2.5.
void CanBari::clamp_experience() {
    if (experience >= experienceBase) experience = experienceBase;
}

void CanBari::draw_experience() const {
    // A goal of 0 or less is met at once: its bar is drawn full rather than as 0 / 0.
    set_bar(exbar.get(), experienceBase > 0.0f ? experience / experienceBase : 1.0f);
}

void CanBari::ExpUpdate() {
    draw_experience();
    clamp_experience();
}

void CanBari::AddExp() {
    experience = experience + 1.0f;
    clamp_experience();
    BarUpdate();
}

void CanBari::BarUpdate() {
    // This test stands before the early return, so the event can still run after the player's
    // death.
    if (experience == static_cast<float>(RunOnEx)) RunOnExp.invoke();
    if (health_bar_gone_) return;  // the player has died: nothing more to draw or decide
    // A player that came after the bar's start is found here and drawn at once: this update may be
    // the one for its first blow, and the bar must show it.
    if (!Player.get()) Player = find_player(runtime());
    if (engine::GameObject* player = Player.get(); player) {
        if (auto* h = player->get_component<platform::HealthComponent>()) {
            set_bar(canbar.get(), h->health_fraction());
            if (h->current_health() <= 0.0f) die();
        }
    }
    draw_experience();
    clamp_experience();
    // Each update with a full bar schedules the menu again. Once one call has opened it, `died`
    // makes the later ones return. With a goal of 5, the nearly-full event below runs at 4 and
    // this branch at 5.
    if (experience == experienceBase) {
        invoke(&CanBari::LevelMenuAc, menu_delay);
        if (engine::GameObject* e = EnemyHealth.get()) runtime().destroy(e);
    }
    // A jump straight to the goal, as in ExpFulle, passes over this value and the notice does not
    // run.
    if (experience == experienceBase - 1.0f && !NearlyFull) {
        ExperienceNearlyFull.invoke();
        NearlyFull = true;
    }
}

void CanBari::die() {
    // Set first so that later updates stop early and death is handled once, even if health is
    // still 0 or less.
    health_bar_gone_ = true;
    if (engine::Image* bar = canbar.get()) runtime().destroy(&bar->game_object());
    invoke(&CanBari::OverMenuAc, menu_delay);
    if (Silah::Mount) OnMountedDead.invoke();
    if (engine::GameObject* e = EnemyHealth.get()) runtime().destroy(e);
}

void CanBari::ExpFulle() {
    experience = experienceBase;
    BarUpdate();
}

// Two calls may be pending here, the one from BarUpdate at 2 s and this one, and the earlier opens
// the menu. A time of 0.5 opens it at 0.5 s, a time of 5 at 2 s. After the player's death
// BarUpdate returns early, so only this one is added.
void CanBari::LevelMenuAcTime(float time) {
    experience = experienceBase;
    BarUpdate();
    invoke(&CanBari::LevelMenuAc, time);
}

void CanBari::OverMenuAcTime(float time) { invoke(&CanBari::OverMenuAc, time); }

void CanBari::OverMenuAc() {
    engine::GameObject* menu = OverMenu.get();
    // Leaving before any side effect matters: without a menu to click, stopped time could not be
    // restarted from it.
    if (!menu || died) return;
    ReklamScript::BannerGoster();
    ReklamScript::InsterstitialGoster();
    menu->set_active(true);
    runtime().set_time_scale(0.0);
    close_fight();
}

void CanBari::LevelMenuAc() {
    engine::GameObject* menu = LevelMenu.get();
    if (!menu || died || !UseLevelSystem) return;
    ReklamScript::BannerGoster();
    ReklamScript::InsterstitialGoster();
    runtime().set_time_scale(0.0);
    // Progress is written and saved before the menu is shown, and the rewards follow once per
    // scene, as `died` blocks a second pass.
    LevelAtla();
    menu->set_active(true);
    if (MoneyManager* mm = theMM.get()) mm->AddMoney(1);
    if (SilverManager* sm = theSM.get()) sm->AddSilver(10);
    close_fight();
}

void CanBari::close_fight() {
    died = true;
    // OverMenuAcTime and direct calls arrive without die() having removed the enemy bar, so it is
    // removed here as well.
    if (engine::GameObject* e = EnemyHealth.get()) runtime().destroy(e);
    if (engine::GameObject* player = Player.get())
        if (auto* input = player->get_component<platform::CombatInput>()) input->set_enabled(false);
}

void CanBari::LevelAtla() {
    const std::string& scene = runtime().scenes().active_scene();
    // The last level has no successor, so the loop stops one short of it. In the scene of level 3,
    // the flag of level 4 becomes 1.
    for (int n = 1; n < keys::level_count; ++n)
        if (scene == keys::level(n)) Prefs::set_int(keys::level(n + 1), 1);
    // Marked before the save, so the unlock and the quest change are stored together.
    mark_quest_done(scene);
    Prefs::save();
}

// Unlike the unlock loop this one includes the last level. A marker with a value other than 2 is
// left alone, so replaying a level without a handed-out quest creates no reward to claim.
void CanBari::mark_quest_done(const std::string& scene) {
    for (int n = 1; n <= keys::level_count; ++n)
        if (scene == keys::level(n) && Prefs::get_int(keys::level_quest(n)) == 2)
            Prefs::set_int(keys::level_quest(n), 1);
}

void CanBari::Reklaminterstitial() { ReklamScript::InsterstitialGoster(); }

STEPPE_COMPONENT(CanBari)
    .field("canbar", &CanBari::canbar)
    .field("exbar", &CanBari::exbar)
    .field("Player", &CanBari::Player)
    .field("OverMenu", &CanBari::OverMenu)
    .field("LevelMenu", &CanBari::LevelMenu)
    .field("EnemyHealth", &CanBari::EnemyHealth)
    .field("theMM", &CanBari::theMM)
    .field("theSM", &CanBari::theSM)
    .field("experienceBase", &CanBari::experienceBase)
    .field("died", &CanBari::died)
    .field("UseLevelSystem", &CanBari::UseLevelSystem)
    .field("NearlyFull", &CanBari::NearlyFull)
    .field("RunOnEx", &CanBari::RunOnEx)
    .field("ExperienceNearlyFull", &CanBari::ExperienceNearlyFull)
    .field("OnMountedDead", &CanBari::OnMountedDead)
    .field("RunOnExp", &CanBari::RunOnExp)
    .view("experience", &CanBari::experience_points)
    .op("AddExp", &CanBari::AddExp)
    .op("BarUpdate", &CanBari::BarUpdate)
    .op("ExpFulle", &CanBari::ExpFulle)
    .op("LevelMenuAcTime", &CanBari::LevelMenuAcTime)
    .op("OverMenuAcTime", &CanBari::OverMenuAcTime)
    .op("OverMenuAc", &CanBari::OverMenuAc)
    .op("LevelMenuAc", &CanBari::LevelMenuAc)
    .op("LevelAtla", &CanBari::LevelAtla)
    .op("ExpUpdate", &CanBari::ExpUpdate)
    .op("Reklaminterstitial", &CanBari::Reklaminterstitial);
