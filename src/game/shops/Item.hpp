// src/game/shops/Item.hpp — one rune a shopkeeper sells: a plain record in NpcShops' npcItemList.
//
// Rules:
// - `itemName` is the Turkish name and also the key of ownership: Prefs "<itemName>" = 1 once
//   owned, "<itemName>isused" present once used. Two items of one name are one item to the store.
// - `requirementAmount` holds the gate's numbers by kind: timeRequirement [time shown],
//   priceRequirement [money, silver] (both are taken), missonUnlockRequirement [level N whose flag
//   "Level<N>" must read 1]. A list too short for its kind is bad scene data: the shop refuses the
//   row with an error naming the item (NpcShops.hpp).
// - In scene data `requirement` is written as the kind's name ("priceRequirement") or its number
//   (0, 1, 2); any other value is an error naming the place.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Assets.hpp"
#include "engine/Registry.hpp"

struct Item {
    enum class RequirementTypes : std::int32_t {
        timeRequirement = 0,          // only displayed: nothing is bought
        priceRequirement = 1,         // money and silver
        missonUnlockRequirement = 2,  // a story level reached; free
    };

    std::string itemName;  // Turkish; the ownership key
    std::string itemNameEn, itemNameRu, itemNameEsp, itemNameArp, itemNameUr, itemNameSwe, itemNameGer;
    engine::Sprite itemIconSprite;
    RequirementTypes requirement = RequirementTypes::timeRequirement;
    std::vector<int> requirementAmount;  // the gate's numbers, by kind (above)
    int effectAmount = 0;                // attack bonus added to "BuffAttack" when used

    // Element i of requirementAmount; 0 when the list is shorter (the shop refuses such rows first).
    int amount(std::size_t i) const { return i < requirementAmount.size() ? requirementAmount[i] : 0; }
    // How many numbers the kind needs: 2 for a price, 1 otherwise.
    std::size_t amounts_needed() const { return requirement == RequirementTypes::priceRequirement ? 2 : 1; }
    // The name in the language the flags choose (English, Rusca, Spanish, Arapca, Urduca, Swedish,
    // German, the first that reads 1; Turkish when none does).
    const std::string& display_name() const;

    static void fields(engine::RecordFields<Item>& f);
};

// The kind's name as scene data writes it; "" for a value outside the three kinds.
std::string_view requirement_name(Item::RequirementTypes kind);

template <> struct engine::FieldTraits<Item::RequirementTypes> {
    static void read(Item::RequirementTypes& out, const Json& j, DataContext& ctx);
    static Json write(const Item::RequirementTypes& v);
};
