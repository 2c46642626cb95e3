// Choosen: the hero selector. The menu shows the three heroes one at a time, browses them and
// confirms one; a game scene uses it to show the confirmed hero's models and the equipped bow.
//
// When it starts: the stored hero is shown ("Dravo" = 1, else "Belkar" = 1, else Harkelan), the
// confirm button is hidden (the stored hero needs no confirming), and the bow-2 model is shown
// instead of the bow-1 model when "Yay2" reads 1 and Yay2 is set (bow 3 has no model here).
//
// Showing a hero: its model group and label are shown and the other two hidden, its flag set and
// the other two cleared, and the confirm button shown; Belkar only when "Level20" reads 1 (else
// its lock is shown and the confirm button hidden, so it can be looked at but not confirmed).
// Browsing never writes; Secim writes the shown hero's key = 1 and the other two = 0, without a
// save, and hides the confirm button. Every scene object is optional: an unset one is skipped.
#pragma once

#include <string>

#include "engine/Component.hpp"
#include "engine/GameObject.hpp"

class Choosen : public engine::Component {
public:
    bool Harkelan = false;  // the hero shown now; exactly one is true after start
    bool Dravo = false;
    bool Belkar = false;
    engine::Ref<engine::GameObject> Harkelans, Dravos, Belkars;           // model groups
    engine::Ref<engine::GameObject> HarkelanText, DravoText, BelkarText;  // name labels
    engine::Ref<engine::GameObject> BelkarKilit;                          // the third hero's lock
    engine::Ref<engine::GameObject> SecimButton;                          // the confirm button
    engine::Ref<engine::GameObject> Yay1, Yay2;                           // the two bow models
    std::string loadLevel;                                                // scene loaded by GoScene

    void HarkelanSec();
    void DravoSec();
    void BelkarSec();
    void ButtonSag();  // Harkelan -> Dravo -> Belkar -> Harkelan
    void ButtonSol();  // Harkelan -> Belkar -> Dravo -> Harkelan
    void Secim();
    void GoScene();  // loads loadLevel directly, without the loading screen; nothing when empty

protected:
    void start() override;

private:
    enum class Hero { Harkelan, Dravo, Belkar };
    void show(Hero hero);
};
