// The window's sound: the clip names the content ships sound as the right kinds, and, on SDL's
// disk audio driver (the samples written to a file as a device would play them), the settings'
// volume slider moves the music and a button press clicks; without an audio device the window
// plays on in silence.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/GameObject.hpp"
#include "engine/Runtime.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/RectTransform.hpp"
#include "game/flow/menu/Volume.hpp"
#include "game/flow/pause/ButtonSound.hpp"
#include "platform/AIStateMachine.hpp"
#include "platform/HealthComponent.hpp"
#include "support/TestWorld.hpp"
#include "window/AudioMixer.hpp"
#include "window/AudioPlayer.hpp"
#include "window/AudioSounds.hpp"
#include "window/WindowSession.hpp"

namespace window_sound_test {

using steppe::window::SoundKind;
using window_support::Session;

// The fields of the shipped components that name a sound clip.
struct ClipField {
    const char* type;
    const char* field;
};
constexpr ClipField clip_fields[] = {
    {"AudioSource", "clip"},          {"ButtonSound", "sound"},          {"Bot", "AtakSesi"},
    {"HealthComponent", "hurtSound"}, {"HealthComponent", "deathSound"}, {"MeleeAI", "attackSound"}};

void collect_clips(const nlohmann::json& j, std::set<std::string>& clips) {
    if (j.is_array())
        for (const auto& e : j) collect_clips(e, clips);
    if (!j.is_object()) return;
    if (const auto type = j.find("type"); type != j.end() && type->is_string())
        for (const ClipField& f : clip_fields)
            if (*type == f.type && j.contains(f.field)) {
                const nlohmann::json& clip = j[f.field];
                clips.insert(clip.is_object() ? clip.value("name", "") : clip.get<std::string>());
            }
    for (const auto& [key, value] : j.items()) collect_clips(value, clips);
}

TEST(WindowSound, EveryShippedClipSoundsAsItsKind) {
    std::set<std::string> clips;
    for (const char* folder : {"scenes", "templates"})
        for (const auto& entry : std::filesystem::directory_iterator(steppe_test::repo_content() / folder))
            if (entry.path().extension() == ".json")
                collect_clips(nlohmann::json::parse(std::ifstream(entry.path())), clips);
    ASSERT_FALSE(clips.empty());
    for (const std::string& clip : clips) {
        bool matched = false;
        steppe::window::sound_kind(clip, &matched);
        EXPECT_TRUE(matched) << "the shipped clip '" << clip
                             << "' has no word in clip_words: it would sound as a click";
    }
    const struct {
        const char* clip;
        SoundKind kind;
    } expected[] = {{"ButtonClick", SoundKind::Click}, {"SwordSwing", SoundKind::Blow},
                    {"MenuMusic", SoundKind::Music},   {"ArrowHit", SoundKind::Hit},
                    {"CoinPickup", SoundKind::Coin},   {"WaterSplash", SoundKind::Water}};
    for (const auto& e : expected) EXPECT_EQ(steppe::window::sound_kind(e.clip), e.kind) << e.clip;
}

// A battle's blows fill every voice: the newest take the places of those nearest their end, and
// the music goes on through it, even when it is about to start over.
TEST(WindowSound, TheMusicPlaysOnThroughABattlesBlows) {
    constexpr int voices = steppe::window::AudioMixer::max_voices;
    steppe::window::AudioMixer mixer;
    const auto music = mixer.start(SoundKind::Music, 0.5f, 0.5f, true);
    std::vector<float> out(2 * 256);
    const std::size_t loop_frames = steppe::window::make_sound(SoundKind::Music).size();
    for (std::size_t f = 0; f + 2 * 256 < loop_frames; f += 256) mixer.mix(out.data(), 256);
    std::vector<steppe::window::AudioVoice> blows;
    for (int i = 0; i < voices + 4; ++i) blows.push_back(mixer.start(SoundKind::Blow, 1.0f, 1.0f, false));
    EXPECT_TRUE(mixer.playing(music));
    EXPECT_TRUE(mixer.playing(blows.back()));
    EXPECT_FALSE(mixer.playing(blows.front())) << "the oldest blow kept its voice";
    EXPECT_EQ(mixer.voices_playing(), voices);
    for (int i = 0; i < 100; ++i) mixer.mix(out.data(), 256);  // half a second: every blow is over
    EXPECT_EQ(mixer.voices_playing(), 1);
    EXPECT_TRUE(mixer.playing(music));
}

// A clip whose name says nothing sounds as what plays it; a name that says something wins.
TEST(WindowSound, AClipWithoutAKnownWordSoundsAsWhatPlaysIt) {
    steppe_test::TestWorld world;
    const auto source_on = [&](const std::string& name, const std::string& tag) {
        engine::GameObject* o = world.make(name);
        if (!tag.empty()) o->set_tag(tag);
        return o->add_component<engine::AudioSource>();
    };
    engine::AudioSource* button = source_on("Pause", "");
    button->game_object().add_component<engine::RectTransform>();
    auto* wolf = source_on("Wolf", "")->game_object().add_component<platform::HealthComponent>();
    wolf->max_health = 10;
    auto* bear = source_on("Bear", "")->game_object().add_component<platform::HealthComponent>();
    bear->max_health = 10;
    world.frames(1);
    bear->take_damage(100.0f);
    ASSERT_TRUE(bear->dead());
    const struct {
        const engine::AudioSource* source;
        const char* clip;
        SoundKind kind;
    } cases[] = {
        {button, "Thud", SoundKind::Click},
        {source_on("Shaft", "Arrow"), "Thud", SoundKind::Arrow},
        {source_on("Water", ""), "Thud", SoundKind::Water},
        {source_on("Lake", "Water"), "Thud", SoundKind::Water},
        {wolf->game_object().get_component<engine::AudioSource>(), "Thud", SoundKind::Hit},
        {bear->game_object().get_component<engine::AudioSource>(), "Thud", SoundKind::Death},
        {source_on("Rock", ""), "Thud", SoundKind::Click},
        {button, "SwordSwing", SoundKind::Blow},
        {bear->game_object().get_component<engine::AudioSource>(), "CoinPickup", SoundKind::Coin},
    };
    for (const auto& c : cases)
        EXPECT_EQ(steppe::window::sound_kind_for(*c.source, c.clip), c.kind)
            << c.clip << " from " << c.source->game_object().name();
}

// The sound device of one test: SDL's disk driver writing float stereo frames at 48 kHz to a
// file of the test's output folder, in real time; the environment is restored afterwards.
class DiskAudio {
public:
    explicit DiskAudio(const std::string& name)
        : file_(std::filesystem::path(STEPPE_TEST_BINARY_DIR) / "window" / (name + ".f32")) {
        std::filesystem::create_directories(file_.parent_path());
        std::filesystem::remove(file_);
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", file_.c_str(), 1);
    }
    ~DiskAudio() {
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");
    }
    static constexpr std::size_t frame_bytes = 2 * sizeof(float);
    static constexpr std::size_t frames_per_second = 48000;
    std::size_t frames_written() const {
        std::error_code e;
        const auto size = std::filesystem::file_size(file_, e);
        return e ? 0 : static_cast<std::size_t>(size) / frame_bytes;
    }
    // Waits (10 s at most) until `frames` more frames than now are written; the count then.
    std::size_t wait_for(std::size_t frames) const {
        const std::size_t goal = frames_written() + frames;
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (frames_written() < goal && std::chrono::steady_clock::now() < give_up)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return frames_written();
    }
    // Every sample written (left, right, ...), once the device is closed.
    std::vector<float> samples() const {
        std::ifstream in(file_, std::ios::binary);
        std::vector<float> out(frames_written() * 2);
        in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(out.size() * sizeof(float)));
        return out;
    }

private:
    std::filesystem::path file_;
};

// What the device may hold back at a boundary: its buffers in flight and the file's own buffer.
constexpr std::size_t sound_margin = DiskAudio::frames_per_second / 10;

double rms(const std::vector<float>& s, std::size_t from_frame, std::size_t to_frame) {
    double sum = 0;
    for (std::size_t i = 2 * from_frame; i < 2 * to_frame && i < s.size(); ++i) sum += double(s[i]) * s[i];
    return std::sqrt(sum / double(std::max<std::size_t>(1, 2 * (to_frame - from_frame))));
}

// Presses the slider at `share` of its width, as laid out now (the window sends its SetValue line).
void set_slider(Session& s, const std::string& path, float share) {
    const steppe::window::UiItem* slider = s.item(path);
    ASSERT_NE(slider, nullptr) << "the slider " << path << " is not on the screen";
    s.click({slider->rect.min.x + share * slider->rect.size.x, slider->rect.min.y + slider->rect.size.y * 0.5f});
}

TEST(WindowSound, TheVolumeSliderMovesTheMusic) {
    DiskAudio device("sound-volume");
    std::optional<Session> s;
    s.emplace("Menu");
    s->window.frame({});  // the settings start (and apply the stored volume) in the first frame
    const auto* setting = s->rt().find_object_of_type<Volume>();
    ASSERT_TRUE(setting && setting->sd && setting->As) << "the menu has no volume setting with its slider and music";
    const std::string slider = setting->sd->game_object().path();
    engine::AudioSource* music = setting->As.get();
    ASSERT_TRUE(music->is_playing());
    const std::size_t stored_to = device.wait_for(DiskAudio::frames_per_second / 10);  // at the stored volume
    set_slider(*s, slider, 0.9f);
    EXPECT_NEAR(music->volume, 0.9f, 0.02f);
    const std::size_t loud_from = device.wait_for(sound_margin);
    const std::size_t loud_to = device.wait_for(DiskAudio::frames_per_second / 4);
    set_slider(*s, slider, 0.1f);
    EXPECT_NEAR(music->volume, 0.1f, 0.02f);
    const std::size_t quiet_from = device.wait_for(sound_margin);
    const std::size_t quiet_to = device.wait_for(DiskAudio::frames_per_second / 4);
    ASSERT_GT(quiet_to, quiet_from) << "the disk driver wrote nothing";
    s.reset();  // closes the device: the file is complete
    const std::vector<float> written = device.samples();
    const double loud = rms(written, loud_from, loud_to), quiet = rms(written, quiet_from, quiet_to);
    EXPECT_GT(loud, 0.03) << "the music is not heard at full volume";
    // The tune's loudness varies along the loop, so the ratio follows the volumes only roughly.
    EXPECT_LT(quiet, loud * 0.3) << "the slider did not turn the music down";
    EXPECT_GT(quiet, loud * 0.03) << "the music stopped instead of playing quietly";
    // Before the slider moved, nothing louder than the stored volume (a quarter): not even the
    // music's first moments, before the setting applied it.
    double loudest_start = 0;
    for (std::size_t f = 0; f + 480 <= stored_to; f += 480)
        loudest_start = std::max(loudest_start, rms(written, f, f + 480));
    EXPECT_LT(loudest_start, loud * 0.5) << "the music started louder than its stored volume";
}

// The first pressable button of the layout that carries a click sound.
const steppe::window::UiItem* sounding_button(const Session& s) {
    for (const steppe::window::UiItem& item : s.window.layout().items) {
        const auto* button = item.object->get_component<engine::Button>();
        if (button && button->accepts_input() && item.object->get_component<ButtonSound>()) return &item;
    }
    return nullptr;
}

TEST(WindowSound, AButtonPressClicks) {
    DiskAudio device("sound-click");
    std::optional<Session> s;
    s.emplace("Level1", steppe::window::WindowOptions{.designer = false});
    s->window.frame({});  // the buttons take their sounds when they start
    const steppe::window::UiItem* button = sounding_button(*s);
    ASSERT_NE(button, nullptr) << "Level1 shows no button with a click sound";
    const std::size_t pressed_at = device.wait_for(DiskAudio::frames_per_second / 10);
    s->click(window_support::centre(*button));
    const std::size_t done = device.wait_for(DiskAudio::frames_per_second / 4);
    s.reset();
    const std::vector<float> written = device.samples();
    ASSERT_GT(written.size(), 2 * done - 2);
    // Silence until the press; then one short burst: a click, not a longer sound.
    std::size_t first_loud = 0, last_loud = 0;
    float before = 0, peak = 0;
    for (std::size_t f = 0; f < done; ++f)
        for (int side = 0; side < 2; ++side) {
            const float x = std::abs(written[2 * f + static_cast<std::size_t>(side)]);
            if (f + sound_margin < pressed_at) before = std::max(before, x);
            if (f < pressed_at || x < 0.02f) continue;
            if (first_loud == 0) first_loud = f;
            last_loud = f;
            peak = std::max(peak, x);
        }
    EXPECT_EQ(before, 0.0f) << "sound before the press";
    EXPECT_GT(peak, 0.2f) << "the press made no click";
    EXPECT_LT(last_loud - first_loud, DiskAudio::frames_per_second / 25) << "the press sounded longer than a click";
}

// Where in `mix` (stereo frames) the samples of `kind` sound best, searched from frame `from` to
// `to`: the start frame, how closely the written sound follows them there (1 = exactly, any loudness),
// and at what gain. Only the part of the kind's samples from `skip` seconds on is compared.
struct Found {
    std::size_t at = 0;
    double likeness = 0, gain = 0;
};
Found find_sound(const std::vector<float>& mix, SoundKind kind, std::size_t from, std::size_t to, float skip = 0) {
    const std::vector<float> all = steppe::window::make_sound(kind);
    const auto offset = static_cast<std::size_t>(skip * DiskAudio::frames_per_second);
    const std::vector<float> part(all.begin() + static_cast<std::ptrdiff_t>(offset), all.end());
    double energy = 0;
    for (const float x : part) energy += double(x) * x;
    Found best;
    for (std::size_t start = from; start < to && 2 * (start + offset + part.size()) <= mix.size(); ++start) {
        double dot = 0, heard = 0;
        for (std::size_t i = 0; i < part.size(); ++i) {
            const std::size_t f = start + offset + i;
            const double m = 0.5 * (double(mix[2 * f]) + mix[2 * f + 1]);
            dot += m * part[i];
            heard += m * m;
        }
        const double likeness = heard > 0 ? dot / std::sqrt(heard * energy) : 0;
        if (likeness > best.likeness) best = {start, likeness, dot / energy};
    }
    return best;
}

// Level1 with the disk device, its soldiers asleep (only the hero's doings sound), the hero in
// reach of Soldier1 and facing it; frames are stepped at their real pace, so that sounds a few
// frames apart are apart in the file as well.
struct Fight {
    DiskAudio device;
    std::optional<Session> s;
    platform::HealthComponent* soldier = nullptr;
    std::chrono::steady_clock::time_point next = std::chrono::steady_clock::now();

    explicit Fight(const std::string& name) : device(name) {
        s.emplace("Level1", steppe::window::WindowOptions{.designer = false});
        s->window.frame({});
        for (auto* brain : s->rt().find_objects_of_type<platform::AIStateMachine>()) brain->set_enabled(false);
        engine::GameObject* hero = s->rt().find_with_tag("Player");
        engine::GameObject* target = s->rt().find_path("Soldier1");
        if (!hero || !target) return;
        soldier = target->get_component<platform::HealthComponent>();
        hero->transform().set_position(target->transform().position() + glm::vec3(0.0f, 0.0f, -1.3f));
        frame({});
    }
    void frame(const steppe::window::FrameInput& in) {
        next += std::chrono::microseconds(1000000 / 60);
        std::this_thread::sleep_until(next);
        s->window.frame(in);
    }
    // The weak attack (E) until the soldier's health changes; the file's length at that frame.
    std::size_t blow() {
        const float before = soldier->current_health();
        for (int frames = 0; frames < 300 && soldier->current_health() == before; ++frames) {
            steppe::window::FrameInput in;
            if (frames % 40 < 3) in.keys_held = {"e"};
            frame(in);
        }
        EXPECT_LT(soldier->current_health(), before) << "no blow landed";
        return device.frames_written();
    }
    std::vector<float> written_after(std::size_t frames) {
        device.wait_for(frames);
        s.reset();
        return device.samples();
    }
};

// A blow that lands sounds the soldier's hit then, at its source's volume: a second blow with the
// source turned down is as much quieter.
TEST(WindowSound, ABlowOnASoldierSoundsItsHitAtItsSourcesVolume) {
    Fight fight("sound-hit");
    ASSERT_NE(fight.soldier, nullptr);
    const std::size_t first = fight.blow();
    auto* source = fight.soldier->game_object().get_component<engine::AudioSource>();
    ASSERT_NE(source, nullptr) << "the soldier has no audio source";
    source->volume = 0.3f;
    const std::size_t second = fight.blow();
    const std::vector<float> written = fight.written_after(DiskAudio::frames_per_second / 4);
    for (const auto& [at, volume] : {std::pair{first, 1.0}, std::pair{second, 0.3}}) {
        SCOPED_TRACE("the blow of frame " + std::to_string(at) + " at volume " + std::to_string(volume));
        const Found hit = find_sound(written, SoundKind::Hit, at - std::min(at, sound_margin), at + sound_margin);
        EXPECT_GT(hit.likeness, 0.9) << "no hit sound where the blow landed";
        EXPECT_NEAR(hit.gain, volume, 0.15 * volume) << "the hit is not at its source's volume";
    }
}

TEST(WindowSound, ASoldiersDeathSounds) {
    Fight fight("sound-death");
    ASSERT_NE(fight.soldier, nullptr);
    fight.soldier->set_health(1.0f);
    const std::size_t died = fight.blow();
    ASSERT_TRUE(fight.soldier->dead());
    const std::vector<float> written = fight.written_after(DiskAudio::frames_per_second);
    // Past the first fifth of a second, where the killing blow's hit sounds with it.
    const Found death =
        find_sound(written, SoundKind::Death, died - std::min(died, sound_margin), died + sound_margin, 0.2f);
    EXPECT_GT(death.likeness, 0.9) << "no death sound where the soldier died";
    EXPECT_NEAR(death.gain, 1.0, 0.15);
}

TEST(WindowSound, WithoutAnAudioDeviceTheWindowPlaysOnInSilence) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    Session s("Level1", {.designer = false});
    unsetenv("SDL_AUDIODRIVER");
    s.window.frame({});
    const auto& log = s.rt().log().entries();
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const engine::LogEntry& e) {
        return e.text.starts_with("the window plays no sound: ");
    }));
    const steppe::window::UiItem* button = sounding_button(s);
    ASSERT_NE(button, nullptr);
    const auto* source = button->object->get_component<engine::AudioSource>();  // the layout is redone by the click
    ASSERT_NE(source, nullptr);
    s.take_lines();
    s.click(window_support::centre(*button));
    EXPECT_EQ(s.take_lines().size(), 1u) << "the press did not reach the game";
    EXPECT_GT(source->play_count(), 0);
}

}  // namespace window_sound_test
