// ClipPlayer: plays named animation clips on its object (a headless stand-in: no poses, only each
// clip's time and weight, which is what the game reads).
//
// Rules:
// - `clips` come from scene data: a name, a length in seconds and whether the clip loops.
// - play(name) makes that clip the one playing at full weight and stops every other at once.
//   A clip that is already playing goes on from where it is (it does not start over); one that
//   is not playing starts from time 0.
// - cross_fade(name[, fade]) does the same over `fade` seconds (default `fade_length`): the clip's
//   weight rises to 1 while every other playing clip's weight falls to 0; a clip whose weight
//   reaches 0 stops. A clip fading out no longer counts as playing, though its time still runs.
//   A fade of 0 or less is play(name).
// - A clip's time grows while it plays: a looping clip's time passes its length (time / length
//   counts its passes, as an animator's normalized time does). A clip that does not loop holds its end:
//   once its time reaches its length it stays there, still the clip playing (is_playing() true,
//   finished() true), and play(name) of it goes on holding. So a check of "time past 90 % of its
//   length" made on a 0.1 s tick is always seen. To play it again, stop it (or play another clip)
//   first.
// - stop(name) / stop() end a clip / every clip: not playing, time back to 0, weight 0.
// - Times advance in the Animation system's frame (after update()), by the scaled frame time, in
//   every frame after the one a clip was started in; a disabled player, or one on an inactive
//   object, holds.
// - `clip` is played when the player is first enabled, if `play_automatically` is set.
// - An unknown clip name logs an error naming the player and does nothing; an empty name does
//   nothing (a clip field left unset). Queries of an unknown clip read 0 / false.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.hpp"
#include "engine/MemberList.hpp"
#include "engine/Registry.hpp"

namespace engine {

class ClipPlayer : public Component {
public:
    struct Clip {
        std::string name;
        float length = 1.0f;  // seconds; 0 or less reads as already at its end
        bool loop = false;
        static void fields(RecordFields<Clip>& f);
    };

    std::vector<Clip> clips;         // none by default
    std::string clip;                // played when first enabled; empty: none
    bool play_automatically = true;  // play `clip` when first enabled
    float fade_length = 0.3f;        // seconds of cross_fade(name) without a fade length

    void play(const std::string& name);
    void cross_fade(const std::string& name) { cross_fade(name, fade_length); }
    void cross_fade(const std::string& name, float fade);
    void stop(const std::string& name);
    void stop();

    bool is_playing(std::string_view name) const;  // playing and not fading out
    bool is_playing() const;                       // any clip is
    bool finished(std::string_view name) const;    // a clip that does not loop, held at its end
    float time(std::string_view name) const;       // seconds since the clip started (past its length
                                                   // when it loops); 0 when stopped
    float length(std::string_view name) const;     // 0 for an unknown clip
    float weight(std::string_view name) const;     // 0 to 1
    std::string current() const;                   // the playing clip's name; "" when none

    // Advances every playing clip and fade by dt seconds (the Animation system calls it).
    void advance(double dt);
    ListPlace animation_place;  // in the Animation system's list while enabled and active

protected:
    void on_enable() override;
    void on_disable() override;

private:
    struct State {
        double time = 0.0;
        float weight = 0.0f;
        float fade_from = 0.0f;
        float fade_to = 0.0f;
        float fade_length = 0.0f;
        float fade_elapsed = 0.0f;
        std::uint64_t started_frame = 0;
        bool playing = false;  // counted in; a clip fading out is still `playing` here
    };
    int index_of(std::string_view name) const;
    int checked_index(const std::string& name);  // logs an unknown name; -1 for none
    void sync_states() const;
    void start_clip(std::size_t i);
    void halt(State& s) const;

    mutable std::vector<State> states_;  // parallel to `clips` (kept in step with it lazily)
    bool auto_played_ = false;
};

}  // namespace engine
