// AnimatorController: the state machine an Animator runs, read once from
// CONTENT/animators/NAME.json (docs/animation.md has the format and examples).
//
// A controller is data only: triggers by name, and layers, each with its states, its default
// state and its transitions. Every Animator that names the controller shares one read copy
// (Animation::controller caches it per runtime). Names are kept as written; indices below refer
// to the controller's own lists.
//
// Rules the reader enforces (each broken rule is a SceneDataError naming file, JSON pointer and
// what was expected; unknown keys and keys written twice are errors too):
//   - "format" 1 (a newer one is refused), "animator" repeats the file's name;
//   - at least one layer, each with at least one state; state names unique in their layer, never
//     "*" (which means "any state" in a transition);
//   - a state's length is > 0 seconds, its speed >= 0 (0 holds it), its events' times in 0..1;
//   - a transition names a state of its layer (or "*" as its source), and has a trigger that the
//     controller declares, an exit time, or both; an any-state transition has a trigger and no
//     exit time; from a state that does not loop, the exit time is at most 1 (it ends there).
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

struct AnimatorController {
    static constexpr int format_version = 1;
    static constexpr int any_state = -1;  // Transition::from for "*"
    static constexpr int no_trigger = -1;

    struct Event {
        float time = 0.0f;  // normalized time within one pass of the state, 0..1
        std::string name;   // bound by the Animator's `events` in scene data
    };
    struct State {
        std::string name;
        float length = 1.0f;  // seconds of one pass at speed 1
        bool loop = false;    // a looping state goes on past its end; one that does not holds there
        float speed = 1.0f;   // passes run `speed` times as fast
        std::vector<Event> events;
    };
    struct Transition {
        int from = any_state;      // a state index, or any_state
        int to = 0;                // a state index
        int trigger = no_trigger;  // a trigger index; consumed when the transition is taken
        float exit_time = -1.0f;   // normalized time since the state was entered; < 0: none
        bool has_exit_time() const { return exit_time >= 0.0f; }
    };
    struct Layer {
        std::string name;
        int default_state = 0;
        std::vector<State> states;
        // Any-state transitions first, then those of each state in state order; each group in
        // file order (the order they are checked in).
        std::vector<Transition> transitions;
        std::size_t any_count = 0;                      // transitions[0, any_count) are any-state
        std::vector<std::size_t> first_of, end_of;      // per state: its range in `transitions`
        int state_index(std::string_view state) const;  // -1 when missing
    };

    std::string name;
    std::vector<std::string> triggers;
    std::vector<Layer> layers;

    int trigger_index(std::string_view trigger) const;  // no_trigger when missing

    // Reads a parsed controller document; `file` names it in messages ("Wolf.json"), `name` is the
    // name it must declare. Throws SceneDataError.
    static AnimatorController read(const nlohmann::json& root, std::string_view file, std::string_view name);
    // Reads CONTENT/animators/NAME.json. A name that is not a plain file name (a path separator,
    // a leading dot) names no controller. Throws SceneDataError.
    static AnimatorController load(const std::filesystem::path& content_dir, std::string_view name);
};

}  // namespace engine
