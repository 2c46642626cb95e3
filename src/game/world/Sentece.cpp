/*
 * Registers the names under which a sentence's three values are known in scene data.
 */
#include "game/world/Sentece.hpp"

#include "engine/GameObject.hpp"
#include "engine/Registry.hpp"

void Sentece::fields(engine::RecordFields<Sentece>& f) {
    f.field("sentence", &Sentece::sentence)
        .field("time", &Sentece::time)
        .field("animationClipName", &Sentece::animationClipName);
}
