/*
 * Tracks one source's playback by arithmetic on the real clock; nothing here ticks per frame.
 * play() and unpause() store the real time, pitch and position at which a stretch begins, and
 * elapsed() extends that stretch to now. One-shots share a single end time. Both kinds of play end
 * in record(), which tells the AudioPlays listener.
 */
#include "engine/audio/AudioSource.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Registry.hpp"
#include "engine/audio/AudioPlays.hpp"
#include "engine/Runtime.hpp"

namespace engine {

namespace {

// Real seconds a clip lasts: length 3 at rate 1.5 gives 2; at rate 0 or less it never ends.
double play_seconds(double length, float rate) {
    if (rate <= 0.0f) return std::numeric_limits<double>::infinity();
    return length / rate;
}

}  // namespace

bool AudioSource::can_play(const char* what) const {
    if (is_active_and_enabled() && alive()) return true;
    log(std::string("AudioSource: ") + what + " ignored, the source is disabled or inactive");
    return false;
}

// The count goes up before the listener is called, since last_play() gives null while it is 0.
void AudioSource::record(const std::string& name, float scale, bool one_shot) {
    last_play_.clip = name;  // reuses the text's room: no allocation once a name as long has played
    last_play_.volume = mute ? 0.0f : volume * scale;
    last_play_.one_shot = one_shot;
    last_play_.real_time = runtime().real_time();
    ++play_count_;
    runtime().system<AudioPlays>().played(*this);
}

void AudioSource::play() {
    if (!clip) return;
    if (!can_play("play")) return;
    // The playback's length is read from current_, so giving `clip` a new value does not disturb
    // it.
    current_ = clip;
    playing_ = true;
    paused_ = false;
    position_at_resume_ = 0.0;
    resumed_real_ = runtime().real_time();
    rate_ = pitch;
    record(clip.name, 1.0f, false);
}

void AudioSource::stop() {
    playing_ = false;
    paused_ = false;
    position_at_resume_ = 0.0;
    one_shots_end_ = -std::numeric_limits<double>::infinity();
}

void AudioSource::pause() {
    if (!playing_ || paused_) return;
    // Read before paused_ is set: once it is, elapsed() returns the old position_at_resume_.
    position_at_resume_ = elapsed();
    paused_ = true;
}

void AudioSource::unpause() {
    if (!playing_ || !paused_) return;
    paused_ = false;
    resumed_real_ = runtime().real_time();
    rate_ = pitch;
}

void AudioSource::play_one_shot(const AudioClip& one_shot, float volume_scale) {
    if (!one_shot) return;
    if (!can_play("play_one_shot")) return;
    // The later end wins: with 15 stored, a shot of 2 seconds at time 10 leaves 15.
    one_shots_end_ = std::max(one_shots_end_, runtime().real_time() + play_seconds(one_shot.length, pitch));
    record(one_shot.name, volume_scale, true);
}

double AudioSource::elapsed() const {
    if (!playing_) return 0.0;
    if (paused_ || rate_ <= 0.0f) return position_at_resume_;
    // Resumed at 10 from position 2 with rate 1.5, time 14 gives 2 + 4 × 1.5 = 8.
    return position_at_resume_ + (runtime().real_time() - resumed_real_) * rate_;
}

bool AudioSource::main_clip_running() const {
    if (!playing_) return false;
    return loop || elapsed() < current_.length;
}

bool AudioSource::is_playing() const {
    return one_shots_end_ > runtime().real_time() || (main_clip_running() && !paused_);
}

double AudioSource::time() const {
    if (!main_clip_running()) return 0.0;
    const double position = elapsed();
    // Position 9 in a looping clip of length 4 is 1.
    if (loop && current_.length > 0) return std::fmod(position, static_cast<double>(current_.length));
    return position;
}

void AudioSource::on_enable() {
    if (enabled_before_) return;
    // Set even when play_on_awake is off, so turning it on later plays nothing at the next enable.
    enabled_before_ = true;
    if (play_on_awake) play();
}

void AudioSource::on_disable() { stop(); }

STEPPE_WORLD_SYSTEM(AudioPlays, 90)

STEPPE_COMPONENT(AudioSource)
    .field("clip", &AudioSource::clip)
    .field("volume", &AudioSource::volume)
    .field("pitch", &AudioSource::pitch)
    .field("loop", &AudioSource::loop)
    .field("playOnAwake", &AudioSource::play_on_awake)
    .field("mute", &AudioSource::mute)
    .op("Play", &AudioSource::play)
    .op("Stop", &AudioSource::stop)
    .op("Pause", &AudioSource::pause)
    .op("UnPause", &AudioSource::unpause);

}  // namespace engine
