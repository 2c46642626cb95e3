/*
 * Writes the text for the current language into the label on its own object, at start and at each
 * enable.
 */
#include "game/world/TalkTextLocal.hpp"

#include <array>

#include "engine/GameObject.hpp"
#include "engine/Registry.hpp"
#include "game/world/Talking.hpp"

const std::string& TalkTextLocal::current_text() const {
    // In keys::language_read_order, with Turkish last.
    const std::array<const std::string*, 8> texts = {&Eng, &Rus, &Esp, &Arb, &Urdu, &Swedish, &German, &Tr};
    // talk_language gives 0 to 6 for the first flag that reads 1 and 7 for none, so its result
    // indexes this array directly: if only the second flag reads 1 it picks Rus.
    return *texts[static_cast<std::size_t>(talk_language())];
}

void TalkTextLocal::show() {
    Txt = get_component<engine::Text>();
    if (engine::Text* text = Txt.get()) text->set_text(current_text());
}

void TalkTextLocal::on_enable() { show(); }
void TalkTextLocal::start() { show(); }

STEPPE_COMPONENT(TalkTextLocal)
    .field("Txt", &TalkTextLocal::Txt)
    .field("Tr", &TalkTextLocal::Tr)
    .field("Eng", &TalkTextLocal::Eng)
    .field("Rus", &TalkTextLocal::Rus)
    .field("Esp", &TalkTextLocal::Esp)
    .field("Arb", &TalkTextLocal::Arb)
    .field("Urdu", &TalkTextLocal::Urdu)
    .field("Swedish", &TalkTextLocal::Swedish)
    .field("German", &TalkTextLocal::German);
