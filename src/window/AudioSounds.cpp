#include "window/AudioSounds.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>

namespace steppe::window {

namespace {

constexpr float two_pi = 2.0f * std::numbers::pi_v<float>;

std::size_t samples_of(float seconds) { return static_cast<std::size_t>(seconds * static_cast<float>(sound_rate)); }
float seconds_at(std::size_t i) { return static_cast<float>(i) / static_cast<float>(sound_rate); }

// White noise, -1..1, the same sequence for the same seed.
struct Noise {
    std::uint32_t state;
    float next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state) / 2147483648.0f - 1.0f;
    }
};

// A one-pole low-pass: `k` near 0 keeps only the lowest tones, 1 passes everything.
struct LowPass {
    float last = 0.0f;
    float next(float in, float k) { return last += k * (in - last); }
};

// A tone whose frequency moves from `from` to `to` hertz over the buffer, its phase carried on.
struct Sweep {
    float phase = 0.0f;
    float next(float from, float to, float share) {
        phase += two_pi * (from + (to - from) * share) / static_cast<float>(sound_rate);
        if (phase > two_pi) phase -= two_pi;
        return std::sin(phase);
    }
};

std::vector<float> click() {
    std::vector<float> s(samples_of(0.03f));
    Noise noise{0x1234567u};
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = seconds_at(i);
        s[i] =
            0.6f * std::sin(two_pi * 1800.0f * t) * std::exp(-t / 0.006f) + 0.3f * noise.next() * std::exp(-t / 0.002f);
    }
    return s;
}

// A swing through the air: noise whose brightness rises and falls with its loudness.
std::vector<float> blow() {
    std::vector<float> s(samples_of(0.28f));
    Noise noise{0xBADC0DEu};
    LowPass filter;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float share = static_cast<float>(i) / static_cast<float>(s.size());
        const float swell = std::sin(std::numbers::pi_v<float> * share);
        s[i] = 1.6f * swell * swell * filter.next(noise.next(), 0.03f + 0.25f * swell);
    }
    return s;
}

std::vector<float> hit() {
    std::vector<float> s(samples_of(0.18f));
    Noise noise{0xFEEDu};
    Sweep thump;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = seconds_at(i), share = static_cast<float>(i) / static_cast<float>(s.size());
        s[i] = 0.7f * thump.next(160.0f, 55.0f, share) * std::exp(-t / 0.05f) +
               0.4f * noise.next() * std::exp(-t / 0.015f);
    }
    return s;
}

std::vector<float> arrow() {
    std::vector<float> s(samples_of(0.35f));
    Noise noise{0xA770u};
    Sweep whistle;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = seconds_at(i), share = static_cast<float>(i) / static_cast<float>(s.size());
        const float rise = std::min(1.0f, t / 0.01f);
        s[i] = rise * std::exp(-t / 0.1f) * (0.35f * whistle.next(1500.0f, 500.0f, share) + 0.1f * noise.next());
    }
    return s;
}

// A falling groan: a tone with its first harmonics, sliding down as it fades.
std::vector<float> death() {
    std::vector<float> s(samples_of(0.9f));
    Sweep tone[4];
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = seconds_at(i), share = static_cast<float>(i) / static_cast<float>(s.size());
        float sum = 0.0f;
        for (int h = 0; h < 4; ++h) {
            const float n = static_cast<float>(h + 1);
            sum += tone[h].next(220.0f * n, 70.0f * n, share) / n;
        }
        s[i] = 0.35f * std::min(1.0f, t / 0.02f) * std::exp(-t / 0.35f) * sum;
    }
    return s;
}

// Two bright notes, the second higher.
std::vector<float> coin() {
    std::vector<float> s(samples_of(0.3f));
    const float first_end = 0.08f;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = seconds_at(i);
        const bool first = t < first_end;
        const float f = first ? 987.77f : 1318.51f, since = first ? t : t - first_end;
        const float x = two_pi * f * t;
        s[i] = 0.4f * std::exp(-since / (first ? 0.05f : 0.08f)) * (std::sin(x) + 0.3f * std::sin(3.0f * x));
    }
    return s;
}

// A splash: a dull burst of noise, and bubbles rising after it.
std::vector<float> water() {
    std::vector<float> s(samples_of(0.6f));
    Noise noise{0x5EAu};
    LowPass filter;
    Sweep bubble;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = seconds_at(i), share = static_cast<float>(i) / static_cast<float>(s.size());
        const float wobble = 0.5f + 0.5f * std::sin(two_pi * 11.0f * t);
        s[i] = 2.0f * filter.next(noise.next(), 0.08f) * std::exp(-t / 0.12f) +
               0.2f * wobble * bubble.next(400.0f, 900.0f, share) * std::exp(-t / 0.2f);
    }
    return s;
}

// A plucked string (a delay line of noise, averaged as it goes round) added into the loop from
// `start`, wrapping at its end so the loop has no seam.
void pluck(std::vector<float>& loop, std::size_t start, float frequency, float loudness, std::uint32_t seed) {
    const auto period = static_cast<std::size_t>(static_cast<float>(sound_rate) / frequency);
    std::vector<float> line(period);
    Noise noise{seed};
    for (float& x : line) x = noise.next();
    const std::size_t length = samples_of(1.5f);
    for (std::size_t i = 0; i < length; ++i) {
        const std::size_t at = i % period;
        const float out = line[at];
        line[at] = 0.497f * (out + line[(at + 1) % period]);
        loop[(start + i) % loop.size()] += loudness * out;
    }
}

// Sixteen beats at 100 a minute: a drone on A and E, and a plucked tune over it in A's minor
// pentatonic scale. The drone's tones make whole turns in the loop's length.
std::vector<float> music() {
    constexpr float beat = 0.6f;
    std::vector<float> s(samples_of(16 * beat));
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = seconds_at(i);
        s[i] = 0.12f * std::sin(two_pi * 110.0f * t) + 0.06f * std::sin(two_pi * 165.0f * t);
    }
    const float notes[] = {220.0f, 261.63f, 293.66f, 329.63f, 392.0f, 440.0f, 523.25f};
    const int tune[32] = {0, -1, 2, 3, 4, -1, 3, 2, 3, -1, 1, 0, 1, -1, -1, -1,
                          5, -1, 4, 3, 4, 6,  5, 4, 3, -1, 2, 1, 0, -1, -1, -1};
    for (std::size_t step = 0; step < std::size(tune); ++step)
        if (tune[step] >= 0)
            pluck(s, step * samples_of(beat / 2), notes[tune[step]], 0.3f,
                  0x9E3779B9u + static_cast<std::uint32_t>(step));
    return s;
}

}  // namespace

SoundKind sound_kind(std::string_view clip, bool* matched) {
    for (const ClipWord& w : clip_words)
        if (clip.find(w.word) != std::string_view::npos) {
            if (matched) *matched = true;
            return w.kind;
        }
    if (matched) *matched = false;
    return SoundKind::Click;
}

std::vector<float> make_sound(SoundKind kind) {
    switch (kind) {
        case SoundKind::Click: return click();
        case SoundKind::Blow: return blow();
        case SoundKind::Hit: return hit();
        case SoundKind::Arrow: return arrow();
        case SoundKind::Death: return death();
        case SoundKind::Coin: return coin();
        case SoundKind::Water: return water();
        case SoundKind::Music: return music();
    }
    return {};
}

}  // namespace steppe::window
