// CameraSensivity: the camera turning-sensitivity setting, bound to a slider.
//
// When it starts: on the first run ("SensitivityOpened" not 1) "SensitivityOpened" = 1 and
// "CameraSensitivity" = 4 are written and the store saved; then the slider is set to the stored
// "CameraSensitivity", its value shown in currentSensivityText, and applied.
// Applying (CameraSensivityControl, the slider's change event; the value is taken from the slider
// itself, v): camera states 0 and 4 get v as horizontal and vertical sensitivity, states 2, 5 and
// 6 get v / 6, states 1 and 3 keep theirs; v is shown in its short text form ("4", "0.6666667"),
// "CameraSensitivity" = v written and the store saved. Without the slider nothing is applied;
// states missing from the rig are skipped (a rig needs at least seven: fewer is logged as an error
// when it starts).
#pragma once

#include "engine/Component.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/Text.hpp"
#include "platform/CameraRig.hpp"

class CameraSensivity : public engine::Component {
public:
    engine::Ref<engine::Slider> sensivitySlider;
    engine::Ref<engine::Text> currentSensivityText;
    engine::Ref<platform::CameraRig> cameraState;  // the rig whose states take the sensitivity

    void CameraSensivityControl(float cameraSensivityControl);

    static constexpr float first_sensitivity = 4.0f;
    static constexpr int needed_states = 7;

protected:
    void start() override;

private:
    void show(float value) const;
};
