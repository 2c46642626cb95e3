// src/game/visual/MovementDetect.hpp — a hint that goes away once the player moves.
//
// After the frame's updates (late_update): when the VirtualInput axis "Horizontal" or "Vertical"
// is not exactly 0, OnEnter is invoked and this component's own object is destroyed (at the end
// of the frame), so it fires once, on the first frame with any joystick movement.
#pragma once

#include "engine/Component.hpp"
#include "engine/SceneEvent.hpp"

class MovementDetect : public engine::Component {
public:
    engine::SceneEvent OnEnter;

protected:
    void late_update() override;

private:
    bool fired_ = false;  // the object waits for the end of the frame to go
};
