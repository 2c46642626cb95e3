/*
 * Holds one language for the whole program in a file-local value. The getter and setter are
 * static, so they work without a component in the scene; a component only displays the value.
 */
#include "platform/Localizer.hpp"

#include "engine/Registry.hpp"
#include "engine/RunValue.hpp"
#include "engine/Runtime.hpp"

namespace platform {

namespace {

engine::RunValue<engine::SystemLanguage> current{engine::SystemLanguage::English};

}  // namespace

engine::SystemLanguage Localizer::current_language() { return current; }

void Localizer::set_current_language(engine::SystemLanguage language) { current = language; }

}  // namespace platform

using platform::Localizer;
STEPPE_COMPONENT(Localizer).view("currentLanguage", &Localizer::shown_language);
