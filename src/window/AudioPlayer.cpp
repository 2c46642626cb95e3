/*
 * Turns the plays of audio sources into mixer voices on an SDL device. A play reaches heard(),
 * which either starts a one-shot with gains fixed at that moment or hands a looping source to
 * start_loop(); poll() then steers the recorded loops and drops those whose source has ended. SDL
 * calls fill() on its own thread, so mixer_ is shared and the game's side changes voices under the
 * device lock. Without an open device no listener is registered, and heard() and poll() return at
 * once.
 */
#include "window/AudioPlayer.hpp"

#include <algorithm>
#include <string>

#include "engine/GameObject.hpp"
#include "engine/Runtime.hpp"
#include "engine/Transform.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/ui/RectTransform.hpp"
#include "platform/HealthComponent.hpp"

namespace steppe::window {

namespace {

// Holds SDL's lock on the device (the audio thread mixes under it) for one change of voices.
class DeviceLock {
public:
    explicit DeviceLock(SDL_AudioDeviceID device) : device_(device) { SDL_LockAudioDevice(device_); }
    ~DeviceLock() { SDL_UnlockAudioDevice(device_); }
    // A copy would unlock the device a second time.
    DeviceLock(const DeviceLock&) = delete;
    DeviceLock& operator=(const DeviceLock&) = delete;

private:
    SDL_AudioDeviceID device_;
};

}  // namespace

SoundKind sound_kind_for(const engine::AudioSource& source, std::string_view clip) {
    bool matched = false;
    // Kept even when no word matched: it is then the click that the last line falls back to.
    const SoundKind by_name = sound_kind(clip, &matched);
    if (matched) return by_name;
    const engine::GameObject& object = source.game_object();
    if (object.get_component<engine::RectTransform>()) return SoundKind::Click;
    if (object.compare_tag("Arrow")) return SoundKind::Arrow;
    if (object.compare_tag("Water") || object.name() == "Water") return SoundKind::Water;
    if (const auto* health = object.get_component<platform::HealthComponent>())
        return health->dead() ? SoundKind::Death : SoundKind::Hit;
    return by_name;
}

AudioPlayer::AudioPlayer(engine::Runtime& runtime, bool headless) : runtime_(runtime) {
    // Room for the full max_loops, so start_loop() never grows the list while it holds up the
    // audio thread.
    loops_.reserve(max_loops);
    if (!open(headless)) return;
    runtime_.system<engine::AudioPlays>().set_listener(this);
    const DeviceLock lock(device_);  // the device already plays
    for (engine::AudioSource* source : runtime_.find_objects_of_type<engine::AudioSource>())
        if (source->loop && source->clip && source->is_playing()) start_loop(*source);
}

AudioPlayer::~AudioPlayer() {
    engine::AudioPlays& plays = runtime_.system<engine::AudioPlays>();
    // Another player may have registered since; its listener is left in place.
    if (plays.listener() == this) plays.set_listener(nullptr);
    // Closed here, before the members are destroyed, because the callback mixes from mixer_.
    if (device_) SDL_CloseAudioDevice(device_);
    if (audio_started_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool AudioPlayer::open(bool headless) {
    // The environment's SDL_AUDIODRIVER, when set, wins over this hint.
    if (headless) SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    else SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        runtime_.log(std::string("the window plays no sound: ") + SDL_GetError());
        return false;
    }
    audio_started_ = true;
    SDL_AudioSpec want{}, have{};
    want.freq = sound_rate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 512;
    want.callback = &AudioPlayer::fill;
    want.userdata = this;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);  // SDL converts to what the device takes
    if (device_ == 0) {
        runtime_.log(std::string("the window plays no sound: ") + SDL_GetError());
        return false;
    }
    // SDL opens a device paused; from here on fill() may run at any moment.
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void AudioPlayer::fill(void* player, Uint8* stream, int bytes) {
    auto& self = *static_cast<AudioPlayer*>(player);
    // A frame is two floats, 8 bytes, so 4096 bytes ask for 512 frames.
    self.mixer_.mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(2 * sizeof(float)));
}

std::pair<float, float> AudioPlayer::gains(const engine::AudioSource& source, float volume) const {
    const engine::GameObject& object = source.game_object();
    const engine::GameObject* player = runtime_.find_with_tag("Player");
    if (object.get_component<engine::RectTransform>() || !player || player == &object) return {volume, volume};
    const glm::vec3 offset = object.transform().position() - player->transform().position();
    const float distance = glm::length(offset);
    // At 12 metres, 6 / (6 + 6) gives half the volume.
    const float g = volume * near_metres / (near_metres + std::max(0.0f, distance - near_metres));
    // An offset of 10 along x gives a pan of 0.5: left at half, right at full. The cap leaves the
    // far side at least 0.3.
    const float pan = std::clamp(offset.x / 20.0f, -0.7f, 0.7f);
    return {g * std::min(1.0f, 1.0f - pan), g * std::min(1.0f, 1.0f + pan)};
}

// The caller must hold the device lock, as the constructor and heard() do.
void AudioPlayer::start_loop(engine::AudioSource& source) {
    const engine::Ref<engine::AudioSource> ref(&source);
    const auto same = [&ref](const Loop& l) { return l.source == ref; };
    if (auto it = std::find_if(loops_.begin(), loops_.end(), same); it != loops_.end()) {
        mixer_.stop(it->voice);  // played again: from its start
        *it = loops_.back();
        loops_.pop_back();
    }
    if (loops_.size() >= max_loops) return;  // more loops than that at once: the later stay silent
    // Starts at zero gain; poll() raises it once heard_from is reached, so a loop started in frame
    // 100 sounds from frame 102.
    const AudioMixer::Voice voice = mixer_.start(sound_kind_for(source, source.clip.name), 0.0f, 0.0f, true);
    if (mixer_.playing(voice)) loops_.push_back({ref, voice, runtime_.frame_count() + 2});
}

void AudioPlayer::heard(engine::AudioSource& source) {
    const engine::AudioSource::Play* play = source.last_play();
    if (!play || !device_) return;
    const DeviceLock lock(device_);
    // A one-shot played from a looping source still sounds just once.
    if (!play->one_shot && source.loop) {
        start_loop(source);
        return;
    }
    const auto [left, right] = gains(source, play->volume);
    mixer_.start(sound_kind_for(source, play->clip), left, right, false);
}

void AudioPlayer::poll() {
    // The audio thread touches mixer_ but not loops_, so this test needs no lock.
    if (!device_ || loops_.empty()) return;
    const DeviceLock lock(device_);
    for (std::size_t i = 0; i < loops_.size();) {
        engine::AudioSource* source = loops_[i].source.get();
        // A paused source keeps its voice, so it can be heard again without a new play.
        if (!source || !mixer_.playing(loops_[i].voice) || (!source->is_playing() && !source->is_paused())) {
            mixer_.stop(loops_[i].voice);
            // The last entry fills the gap and i stays put, so that entry is checked next.
            loops_[i] = loops_.back();
            loops_.pop_back();
            continue;
        }
        const bool silent = source->mute || source->is_paused() || runtime_.frame_count() < loops_[i].heard_from;
        const float volume = silent ? 0.0f : source->volume;
        const auto [left, right] = gains(*source, volume);
        mixer_.set_gain(loops_[i].voice, left, right);
        ++i;
    }
}

}  // namespace steppe::window
