// src/game/player/DusmanaBak.hpp — the enemy finder on the player: faces the nearest enemy on attack.
//
// Enemies are the active scene objects tagged "Enemy". FindClosestEnemy() picks the one with the
// smallest squared distance to this object; on equal distances the first found (creation order)
// is kept. DusmanaBaksin() (bound to the player's attack event) and HorseEnemyHealthShow() (bound
// for mounted combat) check that enemy: with no enemy, or with this object's PlayerCharacter dead,
// they change nothing. An enemy within `range` (the boundary counts as in) sets `see` and becomes
// `Dusman`; DusmanaBaksin also turns the player to look at it about the vertical axis only (the
// enemy's x and z at the player's own height). An enemy out of range clears `see` but keeps
// `Dusman`, so the enemy health bar (EnemyCan) goes on naming the last engaged enemy.
// `see` is cleared when the component starts.
#pragma once

#include "engine/Component.hpp"
#include "engine/GameObject.hpp"
#include "engine/Object.hpp"

class DusmanaBak : public engine::Component {
public:
    int range = 5;                           // world units within which the nearest enemy is engaged
    bool see = false;                        // the nearest enemy was in range at the last check
    engine::Ref<engine::GameObject> Dusman;  // the engaged enemy, kept after it leaves the range

    // The nearest active object tagged "Enemy"; null when there is none.
    engine::GameObject* FindClosestEnemy() const;
    // Engages the nearest enemy in range and turns the player towards it.
    void DusmanaBaksin();
    // Engages the nearest enemy in range without turning.
    void HorseEnemyHealthShow();

protected:
    void start() override { see = false; }

private:
    void check(bool turn);
};
