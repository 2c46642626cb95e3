/*
 * Runs a shop screen that shows one boat at a time. Opening and stepping share one path:
 * RefreshViewer hides the models, show_boat records the index and turns one model on, and
 * SetAttributes fills the screen from that index. Ownership and selection live in Prefs and are
 * read at each fill, so buying and selecting write their key first and then call SetAttributes.
 */
#include "game/shops/BoatShop.hpp"

#include <array>

#include "engine/Registry.hpp"
#include "game/base/Keys.hpp"
#include "game/base/Prefs.hpp"
#include "game/player/MoneyManager.hpp"

using engine::GameObject;

namespace {

void show(GameObject* object, bool shown) {
    if (object) object->set_active(shown);
}

// Hides the button's whole object, unlike set_interactable, which leaves it in view.
void show(const engine::Ref<engine::Button>& button, bool shown) {
    if (engine::Button* b = button.get()) b->game_object().set_active(shown);
}

void write(const engine::Ref<engine::Text>& label, const std::string& text) {
    if (engine::Text* t = label.get()) t->set_text(text);
}

// The index of the player's language in keys::language_read_order; its size for Turkish.
std::size_t language() {
    // With several flags set, the earliest in the read order decides.
    for (std::size_t i = 0; i < keys::language_read_order.size(); ++i)
        if (Prefs::get_int(keys::language_read_order[i]) == 1) return i;
    return keys::language_read_order.size();
}

}  // namespace

// Both tables follow keys::language_read_order, with Turkish last.
const std::string& BoatShop::boat_name(const Boat& b) const {
    // The eight entries stand for seven flags and the fallback, and the index is unchecked: a
    // longer read order needs a longer table here and in boat_description. The returned reference
    // points into the boat, so it lasts only as long as that record.
    const std::array<const std::string*, 8> names = {&b.boatNameEn, &b.boatNameRu,  &b.boatNameEsp, &b.boatNameArp,
                                                     &b.boatNameUr, &b.boatNameSwe, &b.boatNameGer, &b.boatName};
    return *names[language()];
}

const std::string& BoatShop::boat_description(const Boat& b) const {
    const std::array<const std::string*, 8> texts = {&b.boatDSCREn, &b.boatDSCRRu,  &b.boatDSCREsp, &b.boatDSCRArp,
                                                     &b.boatDSCRUr, &b.boatDSCRSwe, &b.boatDSCRGer, &b.boatDSCR};
    return *texts[language()];
}

bool BoatShop::owned(int index) { return Prefs::get_int(keys::boat_opened(index)) == 1; }

void BoatShop::on_enable() { open(true); }

void BoatShop::on_disable() { open(false); }

void BoatShop::open(bool camera_shown) {
    show(boatViewCam.get(), camera_shown);
    // The camera is switched even for an empty list. Everything below needs at least one boat,
    // because stored_selection falls back to index 0.
    if (boats.empty()) return;
    RefreshViewer();
    show_boat(stored_selection());
}

int BoatShop::stored_selection() const {
    const int stored = Prefs::get_int(keys::selectedBoatID);
    // With 5 boats, 0 to 4 pass; -1 and 5 go on to the error. The bad key itself is left
    // unchanged.
    if (stored >= 0 && stored < static_cast<int>(boats.size())) return stored;
    log_error(describe() + ": the saved \"selectedBoatID\" " + std::to_string(stored) +
              " names no boat (expected 0 to " + std::to_string(boats.size() - 1) + "); showing boat 0");
    return 0;
}

// The index must already be in range, and the caller must have hidden the previous model, since
// this only turns one on.
void BoatShop::show_boat(int index) {
    showedBoatIndex = index;
    show(boats[static_cast<std::size_t>(index)].boat3D.get(), true);
    SetAttributes();
}

void BoatShop::RefreshViewer() {
    GameObject* first = boats.empty() ? nullptr : boats.front().boat3D.get();
    if (GameObject* parent = first ? first->parent() : nullptr) {
        // Hides all children of the first boat's parent, including objects that no list entry
        // names, so nothing that must stay visible belongs under that parent.
        for (GameObject* model : parent->children()) model->set_active(false);
        return;
    }
    // Without a common parent, the listed models are all there is to hide.
    for (const Boat& boat : boats) show(boat.boat3D.get(), false);
}

void BoatShop::SetAttributes() {
    if (showedBoatIndex < 0 || showedBoatIndex >= static_cast<int>(boats.size())) return;
    const Boat& boat = boats[static_cast<std::size_t>(showedBoatIndex)];
    // Shown first and hidden again below for an owned boat, so stepping from an owned boat to an
    // unowned one brings the button back.
    show(buyButton, true);
    write(itemSpeedText, std::to_string(boat.boatSpeed));
    write(priceText, std::to_string(boat.boatPrice));
    if (owned(showedBoatIndex)) {
        show(selectButton, true);
        show(buyButton, false);
        const bool selected = Prefs::get_int(keys::selectedBoatID) == showedBoatIndex;
        if (engine::Button* select = selectButton.get()) {
            if (auto* label = select->get_component_in_children<engine::Text>(true))
                label->set_text(selected ? selected_label : select_label);
            // The boat already selected cannot be selected again; selecting another one makes this
            // button usable on the next fill.
            select->set_interactable(!selected);
        }
    }
    write(itemNameText, boat_name(boat));
    write(itemDSCRText, boat_description(boat));
}

void BoatShop::NextBoat() {
    // With 3 boats, index 2 gives 3 >= 3 and the call returns before anything is hidden, so the
    // last boat stays on show.
    if (showedBoatIndex + 1 >= static_cast<int>(boats.size())) return;
    RefreshViewer();
    show_boat(showedBoatIndex + 1);
}

void BoatShop::PreviousBoat() {
    if (showedBoatIndex <= 0 || boats.empty()) return;
    RefreshViewer();
    show_boat(showedBoatIndex - 1);
}

void BoatShop::BuyBoat() {
    if (showedBoatIndex < 0 || showedBoatIndex >= static_cast<int>(boats.size())) return;
    if (owned(showedBoatIndex)) return;  // never charged twice for one boat
    const int price = boats[static_cast<std::size_t>(showedBoatIndex)].boatPrice;
    MoneyManager* money = theMM.get();
    // A missing money manager refuses the purchase just as a low balance does. Gold equal to the
    // price is enough: 500 buys a boat at 500, 499 does not.
    if (!money || money->currentGold < price) return;
    // Owned first: the money manager's save then makes the payment and the boat durable together.
    Prefs::set_int(keys::boat_opened(showedBoatIndex), 1);
    money->ReduceMoney(price);
    SetAttributes();
}

void BoatShop::SelectBoat() {
    if (showedBoatIndex < 0 || showedBoatIndex >= static_cast<int>(boats.size())) return;
    if (!owned(showedBoatIndex)) return;
    Prefs::set_int(keys::selectedBoatID, showedBoatIndex);
    // No money changes hands here, so the selection needs its own save.
    Prefs::save();
    SetAttributes();
}

STEPPE_COMPONENT(BoatShop)
    .field("theMM", &BoatShop::theMM)
    .field("boatViewCam", &BoatShop::boatViewCam)
    .field("showedBoatIndex", &BoatShop::showedBoatIndex)
    .field("itemNameText", &BoatShop::itemNameText)
    .field("itemDSCRText", &BoatShop::itemDSCRText)
    .field("itemSpeedText", &BoatShop::itemSpeedText)
    .field("priceText", &BoatShop::priceText)
    .field("buyButton", &BoatShop::buyButton)
    .field("selectButton", &BoatShop::selectButton)
    .field("boats", &BoatShop::boats)
    .op("NextBoat", &BoatShop::NextBoat)
    .op("PreviousBoat", &BoatShop::PreviousBoat)
    .op("BuyBoat", &BoatShop::BuyBoat)
    .op("SelectBoat", &BoatShop::SelectBoat)
    .op("RefreshViewer", &BoatShop::RefreshViewer)
    .op("SetAttributes", &BoatShop::SetAttributes);
