// AudioPlayer: the window's sound, through SDL audio. It hears every AudioSource play of the
// run (engine/audio/AudioPlays.hpp) and sounds it with AudioMixer; the game knows nothing of it.
//
// Rules:
// - A play sounds as its clip's kind (sound_kind_for) at the volume it was played at (the
//   source's volume times the one-shot's scale; 0 when muted). A source on a UI object sounds
//   the same everywhere; any other is quieter the farther it is from the player (full within
//   near_metres, a fifth at five times that) and leans to the side it is on.
// - A looping play (the music) goes on while its source plays, following the source's volume
//   and mute at every poll() (the settings' volume slider moves the music's source): paused, it
//   is silent; stopped, gone or played again, its voice ends.
// - Sources already looping when the player starts (the music played on awake) are picked up.
// - No device is no error: the player logs one line ("the window plays no sound: ...") and
//   stays silent. A headless window uses SDL's silent "dummy" driver unless SDL_AUDIODRIVER
//   names another (the tests write to a file with "disk").
// - Plays and polls allocate nothing (the loops' list is reserved; voices are a fixed table).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Object.hpp"
#include "engine/audio/AudioPlays.hpp"
#include "window/AudioMixer.hpp"

namespace engine {
class AudioSource;
class Runtime;
}  // namespace engine

namespace steppe::window {

// What a play of `clip` from this source sounds as: the clip name's kind (AudioSounds.hpp) when a
// word of clip_words is in it; otherwise by what plays it: a UI object clicks, an arrow (tag
// "Arrow") whizzes, water (tag or name "Water") splashes, a creature (a HealthComponent's object)
// is hit, or dies once it is dead; anything else clicks.
SoundKind sound_kind_for(const engine::AudioSource& source, std::string_view clip);

class AudioPlayer final : public engine::AudioPlays::Listener {
public:
    static constexpr float near_metres = 6.0f;
    static constexpr int max_loops = 16;

    AudioPlayer(engine::Runtime& runtime, bool headless);
    ~AudioPlayer();
    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

    bool sounding() const { return device_ != 0; }  // a device is open
    // The loops follow their sources; once per frame, and after a command line.
    void poll();
    void heard(engine::AudioSource& source) override;

private:
    struct Loop {
        engine::Ref<engine::AudioSource> source;
        AudioMixer::Voice voice;
        std::uint64_t heard_from = 0;  // the game frame from which it sounds
    };
    static void fill(void* player, Uint8* stream, int bytes);  // SDL's audio thread
    bool open(bool headless);
    void start_loop(engine::AudioSource& source);
    // The gains of each side for a play at `volume` from this source.
    std::pair<float, float> gains(const engine::AudioSource& source, float volume) const;

    engine::Runtime& runtime_;
    AudioMixer mixer_;
    SDL_AudioDeviceID device_ = 0;
    bool audio_started_ = false;
    std::vector<Loop> loops_;
};

}  // namespace steppe::window
