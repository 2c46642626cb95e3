/*
 * Gives access to a list of camera states that may belong to this rig or to another. Every read
 * and write goes through used_states(), which picks the list anew on each call, so two rigs
 * sharing a list agree without copying anything. An index is checked against the list in use at
 * that moment, since the shared list may differ in length from this rig's own.
 */
#include "platform/CameraRig.hpp"

#include "engine/Runtime.hpp"

namespace platform {

void CameraState::fields(engine::RecordFields<CameraState>& f) {
    f.field("name", &CameraState::name)
        .field("horizontal", &CameraState::horizontal)
        .field("vertical", &CameraState::vertical);
}

std::vector<float> CameraRig::horizontal_sensitivities() const {
    std::vector<float> out;
    for (const CameraState& state : used_states()) out.push_back(state.horizontal);
    return out;
}

std::vector<float> CameraRig::vertical_sensitivities() const {
    std::vector<float> out;
    for (const CameraState& state : used_states()) out.push_back(state.vertical);
    return out;
}

// The result refers into whichever rig owns the list, so it must not be kept past that rig's life
// or a change of states_from. Reading the other rig's states directly, not its used_states(),
// keeps two rigs that name each other from recursing without end.
std::vector<CameraState>& CameraRig::used_states() {
    CameraRig* other = states_from.get();
    return other && other != this ? other->states : states;
}

const std::vector<CameraState>& CameraRig::used_states() const {
    const CameraRig* other = states_from.get();
    return other && other != this ? other->states : states;
}

bool CameraRig::set_sensitivity(int index, float horizontal, float vertical) {
    std::vector<CameraState>& list = used_states();
    // The sign is tested before the cast in the indexing below, where -1 would become a huge
    // offset.
    if (index < 0 || index >= static_cast<int>(list.size())) return false;
    list[static_cast<std::size_t>(index)].horizontal = horizontal;
    list[static_cast<std::size_t>(index)].vertical = vertical;
    return true;
}

// Points into the list itself, so adding or removing states can leave the pointer dangling; the
// callers here read it at once.
const CameraState* CameraRig::current() const {
    const std::vector<CameraState>& list = used_states();
    if (current_state < 0 || current_state >= static_cast<int>(list.size())) return nullptr;
    return &list[static_cast<std::size_t>(current_state)];
}

float CameraRig::horizontal_sensitivity() const {
    const CameraState* state = current();
    return state ? state->horizontal : 0.0f;
}

float CameraRig::vertical_sensitivity() const {
    const CameraState* state = current();
    return state ? state->vertical : 0.0f;
}

}  // namespace platform

using platform::CameraRig;
static constexpr const char* read_only_hint =
    "shows the camera states' sensitivities and cannot be set; set \"states\" instead";
STEPPE_COMPONENT(CameraRig)
    .field("states", &CameraRig::states)
    .field("statesFrom", &CameraRig::states_from)
    .field("currentState", &CameraRig::current_state)
    .view("horizontalSensitivities", &CameraRig::horizontal_sensitivities, read_only_hint)
    .view("verticalSensitivities", &CameraRig::vertical_sensitivities, read_only_hint);
