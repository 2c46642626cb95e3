// AudioMixer: adds up the sounds that play into stereo samples. It holds every kind's samples
// (AudioSounds.hpp, made once when it is built) and a fixed table of voices, so starting,
// changing and mixing sounds allocate nothing.
//
// Rules:
// - A voice plays one kind's samples from their start, at a gain for each side; a looping voice
//   starts over at its end until stopped, any other ends by itself.
// - A gain change does not jump: the voice moves to it over the next mix() call (no click).
// - With every voice busy, a new one-shot takes the place of the one-shot nearest its end;
//   loops are never taken. start() then returns no_voice only when every voice loops.
// - A voice is named by a Voice handle (slot and generation): a handle of a voice that ended or
//   was taken reads as gone (playing() false; set_gain and stop do nothing).
// - Not thread-safe: the caller keeps mix() (the sound device's thread) and the rest apart.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "window/AudioSounds.hpp"

namespace steppe::window {

// A voice of the mixer: its slot and the slot's generation when it started.
struct AudioVoice {
    int slot = -1;
    std::uint32_t generation = 0;
};

class AudioMixer {
public:
    static constexpr int max_voices = 32;
    using Voice = AudioVoice;
    static constexpr Voice no_voice{};

    AudioMixer();

    Voice start(SoundKind kind, float left, float right, bool loop);
    void set_gain(Voice voice, float left, float right);
    void stop(Voice voice);
    bool playing(Voice voice) const;
    int voices_playing() const;
    // Writes `frames` stereo frames (left, right, left, ...) of everything that plays, each
    // sample kept within -1..1, and moves the voices on.
    void mix(float* out, int frames);

private:
    struct Slot {
        const std::vector<float>* samples = nullptr;  // null: free
        std::size_t position = 0;
        float left = 0, right = 0;                // the gains now
        float target_left = 0, target_right = 0;  // the gains it moves to
        bool loop = false;
        std::uint32_t generation = 0;
    };
    Slot* find(Voice voice);
    const Slot* find(Voice voice) const;
    int free_slot() const;  // a free slot, else the one-shot nearest its end, else -1

    std::array<std::vector<float>, sound_kinds> sounds_;
    std::array<Slot, max_voices> slots_{};
};

}  // namespace steppe::window
