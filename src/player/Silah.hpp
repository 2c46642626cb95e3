// src/player/Silah.hpp — the player's weapons; for now only the two program-wide state flags.
//
// Mount and Swimmming are read all over a fighting scene without a reference: whether the player
// rides a horse, and whether the player is in water (swimming, or riding through it). They are
// independent (riding through water sets both), keep their values across scene changes, and read
// false at program start (each new runtime starts them over). Nothing in this class writes them
// yet: the weapon loadout that clears them when a scene starts and sets Mount on mounting comes
// with the rest of Silah, and the swimming hooks set and clear Swimmming. Until then Silah is not
// registered for scene data: a scene holding one would not clear the flags at start as the
// finished component does.
#pragma once

#include "engine/Component.hpp"
#include "engine/RunValue.hpp"

class Silah : public engine::Component {
public:
    static inline engine::RunValue<bool> Mount{false};      // the player is riding a horse
    static inline engine::RunValue<bool> Swimmming{false};  // the player is in water (three m)
};
