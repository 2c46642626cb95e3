/*
 * Keeps a clock and a blend weight for each named clip. play(), cross_fade() and stop() change the
 * states, advance() moves them on, and the queries read them. The state at an index belongs to the
 * clip at that index, so the two lists are brought to the same size before a name's index is used
 * on the states. A clip fading out is still `playing` with a `fade_to` of 0, which is why the
 * queries for the playing clip test both.
 */
#include "engine/anim/ClipPlayer.hpp"

#include <algorithm>

#include "engine/Printable.hpp"
#include "engine/Runtime.hpp"
#include "engine/anim/Animation.hpp"

namespace engine {

void ClipPlayer::Clip::fields(RecordFields<Clip>& f) {
    f.field("name", &Clip::name).field("length", &Clip::length).field("loop", &Clip::loop);
}

void ClipPlayer::on_enable() {
    runtime().system<Animation>().add(*this);
    // The flag is set only when a clip is really played, so a player first enabled with an empty
    // `clip` can still start one at a later enable.
    if (auto_played_ || !play_automatically || clip.empty()) return;
    auto_played_ = true;
    play(clip);
}

void ClipPlayer::on_disable() { runtime().system<Animation>().remove(*this); }

// Const because queries call it too; `states_` is mutable for this. Added clips get a stopped
// state. A list replaced by one of equal size keeps the old times and weights by position.
void ClipPlayer::sync_states() const {
    // Scene data or the host may replace `clips`; states follow by position.
    if (states_.size() != clips.size()) states_.resize(clips.size());
}

int ClipPlayer::index_of(std::string_view name) const {
    for (std::size_t i = 0; i < clips.size(); ++i)
        if (clips[i].name == name) return static_cast<int>(i);
    return -1;
}

int ClipPlayer::checked_index(const std::string& name) {
    if (name.empty()) return -1;  // a clip field left unset
    sync_states();
    const int i = index_of(name);
    if (i < 0) runtime().log_error(describe() + ": no clip '" + printable(name) + "'");
    return i;
}

void ClipPlayer::halt(State& s) const { s = State{}; }

void ClipPlayer::start_clip(std::size_t i) {
    State& s = states_[i];
    // Also true for a clip that is fading out, which so keeps its time when called back.
    if (s.playing) return;  // goes on from where it is
    s = State{};
    s.playing = true;
    s.started_frame = runtime().frame_count();
}

void ClipPlayer::play(const std::string& name) {
    const int target = checked_index(name);
    if (target < 0) return;
    for (std::size_t i = 0; i < states_.size(); ++i)
        if (static_cast<int>(i) != target) halt(states_[i]);
    start_clip(static_cast<std::size_t>(target));
    State& s = states_[static_cast<std::size_t>(target)];
    // Ends a fade under way: a fade_length of 0 means no fade, and the weight jumps to 1.
    s.weight = s.fade_from = s.fade_to = 1.0f;
    s.fade_length = s.fade_elapsed = 0.0f;
}

void ClipPlayer::cross_fade(const std::string& name, float fade) {
    if (fade <= 0.0f) return play(name);
    const int target = checked_index(name);
    if (target < 0) return;
    for (std::size_t i = 0; i < states_.size(); ++i) {
        State& s = states_[i];
        const bool is_target = static_cast<int>(i) == target;
        // Must come before the test below, which would skip a stopped target.
        if (is_target) start_clip(i);
        const float to = is_target ? 1.0f : 0.0f;
        // Keeps a repeated call from restarting the fade. The exact comparison works because
        // fade_to is only ever 0 or 1.
        if (!s.playing || s.fade_to == to) continue;  // stopped, or already heading there
        s.fade_from = s.weight;
        s.fade_to = to;
        s.fade_length = fade;
        s.fade_elapsed = 0.0f;
    }
}

void ClipPlayer::stop(const std::string& name) {
    sync_states();
    const int i = index_of(name);
    if (i >= 0) halt(states_[static_cast<std::size_t>(i)]);
}

void ClipPlayer::stop() {
    for (State& s : states_) halt(s);
}

bool ClipPlayer::is_playing(std::string_view name) const {
    sync_states();
    const int i = index_of(name);
    return i >= 0 && states_[static_cast<std::size_t>(i)].playing &&
           states_[static_cast<std::size_t>(i)].fade_to > 0.0f;
}

bool ClipPlayer::is_playing() const {
    sync_states();
    return std::any_of(states_.begin(), states_.end(), [](const State& s) { return s.playing && s.fade_to > 0.0f; });
}

bool ClipPlayer::finished(std::string_view name) const {
    sync_states();
    const int i = index_of(name);
    if (i < 0) return false;
    const Clip& c = clips[static_cast<std::size_t>(i)];
    const State& s = states_[static_cast<std::size_t>(i)];
    // advance() clamps the time to the length itself, so >= is met exactly at the end. With a
    // length of 0 it holds from the start.
    return s.playing && !c.loop && s.time >= c.length;
}

float ClipPlayer::time(std::string_view name) const {
    sync_states();
    const int i = index_of(name);
    return i < 0 ? 0.0f : static_cast<float>(states_[static_cast<std::size_t>(i)].time);
}

float ClipPlayer::length(std::string_view name) const {
    const int i = index_of(name);
    return i < 0 ? 0.0f : clips[static_cast<std::size_t>(i)].length;
}

float ClipPlayer::weight(std::string_view name) const {
    sync_states();
    const int i = index_of(name);
    return i < 0 ? 0.0f : states_[static_cast<std::size_t>(i)].weight;
}

std::string ClipPlayer::current() const {
    sync_states();
    for (std::size_t i = 0; i < states_.size(); ++i)
        if (states_[i].playing && states_[i].fade_to > 0.0f) return clips[i].name;
    return {};
}

void ClipPlayer::advance(double dt) {
    sync_states();
    const std::uint64_t frame = runtime().frame_count();
    for (std::size_t i = 0; i < states_.size(); ++i) {
        State& s = states_[i];
        if (!s.playing || s.started_frame == frame) continue;
        const Clip& c = clips[i];
        s.time += dt;
        // At length 1, a time of 0.95 and a dt of 0.1 give 1, not 1.05. A negative length counts
        // as 0.
        if (!c.loop) s.time = std::min(s.time, static_cast<double>(std::max(c.length, 0.0f)));
        if (s.fade_length <= 0.0f) continue;
        s.fade_elapsed += static_cast<float>(dt);
        const float share = std::min(s.fade_elapsed / s.fade_length, 1.0f);
        // Linear from the weight the fade began at: from 0.4 to 1, half the fade gives 0.7.
        s.weight = s.fade_from + (s.fade_to - s.fade_from) * share;
        if (share < 1.0f) continue;
        s.fade_length = 0.0f;
        if (s.fade_to <= 0.0f) halt(s);
    }
}

// CrossFade and Stop are overloaded, so casts choose the form: a name faded over `fade_length`,
// and the stop of every clip.
STEPPE_COMPONENT(ClipPlayer)
    .field("clips", &ClipPlayer::clips)
    .field("clip", &ClipPlayer::clip)
    .field("playAutomatically", &ClipPlayer::play_automatically)
    .field("fadeLength", &ClipPlayer::fade_length)
    .view("current", &ClipPlayer::current)
    .op("Play", &ClipPlayer::play)
    .op("CrossFade", static_cast<void (ClipPlayer::*)(const std::string&)>(&ClipPlayer::cross_fade))
    .op("Stop", static_cast<void (ClipPlayer::*)()>(&ClipPlayer::stop));

}  // namespace engine
