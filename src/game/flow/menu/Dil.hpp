// Dil: the option screen. Picks the language on the first start from the device language, lets
// the player browse the eight languages, keeps the choice as eight flags in Prefs and tells the
// Localizer which language is current. It also runs the first-start set-up of several settings and
// holds the option that makes the on-screen movement joystick dynamic.
//
// When it starts, in order:
//   1. the active object named "Toggle", if any, becomes Togglers and its Toggle MyToggle
//   2. first start ("DahaOnceAcildi" not 1): "DahaOnceAcildi" = 1, "DinamikJoystikAcik" = 1,
//      "Volume" = 0.25
//   3. "DinamikJoystikAcik" reads 1: MyToggle is switched on; otherwise it is switched off and
//      "DinamikJoystikAcik" = 0 is written (so 2, which the joystick takes as dynamic, becomes 0)
//   4. no key "selectedBoatID": "Boat0Opened" = 1 and "selectedBoatID" = 0
//   5. no language flag reads 1: the device language selects Turkish, English, Arabic, Russian,
//      Spanish, Swedish or German when it is one of them; then an unknown device language selects
//      Urdu, and otherwise English is selected only when all eight flags still read 0 (so a French
//      device starts in English, but a flag holding another value, 2 say, leaves the language unset)
//   6. every flag that reads 1, in the order Turkce, English, Arapca, Rusca, Spanish, Urduca,
//      Swedish, German, is applied in turn: the last one is the Localizer's and the only marker shown
// Selecting a language: the Localizer's language is set, its flag written 1 and the seven others 0,
// its marker shown and the seven others hidden. Nothing here saves the store. Switching MyToggle
// raises its change event, as any toggle change does. Markers and the toggle are optional.
#pragma once

#include "engine/Component.hpp"
#include "engine/GameObject.hpp"
#include "engine/ui/Toggle.hpp"

class Dil : public engine::Component {
public:
    engine::Ref<engine::GameObject> TR, EN, RU, AR, SP, UR, GER, SWE;  // language markers
    engine::Ref<engine::Toggle> MyToggle;                              // the dynamic-joystick option
    engine::Ref<engine::GameObject> Togglers;                          // the object holding MyToggle

    void Turkce();
    void ingilizce();
    void Rusca();
    void Arapca();
    void ispanyolca();
    void Urduca();
    void German();
    void Swedish();
    // The browser: Turkish, English, Spanish, Russian, Arabic, Urdu, Swedish, German, Turkish...
    // from the first flag in that order that reads 1; with none at 1 neither does anything.
    void Sag();
    void Sol();
    void DinamikJoystikAcik();    // with MyToggle: "DinamikJoystikAcik" = 1 when on, 0 when off
    void DinamikJoystikKapali();  // "DinamikJoystikAcik" = 0, then MyToggle is inverted

protected:
    void start() override;

private:
    void select(int language);  // an index into the language table (Dil.cpp)
    void browse(int step);
};
