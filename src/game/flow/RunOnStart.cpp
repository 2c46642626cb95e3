/*
 * Holds back a scene event by one delayed call: the start hook only schedules Baslat, and the
 * registered fields let scene data supply the delay and the actions.
 */
#include "game/flow/RunOnStart.hpp"

#include "engine/Registry.hpp"

void RunOnStart::start() { invoke(&RunOnStart::Baslat, time); }

void RunOnStart::Baslat() { OnStart.invoke(); }

STEPPE_COMPONENT(RunOnStart)
    .field("time", &RunOnStart::time)
    .field("OnStart", &RunOnStart::OnStart)
    .op("Baslat", &RunOnStart::Baslat);
