/*
 * Keeps a slider, its label, the camera rig and the stored setting in step. Starting seeds the
 * store once, loads the slider from it and then calls the slider's own change handler, so the rig
 * is written in one place only. Once loaded, the slider is the source that the handler reads.
 */
#include "game/flow/menu/CameraSensivity.hpp"

#include <array>
#include <charconv>
#include <string>

#include "engine/Registry.hpp"
#include "game/base/Keys.hpp"
#include "game/base/Prefs.hpp"

namespace {

// These two lists hold indices of camera states; the highest is 6, which is why a rig needs seven.
constexpr std::array<int, 2> full_states = {0, 4};
constexpr std::array<int, 3> sixth_states = {2, 5, 6};
constexpr float sixth = 6.0f;

// The shortest text that reads back as the same float: "4", "2.5", "0.6666667".
std::string short_text(float value) {
    // to_chars writes no terminating zero, so the string is built from the range it reports. The
    // shortest form of a float fits well within 32 characters, so the result needs no error check.
    std::array<char, 32> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}

}  // namespace

void CameraSensivity::start() {
    // A flag of its own marks the first run, so later starts keep whatever value the player
    // stored, whatever that value is.
    if (Prefs::get_int(keys::SensitivityOpened) != 1) {
        Prefs::set_int(keys::SensitivityOpened, 1);
        Prefs::set_float(keys::CameraSensitivity, first_sensitivity);
        Prefs::save();
    }
    // This only reports a short rig; the setting is still loaded and applied below.
    if (cameraState && cameraState->state_count() < needed_states)
        log_error(cameraState->describe() + " has " + std::to_string(cameraState->state_count()) +
                  " camera states; the sensitivity setting expects at least " + std::to_string(needed_states));
    if (!sensivitySlider) return;
    // Set without notification so that loading raises no change event; the direct call below
    // applies the value instead.
    sensivitySlider->set_value_without_notify(Prefs::get_float(keys::CameraSensitivity));
    show(sensivitySlider->value());
    CameraSensivityControl(sensivitySlider->value());
}

void CameraSensivity::CameraSensivityControl(float) {
    if (!sensivitySlider) return;
    const float v = sensivitySlider->value();
    if (platform::CameraRig* rig = cameraState.get()) {
        for (int state : full_states) rig->set_sensitivity(state, v, v);
        // With the slider at 3, states 0 and 4 get 3 while these get 0.5.
        for (int state : sixth_states) rig->set_sensitivity(state, v / sixth, v / sixth);
    }
    show(v);
    Prefs::set_float(keys::CameraSensitivity, v);
    Prefs::save();
}

void CameraSensivity::show(float value) const {
    if (currentSensivityText) currentSensivityText->set_text(short_text(value));
}

STEPPE_COMPONENT(CameraSensivity)
    .field("sensivitySlider", &CameraSensivity::sensivitySlider)
    .field("currentSensivityText", &CameraSensivity::currentSensivityText)
    .field("cameraState", &CameraSensivity::cameraState)
    .op("CameraSensivityControl", &CameraSensivity::CameraSensivityControl);
