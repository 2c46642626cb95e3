/*
 * Keeps the player's stock of heals in step with its stored key and its texts, and raises the
 * player's maximum health for the equipped shield and armor. Startup loads the count first, then
 * finds the player and queues the two bonuses. The bonuses and the heal button reach the player's
 * HealthComponent through health() and quietly do nothing when it is absent. Later changes go
 * through AddCan and ReduceCan, which store the count before keep() redraws it.
 */
#include "game/player/CanManager.hpp"

#include <array>
#include <string>

#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"
#include "engine/scene/SceneManager.hpp"
#include "game/base/Keys.hpp"
#include "game/base/Prefs.hpp"
#include "platform/HealthComponent.hpp"
#include "platform/PlayerCharacter.hpp"
#include "game/player/CanBari.hpp"

namespace {

constexpr std::string_view menu_scene = "Menu";
constexpr const char* full_text = "Health is Full";

}  // namespace

// Slot 0 only pads the table so that n indexes it directly: 3 gives 50 and 7 gives 120. The range
// test keeps other numbers out of the array, so 0 or 8 gives 0, no bonus.
int CanManager::shield_percent(int n) {
    // Shield 6 gives the same as shield 4.
    static constexpr std::array<int, 8> percent = {0, -1, 25, 50, 75, 100, 75, 120};
    return n >= 1 && n <= keys::kalkan_count ? percent[static_cast<std::size_t>(n)] : 0;
}

void CanManager::start() {
    if (Prefs::has_key(keys::CurrentHeal)) {
        currentCan = Prefs::get_int(keys::CurrentHeal);
    } else {
        currentCan = 1;
        Prefs::set_int(keys::CurrentHeal, 1);
    }
    keep();
    if (runtime().scenes().active_scene() == menu_scene) return;
    if (platform::PlayerCharacter* pc = platform::PlayerCharacter::find(runtime())) Player = &pc->game_object();
    // Both bonuses share one delay, so they rely on running in the order scheduled. With a maximum
    // of 1000, shield 3 and armor 2, this order gives 1500 and then 2500; armor first would give
    // 3000.
    invoke(&CanManager::KalkanaGoreCanEkle, 1.0);
    invoke(&CanManager::ArmoraGoreCanEkle, 1.0);
}

platform::HealthComponent* CanManager::health() const {
    engine::GameObject* player = Player.get();
    return player ? player->get_component<platform::HealthComponent>() : nullptr;
}

void CanManager::KalkanaGoreCanEkle() {
    platform::HealthComponent* h = health();
    if (!h) return;
    int shield = 0;
    for (int n = 1; n <= keys::kalkan_count && shield == 0; ++n)
        if (Prefs::get_int(keys::kalkan(n)) == 1) shield = n;
    if (shield == 0) return;
    const int percent = shield_percent(shield);
    if (percent < 0) return;  // shield 1: the maximum is written back as it is, no refill
    // Adds to the current maximum, so a second call compounds: shield 3 takes 1000 to 1500, then
    // to 2250.
    h->max_health += h->max_health / 100 * percent;
    h->set_health(static_cast<float>(h->max_health));
}

void CanManager::ArmoraGoreCanEkle() {
    platform::HealthComponent* h = health();
    if (!h) return;
    if (Prefs::get_int(keys::armor(2)) == 1) h->max_health += 1000;
    else if (Prefs::get_int(keys::armor(3)) == 1) h->max_health += 2000;
    else return;
    h->set_health(static_cast<float>(h->max_health));
}

void CanManager::AddCan(int goToAdd) {
    // Unsigned addition wraps at the int limits, where signed overflow would be undefined.
    currentCan = static_cast<int>(static_cast<unsigned>(currentCan) + static_cast<unsigned>(goToAdd));
    Prefs::set_int(keys::CurrentHeal, currentCan);
    keep();
}

void CanManager::ReduceCan(int goToReduce) {
    currentCan = static_cast<int>(static_cast<unsigned>(currentCan) - static_cast<unsigned>(goToReduce));
    Prefs::set_int(keys::CurrentHeal, currentCan);
    keep();
}

void CanManager::CanFulle() {
    platform::HealthComponent* h = health();
    if (!h) return;
    // A non-null health() means Player is set, so it can be dereferenced. Without a
    // PlayerCharacter, the HealthComponent decides death and a refusal shows no message.
    platform::PlayerCharacter* pc = Player->get_component<platform::PlayerCharacter>();
    const bool dead = pc ? pc->dead() : h->dead();
    if (currentCan >= 1 && !h->full() && !dead) {
        ReduceCan(1);
        h->set_health(static_cast<float>(h->max_health));
        if (engine::GameObject* bar = Bar.get())
            if (CanBari* cb = bar->get_component<CanBari>()) cb->BarUpdate();
        return;
    }
    // One text for every refusal: no heals, health full, player dead.
    if (pc) pc->ShowMessage(full_text);
}

// Only redraws; callers write CurrentHeal themselves.
void CanManager::keep() {
    const std::string shown = std::to_string(currentCan);
    for (const engine::Ref<engine::Text>* label : {&canText, &canText2, &canText3})
        if (engine::Text* t = label->get()) t->text = shown;
}

STEPPE_COMPONENT(CanManager)
    .field("canText", &CanManager::canText)
    .field("canText2", &CanManager::canText2)
    .field("canText3", &CanManager::canText3)
    .field("currentCan", &CanManager::currentCan)
    .field("Player", &CanManager::Player)
    .field("Bar", &CanManager::Bar)
    .op("AddCan", &CanManager::AddCan)
    .op("ReduceCan", &CanManager::ReduceCan)
    .op("CanFulle", &CanManager::CanFulle)
    .op("KalkanaGoreCanEkle", &CanManager::KalkanaGoreCanEkle)
    .op("ArmoraGoreCanEkle", &CanManager::ArmoraGoreCanEkle);
