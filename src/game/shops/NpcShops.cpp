/*
 * Turns a list of items into shop rows and carries out what their buttons ask. OpenShop
 * instantiates the template for each usable item, and fill_row sets the texts, the gate and the
 * click action from saved flags. A click reaches Buy or UseRune, which record the result in Prefs
 * where there is one and call RefreshShop, so a row changes state by being rebuilt rather than
 * edited. Notices run beside this with their own delayed close.
 */
#include "game/shops/NpcShops.hpp"

#include "engine/Printable.hpp"
#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"
#include "engine/ui/Button.hpp"
#include "engine/WhileAlive.hpp"
#include "game/base/Keys.hpp"
#include "game/base/Prefs.hpp"
#include "game/shops/ItemDisplay.hpp"

namespace {

constexpr double rebuild_delay = 1.2;
constexpr double notice_time = 3.5;

using Kind = Item::RequirementTypes;

void set_active(engine::GameObject* object, bool active) {
    if (object) object->set_active(active);
}
// The box a row's text sits in: the text's parent.
engine::GameObject* box_of(const engine::Ref<engine::Text>& text) {
    // An unset text gives null, which set_active accepts, so callers can pass the result straight
    // on.
    engine::Text* t = text.get();
    return t ? t->game_object().parent() : nullptr;
}
void set_text(const engine::Ref<engine::Text>& text, const std::string& value) {
    if (engine::Text* t = text.get()) t->set_text(value);
}
// The label of a button: the Text among its children.
void set_label(engine::Button& button, const std::string& value) {
    if (auto* label = button.get_component_in_children<engine::Text>(true)) label->set_text(value);
}
void clear_actions(engine::Button& button) {
    button.on_click.clear_bindings();
    button.on_click.remove_all_listeners();
}

}  // namespace

// Only adds rows and clears none, so rows already present must be removed first, as RefreshShop
// does.
void NpcShops::OpenShop() {
    if (engine::Image* icon = loadingIcon.get()) icon->game_object().set_active(false);
    engine::GameObject* parent = shopContentTransform.get();
    if (!parent || !itemDisplay) return;
    for (std::size_t i = 0; i < npcItemList.size(); ++i) {
        const Item& item = npcItemList[i];
        // A bad item costs only its own row, while a template failure below ends the build, since
        // the next items would use the same template.
        if (!well_formed(item, i)) continue;
        engine::GameObject* made =
            runtime().instantiate(itemDisplay.name, glm::vec3(0.0f), glm::quat(1, 0, 0, 0), parent);
        if (!made) return;  // the missing template is already reported
        // Numbers follow the list index, so a skipped item leaves a gap: with index 1 of three
        // rejected, the rows are Item1 and Item3.
        made->set_name(keys::numbered("Item", static_cast<int>(i) + 1));
        ItemDisplay* row = made->get_component<ItemDisplay>();
        if (!row) {
            log_error(describe() + ": the template '" + itemDisplay.name + "' has no ItemDisplay at its root");
            runtime().destroy(made);
            return;
        }
        fill_row(*row, item);
    }
}

// Guards the later amount() reads: show_gate and Buy take element 0, and element 1 for a price,
// without testing the size themselves. Surplus values are accepted.
bool NpcShops::well_formed(const Item& item, std::size_t index) const {
    if (item.requirementAmount.size() >= item.amounts_needed()) return true;
    log_error(describe() + ": npcItemList/" + std::to_string(index) + " ('" + engine::printable(item.itemName) + "', " +
              std::string(requirement_name(item.requirement)) + ") needs " + std::to_string(item.amounts_needed()) +
              " requirementAmount values, has " + std::to_string(item.requirementAmount.size()) +
              "; no row is shown for it");
    return false;
}

// The gate must come before the action: set_action enables an owned item's button or turns a used
// one off, and show_gate could enable the used one again if it ran last.
void NpcShops::fill_row(ItemDisplay& row, const Item& item) {
    show_gate(row, item);
    set_text(row.itemNameText, item.display_name());
    if (engine::Image* icon = row.itemIcon.get()) icon->sprite = item.itemIconSprite;
    set_text(row.effectAmountText, "Attack: +" + std::to_string(item.effectAmount));
    set_action(row, item);
}

// Applies only what differs from the template. The price branch, for one, leaves the level box and
// the time slider as the template has them.
void NpcShops::show_gate(ItemDisplay& row, const Item& item) const {
    engine::Button* button = row.CraftButton.get();
    switch (item.requirement) {
        case Kind::missonUnlockRequirement: {
            set_active(box_of(row.PriceText1), false);
            set_active(box_of(row.PriceText2), false);
            engine::GameObject* level_box = box_of(row.missionUnlockRequirements);
            set_active(level_box, true);
            const int level = item.amount(0);
            if (Prefs::get_int(keys::level(level)) == 1) {
                set_text(row.missionUnlockRequirements, "Level " + std::to_string(level));
                if (level_box)
                    if (auto* background = level_box->get_component<engine::Image>()) background->set_enabled(false);
                if (button) button->set_interactable(true);
            } else {
                // The button is not touched here, so a locked level stays unclickable only if the
                // template's button starts non-interactable.
                set_text(row.missionUnlockRequirements, "Unlock Level " + std::to_string(level));
            }
            break;
        }
        case Kind::timeRequirement:
            set_active(box_of(row.PriceText1), false);
            set_active(box_of(row.PriceText2), false);
            // The template's text serves as the unit: amount 30 before a text of "min" gives "30
            // min". Each row is a new copy, so the number is put in front once.
            if (engine::Text* t = row.timeReqText.get()) t->set_text(std::to_string(item.amount(0)) + " " + t->text);
            if (engine::Slider* s = row.timeSlider.get()) s->game_object().set_active(true);
            if (button) button->set_interactable(true);
            break;
        case Kind::priceRequirement:
            set_text(row.PriceText1, std::to_string(item.amount(0)));
            set_text(row.PriceText2, std::to_string(item.amount(1)));
            if (button) button->set_interactable(true);
            break;
    }
}

// Picks one of three states from Prefs: not owned, owned or used. The used state is laid over the
// owned one and undoes the label, action and interactability just set.
void NpcShops::set_action(ItemDisplay& row, const Item& item) {
    engine::Button* button = row.CraftButton.get();
    if (!button) return;
    if (Prefs::get_int(item.itemName) != 1) {
        // The item is copied into the listener, so a click works on the values the row was built
        // with even if npcItemList changes later.
        button->on_click.add_listener(engine::while_alive(this, [item](NpcShops& shop) { shop.Buy(item); })).keep();
        return;
    }
    button->set_interactable(true);
    clear_actions(*button);
    set_label(*button, "Use");
    button->on_click
        .add_listener(engine::while_alive(
            this, [effect = item.effectAmount, name = item.itemName](NpcShops& shop) { shop.UseRune(effect, name); }))
        .keep();
    // Only the presence of the key counts, not its value.
    if (Prefs::has_key(keys::item_used(item.itemName))) {
        set_label(*button, "Active");
        clear_actions(*button);
        button->set_interactable(false);
    }
}

void NpcShops::RefreshShop() {
    if (engine::Image* icon = loadingIcon.get()) icon->game_object().set_active(true);
    if (engine::GameObject* parent = shopContentTransform.get()) {
        // The children are copied first, so the loop does not depend on what destroy does to the
        // parent's own list.
        const std::vector<engine::GameObject*> rows = parent->children();
        for (engine::GameObject* row : rows) runtime().destroy(row);
    }
    // The wait lets the old rows disappear before new ones are added under the same parent;
    // OpenShop then hides the loading icon.
    invoke(&NpcShops::OpenShop, rebuild_delay);
}

void NpcShops::Buy(const Item& item) {
    switch (item.requirement) {
        case Kind::priceRequirement: {
            MoneyManager* mm = theMM.get();
            SilverManager* sm = theSM.get();
            if (!mm || !sm) return;  // a shop without its managers sells nothing
            // Both balances are tested before either is reduced, so a refusal takes nothing: at a
            // price of 100 and 5, holding 120 gold and 4 silver ends here.
            if (mm->currentGold < item.amount(0) || sm->currentSilver < item.amount(1)) {
                ShowNotice(false);
                return;
            }
            mm->ReduceMoney(item.amount(0));
            sm->ReduceSilver(item.amount(1));
            // The bare item name is the ownership key that set_action reads to offer Use, so two
            // items with the same name count as one purchase.
            Prefs::set_int(item.itemName, 1);
            Prefs::save();
            RefreshShop();
            ShowNotice(true);
            break;
        }
        case Kind::missonUnlockRequirement:
            // The level test is the button's interactable state, set by OpenShop.
            Prefs::set_int(item.itemName, 1);
            Prefs::save();
            ShowNotice(true);
            RefreshShop();
            break;
        case Kind::timeRequirement: RefreshShop(); break;
    }
}

// Bonuses add up in one total: 10 stored and an effect of 5 leave 15. The used key is set before
// the refresh so that the rebuilt row comes up as Active.
void NpcShops::UseRune(int effectAmount, const std::string& itemName) {
    Prefs::set_int(keys::BuffAttack, Prefs::get_int(keys::BuffAttack) + effectAmount);
    log("Added " + std::to_string(effectAmount) + "attack");
    Prefs::set_int(keys::item_used(itemName), 1);
    RefreshShop();
}

// Sets both texts each time, so a notice that follows one of the opposite kind swaps the text
// instead of showing both.
void NpcShops::ShowNotice(bool state) {
    if (engine::Text* t = successNoticeText.get()) t->game_object().set_active(state);
    if (engine::Text* t = notEnoughMoneyText.get()) t->game_object().set_active(!state);
    set_active(notice_panel(), true);
    invoke(&NpcShops::CloseNotice, notice_time);
}

void NpcShops::CloseNotice() {
    if (engine::Text* t = successNoticeText.get()) t->game_object().set_active(false);
    if (engine::Text* t = notEnoughMoneyText.get()) t->game_object().set_active(false);
    set_active(notice_panel(), false);
}

// Falls back to the second text's parent, so the panel can be found with either text set.
engine::GameObject* NpcShops::notice_panel() const {
    if (engine::GameObject* panel = box_of(successNoticeText)) return panel;
    return box_of(notEnoughMoneyText);
}

// The result points into npcItemList and holds only until the list changes; callers use it at once
// and do nothing on null.
const Item* NpcShops::item_at(int index) const {
    if (index >= 0 && static_cast<std::size_t>(index) < npcItemList.size())
        return &npcItemList[static_cast<std::size_t>(index)];
    log_error(describe() + ": npcItemList has no item " + std::to_string(index) + " (it holds " +
              std::to_string(npcItemList.size()) + ")");
    return nullptr;
}

void NpcShops::Buy(int index) {
    if (const Item* item = item_at(index)) Buy(*item);
}

void NpcShops::UseRune(int index) {
    if (const Item* item = item_at(index)) UseRune(item->effectAmount, item->itemName);
}

// Buy and UseRune are overloaded, so the casts pick the index versions; a bare member name would
// be ambiguous.
STEPPE_COMPONENT(NpcShops)
    .field("theMM", &NpcShops::theMM)
    .field("theSM", &NpcShops::theSM)
    .field("itemDisplay", &NpcShops::itemDisplay)
    .field("shopContentTransform", &NpcShops::shopContentTransform)
    .field("loadingIcon", &NpcShops::loadingIcon)
    .field("successNoticeText", &NpcShops::successNoticeText)
    .field("notEnoughMoneyText", &NpcShops::notEnoughMoneyText)
    .field("npcItemList", &NpcShops::npcItemList)
    .op("OpenShop", &NpcShops::OpenShop)
    .op("RefreshShop", &NpcShops::RefreshShop)
    .op("Buy", static_cast<void (NpcShops::*)(int)>(&NpcShops::Buy))
    .op("UseRune", static_cast<void (NpcShops::*)(int)>(&NpcShops::UseRune))
    .op("ShowNotice", &NpcShops::ShowNotice)
    .op("CloseNotice", &NpcShops::CloseNotice);
