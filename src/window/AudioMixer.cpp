/*
 * Sums the playing voices into interleaved stereo, from a fixed table of slots that point into
 * sample buffers built once by the constructor. Starting claims a slot and raises its generation,
 * later calls reach the voice through find(), and mix() moves positions on and frees voices that
 * run out.
 */
#include "window/AudioMixer.hpp"

#include <algorithm>

namespace steppe::window {

AudioMixer::AudioMixer() {
    for (int k = 0; k < sound_kinds; ++k) sounds_[static_cast<std::size_t>(k)] = make_sound(static_cast<SoundKind>(k));
}

AudioMixer::Slot* AudioMixer::find(Voice voice) {
    return const_cast<Slot*>(static_cast<const AudioMixer*>(this)->find(voice));
}

const AudioMixer::Slot* AudioMixer::find(Voice voice) const {
    // no_voice has slot -1 and fails here, so callers may pass it on untested.
    if (voice.slot < 0 || voice.slot >= max_voices) return nullptr;
    const Slot& s = slots_[static_cast<std::size_t>(voice.slot)];
    return s.samples && s.generation == voice.generation ? &s : nullptr;
}

int AudioMixer::free_slot() const {
    int nearest_end = -1;
    std::size_t least_left = 0;
    for (int i = 0; i < max_voices; ++i) {
        const Slot& s = slots_[static_cast<std::size_t>(i)];
        if (!s.samples) return i;
        if (s.loop) continue;
        // Cannot wrap below zero: mix() never moves a position past the size. With 100 and 40
        // samples left, the 40 is taken.
        const std::size_t left = s.samples->size() - s.position;
        if (nearest_end < 0 || left < least_left) nearest_end = i, least_left = left;
    }
    return nearest_end;
}

AudioMixer::Voice AudioMixer::start(SoundKind kind, float left, float right, bool loop) {
    const int i = free_slot();
    if (i < 0) return no_voice;
    Slot& s = slots_[static_cast<std::size_t>(i)];
    // Read before the slot is overwritten; the new number makes handles to the replaced voice
    // stale.
    const std::uint32_t generation = s.generation + 1;
    s = Slot{&sounds_[static_cast<std::size_t>(kind)], 0, left, right, left, right, loop, generation};
    return {i, generation};
}

void AudioMixer::set_gain(Voice voice, float left, float right) {
    if (Slot* s = find(voice)) {
        s->target_left = left;
        s->target_right = right;
    }
}

void AudioMixer::stop(Voice voice) {
    if (Slot* s = find(voice)) s->samples = nullptr;
}

bool AudioMixer::playing(Voice voice) const { return find(voice) != nullptr; }

int AudioMixer::voices_playing() const {
    return static_cast<int>(std::count_if(slots_.begin(), slots_.end(), [](const Slot& s) { return s.samples; }));
}

void AudioMixer::mix(float* out, int frames) {
    std::fill(out, out + 2 * frames, 0.0f);
    const float ramp = frames > 0 ? 1.0f / static_cast<float>(frames) : 1.0f;
    for (Slot& s : slots_) {
        if (!s.samples) continue;
        const std::vector<float>& samples = *s.samples;
        // From gain 0 to 1 over 512 frames, each frame adds 1/512.
        const float step_left = (s.target_left - s.left) * ramp, step_right = (s.target_right - s.right) * ramp;
        for (int f = 0; f < frames; ++f) {
            if (s.position >= samples.size()) {
                // An empty buffer ends even a looping voice, since rewinding would still leave no
                // sample to read.
                if (!s.loop || samples.empty()) {
                    s.samples = nullptr;
                    break;
                }
                s.position = 0;
            }
            const float x = samples[s.position++];
            s.left += step_left;
            s.right += step_right;
            out[2 * f] += x * s.left;
            out[2 * f + 1] += x * s.right;
        }
        // Lands exactly on the target, dropping the rounding left by the steps.
        s.left = s.target_left;
        s.right = s.target_right;
    }
    for (int i = 0; i < 2 * frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace steppe::window
