/*
 * Shows a text field after enough taps and opens story levels when the entered text matches.
 * touchCount carries the tapping from one call to the next, and both methods change the field's
 * visibility through show_field.
 */
#include "game/ads/PromotionCode.hpp"

#include "engine/GameObject.hpp"
#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"
#include "engine/Settings.hpp"
#include "engine/ui/InputField.hpp"
#include "game/base/Keys.hpp"
#include "game/base/Prefs.hpp"

STEPPE_SETTING(promotion_code, "promotionCode", Text, "KEPLA8146+", "the code that opens the story levels up to 99");

void PromotionCode::show_field(bool shown) const {
    if (inputField) inputField->game_object().set_active(shown);
}

void PromotionCode::OpenPanel() {
    ++touchCount;
    // From 0, calls 1 to 24 hide the field; the 25th shows it and resets the count, so the 26th
    // counts as 1 and hides it again.
    if (touchCount == taps_to_open) {
        show_field(true);
        touchCount = 0;
        return;
    }
    show_field(false);
}

void PromotionCode::ControlCode() {
    const std::string code = runtime().settings().text("promotionCode");
    if (inputField && inputField->text == code) {
        for (int n = 0; n < levels_opened; ++n) Prefs::set_int(keys::numbered("Level", n), 1);
        Prefs::save();
    }
    show_field(false);
}

STEPPE_COMPONENT(PromotionCode)
    .field("inputField", &PromotionCode::inputField)
    .field("touchCount", &PromotionCode::touchCount)
    .op("OpenPanel", &PromotionCode::OpenPanel)
    .op("ControlCode", &PromotionCode::ControlCode);
