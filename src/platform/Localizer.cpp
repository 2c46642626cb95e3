#include "platform/Localizer.hpp"

#include "engine/Registry.hpp"
#include "engine/RunValue.hpp"
#include "engine/Runtime.hpp"

namespace platform {

namespace {

engine::RunValue<engine::SystemLanguage> current{engine::SystemLanguage::English};

}  // namespace

engine::SystemLanguage Localizer::current_language() { return current; }

void Localizer::set_current_language(engine::SystemLanguage language) {
    current = language;
    if (engine::Runtime* runtime = engine::Runtime::current())
        for (Localizer* shown : runtime->find_objects_of_type<Localizer>(true)) shown->refresh();
}

void Localizer::late_update() { refresh(); }

void Localizer::refresh() {
    const char* name = engine::language_name(current);
    if (shown_language != name) shown_language = name;  // no allocation in a steady frame
}

}  // namespace platform

using platform::Localizer;
STEPPE_COMPONENT(Localizer).field("currentLanguage", &Localizer::shown_language);
