// src/game/world/Sentece.hpp — one sentence of a dialog, a plain record of scene data.
#pragma once

#include <string>

namespace engine {
template <class T> class RecordFields;
}

struct Sentece {
    std::string sentence;           // what is said
    int time = 0;                   // seconds until the next sentence
    std::string animationClipName;  // an animator trigger set when the sentence starts; "" = none

    static void fields(engine::RecordFields<Sentece>& f);
};
