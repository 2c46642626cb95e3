// Localizer: the localization package's current language.
//
// Rules:
// - The language is one of the platform's system languages (engine::SystemLanguage). A language
//   the platform has no entry for is carried as SystemLanguage::Unknown; the game uses that one
//   for Urdu.
// - It is a program-wide value: English whenever a new runtime is made, kept across scene
//   changes, changed only by set_current_language().
// - A Localizer component placed in a scene shows the current language's name in its field
//   "currentLanguage" for the host and for readers of scene data. The field is a view: it is
//   refreshed when the component is made, on every change (hidden components included) and at
//   the end of every frame, so a write to it does not stick.
#pragma once

#include <string>

#include "engine/Component.hpp"
#include "engine/Device.hpp"

namespace platform {

class Localizer : public engine::Component {
public:
    Localizer() { refresh(); }

    static engine::SystemLanguage current_language();
    // Takes effect at once; every Localizer component of the current runtime shows it.
    static void set_current_language(engine::SystemLanguage language);

    std::string shown_language;  // field "currentLanguage": view of current_language(), "Turkish", "Unknown", ...

protected:
    void late_update() override;

private:
    void refresh();
};

}  // namespace platform
