// MenuCamControl: the menu camera, gliding between fixed viewpoints. Menu buttons call setMount
// with the viewpoint of the screen they open.
//
// Every frame, with currentMount set: the camera moves a fixed 0.1 of the way from its position to
// the mount's (a share per frame, so the glide is faster at higher frame rates) and turns by the
// share speedFactor of the way to the mount's rotation (spherical interpolation). Both are world
// values. Without a mount it stays where it is.
#pragma once

#include "engine/Component.hpp"
#include "engine/GameObject.hpp"

class MenuCamControl : public engine::Component {
public:
    engine::Ref<engine::GameObject> currentMount;  // the viewpoint the camera moves to; may be empty
    float speedFactor = 0.1f;                      // share of the remaining turn done per frame

    void setMount(engine::GameObject* newMount);  // an empty one stops the glide

protected:
    void update() override;
};
