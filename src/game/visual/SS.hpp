// src/game/visual/SS.hpp — the screenshot key.
//
// After the frame's updates (late_update): when takeHiResShot is set or the key "k" went down in
// this frame, the screen is saved at twice its resolution as "ScreenShoot" + i + ".png" in the
// pictures folder (engine/render/ScreenCapture.hpp: beside the save unless the setting
// "picturesFolder" says otherwise); then takeHiResShot is cleared, i goes up by 1 and "SS" is
// logged, also when the file could not be written (that logs its own error). i starts at 0 for
// every SS, so a new scene writes the same names again, replacing the earlier pictures.
#pragma once

#include "engine/Component.hpp"

class SS : public engine::Component {
public:
    bool takeHiResShot = false;  // asks for one picture at the end of this frame
    int i = 0;                   // the next screenshot number

    static constexpr int size_factor = 2;

protected:
    void late_update() override;
};
