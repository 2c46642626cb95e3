/*
 * Turns the player's stay in a trigger into a timed capture. Entering starts a tween on the
 * progress bar and lets a routine, running since start(), make soldiers; leaving stops the tween
 * and empties the bar, and the tween's completion makes the capture final. `spawnerActive` links
 * the trigger handlers to the routine, and `captured_` shuts those handlers off for good. The
 * soldiers made are kept in a list that Survivors() goes through to tie their deaths to `canBari`.
 */
#include "game/world/CaptureSystem.hpp"

#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/WhileAlive.hpp"
#include "platform/MeleeAI.hpp"
#include "platform/PlayerCharacter.hpp"
#include "platform/Tween.hpp"

namespace {

constexpr double close_slider_delay = 4.0;
constexpr float bar_end = 100.0f;

// What the zone writes into every soldier it makes.
void aim_at_player(platform::MeleeAI& ai, engine::GameObject* player) {
    ai.current_target = player;
    ai.choose_targets_by_distance = true;
    ai.field_of_view = 150.0f;
    ai.max_detection_distance = 150.0f;
    ai.min_detection_distance = 150.0f;
    ai.patrol_speed = 1.5f;
    ai.wander_speed = 1.5f;
    ai.chase_speed = 1.5f;
}

}  // namespace

void CaptureSystem::start() {
    canBari = runtime().find_object_of_type<CanBari>();
    start_routine(Spawner());
}

// The wait runs on whether or not the player is inside: with `spawnTime` 5 and an entry 3 s into a
// wait, the first soldier comes 2 s later.
engine::Routine CaptureSystem::Spawner() {
    for (;;) {
        if (spawnTime > 0) co_await engine::wait(spawnTime);
        else co_await engine::next_frame();  // a zero wait still yields, so the loop never spins
        if (spawnerActive) spawn_one();
    }
}

void CaptureSystem::spawn_one() {
    // Nothing to choose from: no soldier this cycle.
    if (enemyType.empty() || spawnPoints.empty()) return;
    // The casts rely on range() leaving out its upper bound: with three templates it has to give
    // 0, 1 or 2. Both draws are made before either result is checked, so a cycle that makes
    // nothing still uses up two random numbers.
    engine::Random& rng = runtime().random();
    const engine::TemplateAsset& kind =
        enemyType[static_cast<std::size_t>(rng.range(0, static_cast<int>(enemyType.size())))];
    const engine::GameObject* point =
        spawnPoints[static_cast<std::size_t>(rng.range(0, static_cast<int>(spawnPoints.size())))].get();
    // A spawn point removed from the scene, or a template left unnamed, leaves nothing to make.
    if (!point || !kind) return;
    engine::GameObject* soldier = runtime().instantiate(kind.name, point->transform().position());
    if (!soldier) return;  // the runtime has logged what was wrong with the template
    if (auto* ai = soldier->get_component<platform::MeleeAI>()) {
        platform::PlayerCharacter* pc = platform::PlayerCharacter::find(runtime());
        aim_at_player(*ai, pc ? &pc->game_object() : nullptr);
    }
    spawnedEnemies.emplace_back(soldier);
}

bool CaptureSystem::collider_enabled() const {
    const auto* own = get_component<engine::Collider>();
    return own && own->enabled();
}

// A zone with no collider on its own object still reacts here, although collider_enabled() reports
// false for it.
bool CaptureSystem::reacts_to(const engine::Collider& other) const {
    const auto* own = get_component<engine::Collider>();
    // A captured zone's collider is off: it answers nobody, not even the exit that follows.
    if (captured_ || (own && !own->enabled())) return false;
    return other.game_object().compare_tag("Player");
}

void CaptureSystem::show_child(std::size_t index, bool shown) const {
    if (engine::GameObject* child = game_object().child(index)) child->set_active(shown);
}

void CaptureSystem::show_bar(bool shown) const {
    if (engine::Slider* bar = captureSlider.get()) bar->game_object().set_active(shown);
}

void CaptureSystem::on_trigger_enter(engine::Collider& other) {
    if (!reacts_to(other)) return;
    spawnerActive = true;
    show_bar(true);
    show_child(0, false);
    show_child(1, true);
    // The bar is the clock of the capture and not just its display: bar_full() is reached through
    // the tween's completion, so without a bar soldiers appear but no capture completes.
    engine::Slider* bar = captureSlider.get();
    if (!bar) return;
    platform::Tween& tweens = platform::Tween::of(runtime());
    tweens.kill(*bar);  // a second entry without an exit would otherwise race a second tween
    const engine::Ref<engine::Slider> slider(bar);
    // The duration is the whole `captureTime` wherever the bar stands, so a bar at 40 takes as
    // long to fill as one at 0.
    const platform::TweenId id = tweens.to(
        *bar, [slider] { return slider->value(); }, [slider](float v) { slider->set_value(v); }, bar_end,
        static_cast<float>(captureTime));
    tweens.on_complete(id, engine::while_alive(this, &CaptureSystem::bar_full));
}

void CaptureSystem::on_trigger_exit(engine::Collider& other) {
    if (!reacts_to(other)) return;
    show_bar(false);
    show_child(0, true);
    show_child(1, false);
    if (engine::Slider* bar = captureSlider.get()) {
        // The tween goes first, since a running one would write over the 0 set next. The next
        // entry starts from that 0.
        platform::Tween::of(runtime()).kill(*bar);
        bar->set_value(0.0f);
    }
    spawnerActive = false;
}

void CaptureSystem::bar_full() {
    if (captured_) return;
    // Set before the collider is switched off, so that reacts_to() refuses the exit this reports;
    // otherwise that exit would hide the full bar and show child 0 again. It also comes before
    // `finalEvent`, whose listeners therefore already see the zone as captured.
    captured_ = true;
    log("Captured");
    finalEvent.invoke();
    invoke(&CaptureSystem::CloseSlider, close_slider_delay);
    spawnerActive = false;
    if (auto* own = get_component<engine::Collider>()) own->set_enabled(false);
    show_child(1, false);
    show_child(2, true);
}

void CaptureSystem::CloseSlider() {
    engine::Slider* bar = captureSlider.get();
    if (!bar) return;
    bar->game_object().set_active(false);
    // Undoes what Survivors() shows on the bar.
    if (engine::GameObject* child = bar->game_object().child(0)) child->set_active(false);
    bar->set_value(0.0f);
}

void CaptureSystem::Survivors() {
    // The listeners capture this copy and not the zone, and look it up again at each death, so a
    // `canBari` that is gone by then is skipped.
    const engine::Ref<CanBari> bar = canBari;
    for (const engine::Ref<engine::GameObject>& ref : spawnedEnemies) {
        engine::GameObject* soldier = ref.get();
        auto* ai = soldier ? soldier->get_component<platform::MeleeAI>() : nullptr;
        if (!ai || ai->current_health() <= 0.0f) continue;
        survivor_listeners_.push_back(ai->on_dead.add_listener([bar] {
            if (CanBari* b = bar.get()) b->AddExp();
        }));
        // Five soldiers made, one of them removed and one at 0 health, add 3 here. The count is
        // not reset between runs.
        ++experienceReq;
    }
    if (CanBari* b = bar.get()) b->experienceBase = static_cast<float>(experienceReq);
    if (engine::Slider* slider = captureSlider.get())
        if (engine::GameObject* child = slider->game_object().child(0)) child->set_active(true);
}

STEPPE_COMPONENT(CaptureSystem)
    .field("captureTime", &CaptureSystem::captureTime)
    .field("spawnTime", &CaptureSystem::spawnTime)
    .field("spawnerActive", &CaptureSystem::spawnerActive)
    .field("captureSlider", &CaptureSystem::captureSlider)
    .field("enemyType", &CaptureSystem::enemyType)
    .field("spawnPoints", &CaptureSystem::spawnPoints)
    .field("finalEvent", &CaptureSystem::finalEvent)
    .field("spawnedEnemies", &CaptureSystem::spawnedEnemies)
    .field("canBari", &CaptureSystem::canBari)
    .field("experienceReq", &CaptureSystem::experienceReq)
    .view("captured", &CaptureSystem::captured)
    .view("colliderEnabled", &CaptureSystem::collider_enabled)
    .view("spawned", &CaptureSystem::spawned_count)
    .op("Survivors", &CaptureSystem::Survivors)
    .op("CloseSlider", &CaptureSystem::CloseSlider);
