// ItemInventory: the items a character holds and what it has equipped in its two equip areas.
//
// Rules:
// - The items come from the content's item catalogue (ItemCatalogue.hpp), read when the component
//   wakes. A runtime without content, or a bad catalogue, logs an error; the inventory then holds
//   nothing and refuses every add.
// - It holds nothing at start except the scene data's `startItems` (id, amount, equip), added
//   when it wakes in their order.
// - add_item(id, amount, auto_equip): an id already held stacks its amount; a new one is held from
//   now on. With auto_equip, an item that has an equip area is equipped there at once. An id the
//   catalogue lacks, or an amount below 1, adds nothing and logs an error.
// - Everything is synchronous: equip and unequip act at once, whatever the animation flags say
//   (headless, the draw and holster animations are not played; `skip_animation` only records).
// - equip(item, area, ...): the item replaces whatever the area holds (no unequip needed first);
//   a null item (an id not held) equips nothing and leaves the area as it was; an item whose
//   catalogue area is not `area` is refused with an error.
// - on_equipment_changed runs after every change of an equip area.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Component.hpp"
#include "engine/SceneEvent.hpp"
#include "platform/ItemCatalogue.hpp"

namespace engine {
template <class T> class RecordFields;
}

namespace platform {

class ItemInventory : public engine::Component {
public:
    struct StartItem {
        int id = 0;
        int amount = 1;
        bool equip = false;
        static void fields(engine::RecordFields<StartItem>& f);
    };
    struct Held {
        int id = 0;
        int amount = 0;
        const ItemDef* def = nullptr;
    };
    static constexpr int area_count = 2;

    std::vector<StartItem> start_items;       // held from the start, in this order
    engine::SceneEvent on_equipment_changed;  // after every change of an equip area

    // The held item, null when not held. Valid until the next add_item.
    const Held* add_item(int id, int amount, bool auto_equip);
    const Held* find_held(int id) const;
    int amount_of(int id) const;  // 0 when not held
    void equip(const Held* item, int area, bool auto_equip, bool skip_animation);
    void unequip(int area, bool skip_animation);
    int equipped(int area) const;  // the item id in the area, -1 when empty or no such area
    const std::vector<Held>& held() const { return held_; }
    bool last_change_animated() const { return last_animated_; }
    const ItemCatalogue* catalogue() const { return catalogue_.get(); }

    // By id, as scene data and the host call them: equip a held item into its own area.
    void EquipById(int id);
    void UnequipArea(int area) { unequip(area, true); }
    void AddOne(int id) { add_item(id, 1, false); }
    int weapon() const { return equipped(ItemCatalogue::weapon_area); }
    int shield() const { return equipped(ItemCatalogue::shield_area); }

protected:
    void awake() override;

private:
    void set_area(int area, int id, bool skip_animation);

    std::shared_ptr<const ItemCatalogue> catalogue_;
    std::vector<Held> held_;
    int areas_[area_count] = {-1, -1};
    bool last_animated_ = false;
};

}  // namespace platform
