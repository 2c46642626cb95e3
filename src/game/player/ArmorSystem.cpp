/*
 * Picks one of three armors from the stored flags, or takes it from a direct call, and switches
 * the meshes to match. Every route ends in show(), which sets all the meshes each time, so the
 * result does not depend on what was visible before.
 */
#include "game/player/ArmorSystem.hpp"

#include "engine/Registry.hpp"
#include "game/base/Keys.hpp"
#include "game/base/Prefs.hpp"

// The order decides when both flags read 1: armor 2 wins. Armor 1 needs no flag, being the
// fallback.
int ArmorSystem::equipped_armor() {
    if (Prefs::get_int(keys::armor(2)) == 1) return 2;
    if (Prefs::get_int(keys::armor(3)) == 1) return 3;
    return 1;
}

void ArmorSystem::SetDefaultArmor() { show(equipped_armor()); }
void ArmorSystem::ShowArmor1() { show(1); }
void ArmorSystem::ShowArmor2() { show(2); }
void ArmorSystem::ShowArmor3() { show(3); }

void ArmorSystem::show(int armor) {
    // Row a holds the meshes of armor a + 1. For armor 2, row 1 is activated and rows 0 and 2 are
    // deactivated.
    const engine::Ref<engine::GameObject>* meshes[3][2] = {
        {&Armor1_Upper, &Armor1_Lower}, {&Armor2_Upper, &Armor2_Lower}, {&Armor3_Upper, &Armor3_Lower}};
    for (int a = 0; a < 3; ++a)
        for (const engine::Ref<engine::GameObject>* mesh : meshes[a])
            if (engine::GameObject* o = mesh->get()) o->set_active(a + 1 == armor);
}

STEPPE_COMPONENT(ArmorSystem)
    .field("Armor1_Upper", &ArmorSystem::Armor1_Upper)
    .field("Armor1_Lower", &ArmorSystem::Armor1_Lower)
    .field("Armor2_Upper", &ArmorSystem::Armor2_Upper)
    .field("Armor2_Lower", &ArmorSystem::Armor2_Lower)
    .field("Armor3_Upper", &ArmorSystem::Armor3_Upper)
    .field("Armor3_Lower", &ArmorSystem::Armor3_Lower)
    .op("SetDefaultArmor", &ArmorSystem::SetDefaultArmor)
    .op("ShowArmor1", &ArmorSystem::ShowArmor1)
    .op("ShowArmor2", &ArmorSystem::ShowArmor2)
    .op("ShowArmor3", &ArmorSystem::ShowArmor3);
