// src/game/world/TalkTextLocal.hpp — a label that shows one of eight fixed texts by the player's
// language (the flags' read order, Turkish when none reads 1).
//
// When it starts and whenever it is enabled, it fetches the Text on its own object as Txt and
// writes the text of the current language; a language chosen meanwhile shows at the next enable.
// Without a Text on its object nothing is written.
#pragma once

#include <string>

#include "engine/Component.hpp"
#include "engine/Object.hpp"
#include "engine/ui/Text.hpp"

class TalkTextLocal : public engine::Component {
public:
    engine::Ref<engine::Text> Txt;  // the label on its own object, fetched when used
    std::string Tr, Eng, Rus, Esp, Arb, Urdu, Swedish, German;

    const std::string& current_text() const;  // the text of the flags' language

protected:
    void on_enable() override;
    void start() override;

private:
    void show();
};
