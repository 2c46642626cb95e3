// src/game/world/TalkText.hpp — one dialog, a plain record of scene data: its sentences in speaking
// order and the event invoked when it has been said (or when a random line of it is closed).
#pragma once

#include <vector>

#include "engine/SceneEvent.hpp"
#include "game/world/Sentece.hpp"

namespace engine {
template <class T> class RecordFields;
}

struct TalkText {
    std::vector<Sentece> sentences;     // in speaking order; may be empty
    engine::SceneEvent TalkFinalEvent;  // bound in scene data; empty: nothing happens

    static void fields(engine::RecordFields<TalkText>& f);
};
