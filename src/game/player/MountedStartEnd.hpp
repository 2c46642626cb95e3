// src/game/player/MountedStartEnd.hpp — swaps the on-foot and the on-horse control sets.
//
// Mounted() (bound to the horse's mount event) hides ThirdUI and shows HorseUI 2 seconds of game
// time later; UnMounted() (the dismount event) hides HorseUI and shows ThirdUI 2 seconds later, so
// for those 2 seconds neither set is shown. A swap asked for while the other one is still pending
// does not cancel it. HorseOn/HorseOff and ThirdOn/ThirdOff show or hide one set. An unset set is
// left alone.
#pragma once

#include "engine/Component.hpp"
#include "engine/GameObject.hpp"
#include "engine/Object.hpp"

class MountedStartEnd : public engine::Component {
public:
    engine::Ref<engine::GameObject> ThirdUI;  // the on-foot control set
    engine::Ref<engine::GameObject> HorseUI;  // the on-horse control set

    void Mounted();    // hides ThirdUI, shows HorseUI after 2 seconds
    void UnMounted();  // hides HorseUI, shows ThirdUI after 2 seconds
    void HorseOn() { show(HorseUI, true); }
    void HorseOff() { show(HorseUI, false); }
    void ThirdOn() { show(ThirdUI, true); }
    void ThirdOff() { show(ThirdUI, false); }

private:
    static void show(const engine::Ref<engine::GameObject>& set, bool on);
};
