#include "platform/CameraRig.hpp"

#include "engine/Runtime.hpp"

namespace platform {

void CameraState::fields(engine::RecordFields<CameraState>& f) {
    f.field("name", &CameraState::name).field("horizontal", &CameraState::horizontal).field("vertical", &CameraState::vertical);
}

std::vector<float> SensitivityView::values() const {
    std::vector<float> out;
    for (const CameraState& state : rig_.used_states()) out.push_back(horizontal_ ? state.horizontal : state.vertical);
    return out;
}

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
    if (index < 0 || index >= static_cast<int>(list.size())) return false;
    list[static_cast<std::size_t>(index)].horizontal = horizontal;
    list[static_cast<std::size_t>(index)].vertical = vertical;
    return true;
}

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
STEPPE_COMPONENT(CameraRig)
    .field("states", &CameraRig::states)
    .field("statesFrom", &CameraRig::states_from)
    .field("currentState", &CameraRig::current_state)
    .field("horizontalSensitivities", &CameraRig::horizontal_sensitivities)
    .field("verticalSensitivities", &CameraRig::vertical_sensitivities);
