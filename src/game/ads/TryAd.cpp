/*
 * Keeps the draw apart from its display: on_enable puts a new draw into randomIndexs, and
 * show_drawn turns that list into active and inactive buttons. start runs only the second half, so
 * it shows whatever the list holds by then.
 */
#include "game/ads/TryAd.hpp"

#include <algorithm>

#include "engine/GameObject.hpp"
#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"

bool TryAd::enough_buttons() const {
    if (getMarketButtons.size() >= static_cast<std::size_t>(drawn_from)) return true;
    log_error(describe() + ": getMarketButtons holds " + std::to_string(getMarketButtons.size()) +
              " buttons; expected at least 5");
    return false;
}

void TryAd::on_enable() {
    if (!enough_buttons()) return;
    randomIndexs.clear();
    while (randomIndexs.size() < static_cast<std::size_t>(shown)) {
        const int i = runtime().random().range(0, drawn_from);
        // A repeated number is thrown away and drawn again: 2, 2, 4, 0 leaves 2, 4, 0. The loop
        // can end only because shown is not larger than drawn_from.
        if (std::find(randomIndexs.begin(), randomIndexs.end(), i) == randomIndexs.end()) randomIndexs.push_back(i);
    }
    show_drawn();
}

// Tests the size directly instead of through enough_buttons, so a short list is not logged here as
// well.
void TryAd::start() {
    if (getMarketButtons.size() >= static_cast<std::size_t>(drawn_from)) show_drawn();
}

void TryAd::show_drawn() {
    for (const engine::Ref<engine::GameObject>& button : getMarketButtons)
        if (button) button->set_active(false);
    for (const int i : randomIndexs) {
        if (i < 0 || i >= static_cast<int>(getMarketButtons.size())) continue;  // a list set from outside
        if (const auto& button = getMarketButtons[static_cast<std::size_t>(i)]) button->set_active(true);
    }
}

STEPPE_COMPONENT(TryAd).field("getMarketButtons", &TryAd::getMarketButtons).field("randomIndexs", &TryAd::randomIndexs);
