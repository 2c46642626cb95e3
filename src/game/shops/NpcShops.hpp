// src/game/shops/NpcShops.hpp — a shopkeeper's rune list: one row per Item, built from the row template
// under shopContentTransform; buying takes the item by its gate, using adds its bonus to "BuffAttack".
//
// Rules:
// - OpenShop builds the rows (scene data or a scheduled call starts it); RefreshShop shows the
//   loading icon, destroys every row and builds them again 1.2 s later.
// - A row's button: unowned -> Buy(item); owned -> "Use" -> UseRune(effectAmount, itemName);
//   used ("<itemName>isused" present) -> "Active", no action, not interactable.
// - Gates: a priced item is bought only when money >= element 0 AND silver >= element 1 (money is
//   taken first); a level-gated item is free and its button is interactable only once
//   "Level<N>" reads 1; a time-gated item's button only rebuilds the list.
// - A purchase saves Prefs; a use does not (the next save of either store keeps it).
// - ShowNotice(true|false) shows the success or the not-enough-money text in their common parent
//   (the notice panel) and schedules CloseNotice 3.5 s later; a second notice within that time is
//   hidden by the first one's close.
// - The rows are named "Item1", "Item2", ... in list order. An item whose requirementAmount is
//   too short for its kind gets no row and an error naming the shop and the item.
// - Buy and UseRune take a record and two values; scene data, scheduled calls and the host reach
//   them by the item's index in npcItemList ("Buy" 0, "UseRune" 0).
#pragma once

#include <string>
#include <vector>

#include "engine/Assets.hpp"
#include "engine/Component.hpp"
#include "engine/GameObject.hpp"
#include "engine/Object.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/player/MoneyManager.hpp"
#include "game/player/SilverManager.hpp"
#include "game/shops/Item.hpp"

class ItemDisplay;

class NpcShops : public engine::Component {
public:
    engine::Ref<MoneyManager> theMM;                       // takes the money price
    engine::Ref<SilverManager> theSM;                      // takes the silver price
    engine::TemplateAsset itemDisplay;                     // the row template (an ItemDisplay at its root)
    engine::Ref<engine::GameObject> shopContentTransform;  // the parent of the rows
    engine::Ref<engine::Image> loadingIcon;                // shown while the rows are rebuilt
    engine::Ref<engine::Text> successNoticeText;           // inside the notice panel
    engine::Ref<engine::Text> notEnoughMoneyText;          // inside the same panel
    std::vector<Item> npcItemList;                         // empty until scene data fills it

    void OpenShop();
    void RefreshShop();
    void Buy(const Item& item);
    void UseRune(int effectAmount, const std::string& itemName);
    void ShowNotice(bool state);
    void CloseNotice();

    // By index in npcItemList, for bindings and the host; an index outside the list logs an error.
    void Buy(int index);
    void UseRune(int index);

private:
    void fill_row(ItemDisplay& row, const Item& item);
    void show_gate(ItemDisplay& row, const Item& item) const;
    void set_action(ItemDisplay& row, const Item& item);
    bool well_formed(const Item& item, std::size_t index) const;
    const Item* item_at(int index) const;
    engine::GameObject* notice_panel() const;  // the two texts' common parent
};
