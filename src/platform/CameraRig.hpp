// CameraRig: the third-person camera's ordered list of camera states, each with its own turning
// sensitivity about the vertical axis (horizontal) and the horizontal axis (vertical).
//
// Rules:
// - The game addresses states by their index in `states`; which state means what is scene data.
// - A rig may use the states of another rig (`states_from`): rigs that are alternatives of one
//   another (a high- and a low-quality camera) then share one list, and a change made through
//   either is seen by both. Only one step is followed: the other rig's own list is used even when
//   it names a third rig. A rig that names itself, or whose other rig is gone, uses its own list.
// - current_state selects the state the camera turns with; an index outside the list reads
//   sensitivity 0.
// - The fields "horizontalSensitivities" and "verticalSensitivities" show one sensitivity of every
//   used state, as a list, for the host and for readers of scene data. They are read from the
//   states whenever asked (also while the rig's object is inactive) and cannot be set: scene data
//   that gives them is refused.
#pragma once

#include <string>
#include <vector>

#include "engine/Component.hpp"
#include "engine/Registry.hpp"

namespace platform {

class CameraRig;

struct CameraState {
    std::string name;         // what the state is for ("Free", "Aim", ...), for people reading data
    float horizontal = 1.0f;  // turning sensitivity about the vertical axis
    float vertical = 1.0f;    // turning sensitivity about the horizontal axis

    static void fields(engine::RecordFields<CameraState>& f);
};

class CameraRig : public engine::Component {
public:
    std::vector<CameraState> states;     // ordered; empty by default
    engine::Ref<CameraRig> states_from;  // set: use that rig's states instead of these
    int current_state = 0;               // index into the used states

    // One sensitivity of every used state, in order (read-only fields "horizontalSensitivities",
    // "verticalSensitivities").
    std::vector<float> horizontal_sensitivities() const;
    std::vector<float> vertical_sensitivities() const;

    // The list this rig uses: its own, or that of `states_from`.
    std::vector<CameraState>& used_states();
    const std::vector<CameraState>& used_states() const;
    int state_count() const { return static_cast<int>(used_states().size()); }
    // Sets both sensitivities of one state; false (nothing changed) for an index outside the list.
    bool set_sensitivity(int index, float horizontal, float vertical);
    // The sensitivities of the current state; 0 when current_state is outside the list.
    float horizontal_sensitivity() const;
    float vertical_sensitivity() const;

private:
    const CameraState* current() const;
};

}  // namespace platform
