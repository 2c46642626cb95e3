/*
 * Picks an item's display name by language, lists the record's fields for the engine, and converts
 * the requirement kind to and from scene data. Reading accepts a name or a number, while writing
 * prefers the name, so a kind read as 1 is written back as "priceRequirement".
 */
#include "game/shops/Item.hpp"

#include <array>

#include "game/base/Keys.hpp"
#include "game/base/Prefs.hpp"

namespace {

// The position in this array is the enum's numeric value, so both must keep the same order. The
// spelling "missonUnlockRequirement" is what scene data is matched against.
constexpr std::array<std::string_view, 3> kind_names = {"timeRequirement", "priceRequirement",
                                                        "missonUnlockRequirement"};
constexpr const char* kind_expected =
    "a requirement: \"timeRequirement\", \"priceRequirement\", \"missonUnlockRequirement\" or 0, 1, 2";

}  // namespace

const std::string& Item::display_name() const {
    // In the order of keys::language_read_order, then Turkish.
    const std::array<const std::string*, 8> names = {&itemNameEn, &itemNameRu,  &itemNameEsp, &itemNameArp,
                                                     &itemNameUr, &itemNameSwe, &itemNameGer, &itemName};
    // Names and flags are paired by index, so reordering one list without the other would return a
    // name in the wrong language.
    for (std::size_t i = 0; i < keys::language_read_order.size(); ++i)
        if (Prefs::get_int(keys::language_read_order[i]) == 1) return *names[i];
    return itemName;
}

void Item::fields(engine::RecordFields<Item>& f) {
    f.field("itemName", &Item::itemName)
        .field("itemNameEn", &Item::itemNameEn)
        .field("itemNameRu", &Item::itemNameRu)
        .field("itemNameEsp", &Item::itemNameEsp)
        .field("itemNameArp", &Item::itemNameArp)
        .field("itemNameUr", &Item::itemNameUr)
        .field("itemNameSwe", &Item::itemNameSwe)
        .field("itemNameGer", &Item::itemNameGer)
        .field("itemIconSprite", &Item::itemIconSprite)
        .field("requirement", &Item::requirement)
        .field("requirementAmount", &Item::requirementAmount)
        .field("effectAmount", &Item::effectAmount);
}

std::string_view requirement_name(Item::RequirementTypes kind) {
    const auto i = static_cast<std::size_t>(kind);
    return i < kind_names.size() ? kind_names[i] : std::string_view{};
}

void engine::FieldTraits<Item::RequirementTypes>::read(Item::RequirementTypes& out, const Json& j, DataContext& ctx) {
    if (j.is_string()) {
        const std::string& name = j.get_ref<const std::string&>();
        for (std::size_t i = 0; i < kind_names.size(); ++i)
            if (name == kind_names[i]) {
                out = static_cast<Item::RequirementTypes>(i);
                return;
            }
    } else if (j.is_number_integer() && j.get<std::int64_t>() >= 0 &&
               j.get<std::int64_t>() < static_cast<std::int64_t>(kind_names.size())) {
        out = static_cast<Item::RequirementTypes>(j.get<std::int32_t>());
        return;
    }
    ctx.fail(kind_expected, j);
}

engine::Json engine::FieldTraits<Item::RequirementTypes>::write(const Item::RequirementTypes& v) {
    const std::string_view name = requirement_name(v);
    // A value outside the three kinds has no name and is written as its bare number.
    if (name.empty()) return static_cast<std::int32_t>(v);
    return std::string(name);
}
