// src/game/flow/pause/PauseObjectExample.hpp — an optional pause indicator in the world: while enabled
// it listens to TavoPause::pauseEvent and colours its sprite blue on true and white on false.
#pragma once

#include "engine/Component.hpp"
#include "engine/Object.hpp"
#include "engine/SceneEvent.hpp"
#include "engine/render/SpriteRenderer.hpp"

class PauseObjectExample : public engine::Component {
public:
    engine::Ref<engine::SpriteRenderer> image;  // the indicator's sprite; unset: nothing to colour

protected:
    void on_enable() override;
    void on_disable() override;

private:
    void show(bool paused);
    engine::Subscription listening_;
};
