// src/game/flow/pause/ButtonSound.hpp — a click sound for the button on the same object.
//
// At start it adds an AudioSource to its own object holding `sound` (not playing by itself) and
// adds PlaySound to the click actions of the object's Button (none: only PlaySound by binding).
// PlaySound() plays `sound` once on that source; clicks in quick succession overlap. Audio runs in
// real time, so the sound plays also while the game is paused.
#pragma once

#include "engine/Assets.hpp"
#include "engine/Component.hpp"
#include "engine/Object.hpp"
#include "engine/audio/AudioSource.hpp"

class ButtonSound : public engine::Component {
public:
    engine::AudioClip sound;  // the click; none: silent

    void PlaySound();

protected:
    void start() override;

private:
    engine::Ref<engine::AudioSource> source_;  // made at start
};
