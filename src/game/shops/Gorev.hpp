// src/game/shops/Gorev.hpp — the mission menu: shown from 2.5 s to 15 s after the start unless the
// player closes it earlier; a button toggles it.
//
// `Acik` is true when the next press of the menu button opens the menu. GorevAc, as written by
// the game's design: with Acik false it sets Acik and hides the menu; otherwise it shows the menu
// and clears Acik. GorevKapat sets Acik and hides the menu.
#pragma once

#include "engine/Component.hpp"
#include "engine/GameObject.hpp"
#include "engine/Object.hpp"

class Gorev : public engine::Component {
public:
    engine::Ref<engine::GameObject> GorevMenu;  // the mission menu panel
    bool Acik = false;                          // the next press opens the menu

    void GorevGir();    // shows the menu
    void GorevAc();     // the menu button
    void GorevKapat();  // hides the menu

protected:
    void start() override;

private:
    void show_menu(bool shown);
};
