/*
 * Registers a dialog's sentence list and final event as named record fields.
 */
#include "game/world/TalkText.hpp"

#include "engine/GameObject.hpp"
#include "engine/Registry.hpp"

void TalkText::fields(engine::RecordFields<TalkText>& f) {
    f.field("sentences", &TalkText::sentences).field("TalkFinalEvent", &TalkText::TalkFinalEvent);
}
