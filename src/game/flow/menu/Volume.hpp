// Volume: the music volume setting, bound to a slider.
//
// When it starts the stored "Volume" is applied (0.0 when it was never written: the first-start
// set-up of the option screen writes 0.25 for the next start if this one starts first).
// Applying (VolumeControl(v), the slider's change event): the music source's volume and the
// slider are set to v (each when present; setting the slider raises no second change), and
// "Volume" = v is written, not saved.
#pragma once

#include "engine/Component.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/ui/Slider.hpp"

class Volume : public engine::Component {
public:
    engine::Ref<engine::Slider> sd;       // may be empty
    engine::Ref<engine::AudioSource> As;  // the music; may be empty

    void VolumeControl(float volumeControl);

protected:
    void start() override;
};
