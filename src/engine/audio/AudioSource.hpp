// AudioSource: plays sound clips. Headless: no samples are mixed; each source counts its plays and
// keeps the latest one (clip, volume, kind, time), so tests and the host can see how often and
// what the player last heard. The record takes the same room however long a session runs.
// Each play is also told to the runtime's AudioPlays listener (AudioPlays.hpp), where a front end
// that mixes samples hears it.
//
// Rules:
// - Audio runs in real time: a clip's playback ignores the time scale and goes on while the game
//   is paused at time scale 0. A non-looping clip plays for its length divided by the pitch; a
//   looping one until stopped.
// - play() (re)starts the main clip from its beginning; play_one_shot() sounds a clip over
//   whatever plays, without touching the main clip (overlapping one-shots are allowed).
//   Both do nothing for an empty clip, and nothing but a log message while the source is
//   disabled or its object inactive.
// - Disabling the source or deactivating its object stops everything it plays.
// - play_on_awake plays `clip` when the source is first enabled and active, once only: a later
//   enable does not play again. A source added by code is enabled at once, before the caller can
//   set the clip, so it plays on awake only with a clip given beforehand (e.g. from scene data).
// - mute silences without stopping: muted plays are still recorded, with volume 0.
// - pitch is taken when playback starts or resumes; a pitch of 0 or less holds the clip where it is.
#pragma once

#include <limits>
#include <string>

#include "engine/Assets.hpp"
#include "engine/Component.hpp"

namespace engine {

class AudioSource : public Component {
public:
    struct Play {
        std::string clip;     // the clip's name
        float volume = 1.0f;  // the volume it was heard at: volume × scale, 0 when muted
        bool one_shot = false;
        double real_time = 0;  // real seconds since the run began
    };

    AudioClip clip;             // the main clip; none by default
    float volume = 1.0f;        // 0 (silent) to 1 (full)
    float pitch = 1.0f;         // playback speed; 1 = as recorded
    bool loop = false;          // the main clip starts over at its end until stopped
    bool play_on_awake = true;  // play `clip` the first time the source is enabled and active
    bool mute = false;          // silent, though still playing and recorded

    void play();     // the main clip from its start
    void stop();     // ends the main clip and every one-shot; position back to 0
    void pause();    // holds the main clip where it is (one-shots play out)
    void unpause();  // resumes a paused main clip
    void play_one_shot(const AudioClip& one_shot, float volume_scale = 1.0f);
    bool is_playing() const;  // the main clip (not paused) or a one-shot is still sounding
    bool is_paused() const { return paused_; }
    double time() const;  // position in the main clip, seconds (0 when stopped or ended)

    int play_count() const { return play_count_; }  // every play so far, one-shots included
    const Play* last_play() const { return play_count_ > 0 ? &last_play_ : nullptr; }  // null before the first

protected:
    void on_enable() override;
    void on_disable() override;

private:
    bool can_play(const char* what) const;  // logs why not
    void record(const std::string& name, float scale, bool one_shot);
    double elapsed() const;          // position in the main clip, unwrapped
    bool main_clip_running() const;  // started, not stopped, not past its end (paused counts)

    AudioClip current_;     // the clip play() started
    bool playing_ = false;  // play() ran and stop() has not
    bool paused_ = false;
    double resumed_real_ = 0.0;        // real time when playback last (re)started
    double position_at_resume_ = 0.0;  // clip seconds already played then
    float rate_ = 1.0f;                // pitch taken at the last (re)start
    // The real time at which the last of the one-shots falls silent (-inf: none played): a source
    // sounds while any one-shot does, which is while the one ending last does, so one number
    // holds what any number of overlapping one-shots would.
    double one_shots_end_ = -std::numeric_limits<double>::infinity();
    int play_count_ = 0;
    Play last_play_;
    bool enabled_before_ = false;  // play_on_awake has had its chance
};

}  // namespace engine
