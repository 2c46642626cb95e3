// LoadScene: the scene changer. Every scene change of the game goes through ChangeToScene,
// bound to buttons in scene data (and called by other components with "Level" + N).
//
// ChangeToScene(name), each test in turn:
//   1. the banner advert is hidden, whatever the name;
//   2. "Restart": the active scene is loaded again through the loading screen;
//   3. "OpenWorld", "OpenDungeon", "OpenHunting", "Menu", "Level1": loaded through the loading screen;
//   4. "Level" + N, N = 2 to 110: loaded when the key "Level" + N reads 1, otherwise the log
//      says "LevelKilitli!" and the scene stays;
//   5. any other name: nothing more.
//
// When it starts: the time scale is set to 1, and on the level-select screen (UseLevelSystem)
// every button image of a level whose key does not read 1 shows kilittexture instead. "Level1"
// is never locked; unlocked entries keep the picture the scene data gave them. With kilittexture
// unset no picture changes.
#pragma once

#include <string>
#include <vector>

#include "engine/Assets.hpp"
#include "engine/Component.hpp"
#include "engine/ui/Image.hpp"

class LoadScene : public engine::Component {
public:
    bool UseLevelSystem = false;                       // true on the level-select screen
    engine::Sprite kilittexture;                       // the lock picture
    std::vector<engine::Ref<engine::Image>> Leveller;  // entry N - 1: the button image of "Level" + N

    void ChangeToScene(const std::string& sceneName);

    // A console and script aid: the simulated time, in real seconds, that the following
    // background scene loads take (the setting "loadSeconds" gives the first value).
    void SetLoadSeconds(float seconds);

protected:
    void start() override;

private:
    void lock_levels() const;
};
