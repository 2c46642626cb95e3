/*
 * Keeps the stacks a character holds and the item id in each equip area, checked against the
 * shared item catalogue. awake must load the catalogue before it adds the start items, since
 * add_item looks every id up there. Every change of an area goes through set_area, which stores it
 * and then raises the event.
 */
#include "platform/ItemInventory.hpp"

#include <algorithm>
#include <exception>
#include <limits>

#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"

namespace platform {

void ItemInventory::StartItem::fields(engine::RecordFields<StartItem>& f) {
    f.field("id", &StartItem::id).field("amount", &StartItem::amount).field("equip", &StartItem::equip);
}

void ItemInventory::awake() {
    const auto& content = runtime().content_dir();
    if (content.empty()) {
        runtime().log_error(describe() + ": no content folder, so no item catalogue");
    } else {
        try {
            // A bad file throws; catching it here leaves the catalogue null, and each start item
            // below is then refused with its own error.
            catalogue_ = ItemCatalogue::of_content(content);
        } catch (const std::exception& e) {
            runtime().log_error(describe() + ": " + e.what());
        }
    }
    for (const StartItem& item : start_items) add_item(item.id, item.amount, item.equip);
}

const ItemInventory::Held* ItemInventory::add_item(int id, int amount, bool auto_equip) {
    const ItemDef* def = catalogue_ ? catalogue_->find(id) : nullptr;
    if (!def) {
        runtime().log_error(describe() + ": no item " + std::to_string(id) + " in the catalogue");
        return nullptr;
    }
    if (amount < 1) {
        runtime().log_error(describe() + ": cannot add " + std::to_string(amount) + " of item " + std::to_string(id));
        return nullptr;
    }
    auto it = std::find_if(held_.begin(), held_.end(), [id](const Held& h) { return h.id == id; });
    if (it == held_.end()) {
        // A new stack starts at 0 so that the stacking below serves both cases. def points into
        // the catalogue, which this component's shared pointer keeps alive.
        held_.push_back(Held{id, 0, def});
        it = held_.end() - 1;
    }
    // Stacking saturates instead of wrapping into a negative count.
    it->amount =
        amount > std::numeric_limits<int>::max() - it->amount ? std::numeric_limits<int>::max() : it->amount + amount;
    // Runs after the amount is updated, so listeners see the full stack. The upper bound needs no
    // check, as the catalogue reader accepts no area above 1.
    if (auto_equip && def->area >= 0) set_area(def->area, id, false);
    return &*it;
}

const ItemInventory::Held* ItemInventory::find_held(int id) const {
    auto it = std::find_if(held_.begin(), held_.end(), [id](const Held& h) { return h.id == id; });
    return it == held_.end() ? nullptr : &*it;
}

int ItemInventory::amount_of(int id) const {
    const Held* h = find_held(id);
    return h ? h->amount : 0;
}

void ItemInventory::equip(const Held* item, int area, bool /*auto_equip*/, bool skip_animation) {
    if (!item) return;  // an id not held equips nothing
    // An item with area -1 is refused whichever area is given; a shield (area 1) offered for area
    // 0 is refused too. The held area stays as it was.
    if (area < 0 || area >= area_count || item->def->area != area) {
        runtime().log_error(describe() + ": item " + std::to_string(item->id) + " (" + item_kind_name(item->def->kind) +
                            ") does not go in equip area " + std::to_string(area));
        return;
    }
    set_area(area, item->id, skip_animation);
}

void ItemInventory::unequip(int area, bool skip_animation) {
    // An empty area returns early, so emptying it twice raises the event once.
    if (area < 0 || area >= area_count || areas_[area] < 0) return;
    set_area(area, -1, skip_animation);
}

int ItemInventory::equipped(int area) const { return area >= 0 && area < area_count ? areas_[area] : -1; }

void ItemInventory::EquipById(int id) {
    const Held* item = find_held(id);
    // A held item that has no equip area passes -1 on, and equip logs the refusal.
    if (item) equip(item, item->def->area, true, true);
}

// The caller must have checked the area, which indexes the array directly. The old id is not
// compared, so equipping the same item again also raises the event. Both fields are set first, so
// listeners read the new state.
void ItemInventory::set_area(int area, int id, bool skip_animation) {
    areas_[area] = id;
    last_animated_ = !skip_animation;
    on_equipment_changed.invoke();
}

}  // namespace platform

using platform::ItemInventory;
STEPPE_COMPONENT(ItemInventory)
    .field("startItems", &ItemInventory::start_items)
    .field("onEquipmentChanged", &ItemInventory::on_equipment_changed)
    .view("weapon", &ItemInventory::weapon)
    .view("shield", &ItemInventory::shield)
    .op("EquipById", &ItemInventory::EquipById)
    .op("UnequipArea", &ItemInventory::UnequipArea)
    .op("AddOne", &ItemInventory::AddOne);
