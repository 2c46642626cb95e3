// RunOnStart: fires scene-bound actions a while after the scene starts.
//
// When it starts it schedules Baslat after `time` seconds of scaled game time (so a time scale of
// 0 holds it back); Baslat invokes OnStart. Baslat may also be bound or called directly.
#pragma once

#include "engine/Component.hpp"
#include "engine/SceneEvent.hpp"

class RunOnStart : public engine::Component {
public:
    float time = 0.0f;           // seconds from start to Baslat
    engine::SceneEvent OnStart;  // the actions to fire

    void Baslat();

protected:
    void start() override;
};
