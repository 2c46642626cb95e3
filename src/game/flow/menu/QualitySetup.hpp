// QualitySetup: switches between a low- and a high-quality camera rig each time it is enabled.
//
// With both cameras set: both are hidden, then the low-quality one is shown when the current
// quality level is 0 or lower or the device's shader level is below 50, otherwise the
// high-quality one. With either missing the error "Cameras missing! Different cameras are needed
// for different performance profiles." is logged and nothing changes.
// Enabling happens when the scene is placed, before any component starts, so a quality level
// chosen by Quality's start is seen from the next enable (the next scene) on.
#pragma once

#include "engine/Component.hpp"
#include "engine/GameObject.hpp"

class QualitySetup : public engine::Component {
public:
    engine::Ref<engine::GameObject> highQualityCamera;
    engine::Ref<engine::GameObject> lowQualityCamera;

protected:
    void on_enable() override;
};
