/*
 * Saves a numbered screenshot when a flag or a key asks for one.
 */
#include "game/visual/SS.hpp"

#include <string>

#include "engine/Input.hpp"
#include "engine/GameObject.hpp"
#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"
#include "engine/render/ScreenCapture.hpp"

void SS::late_update() {
    if (!takeHiResShot && !runtime().input().key_down("k")) return;
    // With i at 3 the name is "ScreenShoot3.png"; clearing the flag afterwards keeps the next
    // frame from taking another.
    std::string name = "ScreenShoot";
    name.append(std::to_string(i)).append(".png");
    engine::capture_screen(runtime(), name, size_factor);
    takeHiResShot = false;
    ++i;
    log("SS");
}

STEPPE_COMPONENT(SS).field("takeHiResShot", &SS::takeHiResShot).field("i", &SS::i);
