// Localizer: the localization package's current language.
//
// Rules:
// - The language is one of the platform's system languages (engine::SystemLanguage). A language
//   the platform has no entry for is carried as SystemLanguage::Unknown; the game uses that one
//   for Urdu.
// - It is a program-wide value: English whenever a new runtime is made, kept across scene
//   changes, changed only by set_current_language().
// - A Localizer component placed in a scene shows the current language's name in its read-only
//   field "currentLanguage" for the host.
#pragma once

#include <string>

#include "engine/Component.hpp"
#include "engine/Device.hpp"

namespace platform {

class Localizer : public engine::Component {
public:
    static engine::SystemLanguage current_language();
    // Takes effect at once; every Localizer component of the current runtime shows it.
    static void set_current_language(engine::SystemLanguage language);

    // Field "currentLanguage": the current language's name, "Turkish", "Unknown", ...
    std::string shown_language() const { return engine::language_name(current_language()); }
};

}  // namespace platform
