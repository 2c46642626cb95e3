/*
 * Fills the labels of a weapon panel from texts held in the component. The two Change methods for
 * texts go through item_name or info, which use language to pick one string out of eight. Nothing
 * is cached between calls, so a label changes only when one of these methods runs again.
 */
#include "game/player/WeaponsInfoGet.hpp"

#include <array>

#include "engine/Registry.hpp"
#include "game/base/Keys.hpp"
#include "game/base/Prefs.hpp"

namespace {

// An unset label is skipped, so a panel may leave out whichever labels it does not need.
void show(const engine::Ref<engine::Text>& label, const std::string& text) {
    if (engine::Text* t = label.get()) t->set_text(text);
}

}  // namespace

// The first flag that reads 1 ends the search, so with two flags set the earlier one in the read
// order wins.
int WeaponsInfoGet::language() const {
    for (std::size_t i = 0; i < keys::language_read_order.size(); ++i)
        if (Prefs::get_int(keys::language_read_order[i]) == 1) return static_cast<int>(i);
    // One past the last flag: with seven flags this is 7, the Turkish entry that closes both
    // tables.
    return static_cast<int>(keys::language_read_order.size());
}

// Both tables follow keys::language_read_order, with Turkish last.
const std::string& WeaponsInfoGet::item_name() const {
    // Pointers avoid copying eight strings to return one. The index is unchecked, so a language
    // added to the read order needs an entry in both tables, placed before the Turkish one.
    const std::array<const std::string*, 8> names = {&itemNameEng,  &itemNameRus,     &itemNameEsp,    &itemNameArb,
                                                     &itemNameUrdu, &itemNameSwedish, &itemNameGerman, &itemNameTr};
    return *names[static_cast<std::size_t>(language())];
}

const std::string& WeaponsInfoGet::info() const {
    const std::array<const std::string*, 8> texts = {&Eng, &Rus, &Esp, &Arb, &Urdu, &Swedish, &German, &Tr};
    return *texts[static_cast<std::size_t>(language())];
}

// Damage and defence are not written here; they appear only through ChangeTextDisplay.
void WeaponsInfoGet::on_enable() {
    ChangeItemText();
    ChangeInfoText();
}

// Only ItemNameText is written again; the header label keeps what on_enable gave it.
void WeaponsInfoGet::start() { show(ItemNameText, item_name()); }

void WeaponsInfoGet::ChangeTextDisplay() {
    show(DamageText, std::to_string(DamageValue));
    show(DefenceText, std::to_string(DefenceValue));
    ChangeInfoText();
    ChangeItemText();
}

void WeaponsInfoGet::ChangeInfoText() { show(InfoText, info()); }

void WeaponsInfoGet::ChangeItemText() {
    show(ItemNameText, item_name());
    show(ItemNameHeaderText, item_name());
}

// The quoted names are separate from the C++ identifiers: renaming a member leaves its registered
// name as it was.
STEPPE_COMPONENT(WeaponsInfoGet)
    .field("itemNameTr", &WeaponsInfoGet::itemNameTr)
    .field("itemNameEng", &WeaponsInfoGet::itemNameEng)
    .field("itemNameRus", &WeaponsInfoGet::itemNameRus)
    .field("itemNameEsp", &WeaponsInfoGet::itemNameEsp)
    .field("itemNameArb", &WeaponsInfoGet::itemNameArb)
    .field("itemNameUrdu", &WeaponsInfoGet::itemNameUrdu)
    .field("itemNameSwedish", &WeaponsInfoGet::itemNameSwedish)
    .field("itemNameGerman", &WeaponsInfoGet::itemNameGerman)
    .field("Tr", &WeaponsInfoGet::Tr)
    .field("Eng", &WeaponsInfoGet::Eng)
    .field("Rus", &WeaponsInfoGet::Rus)
    .field("Esp", &WeaponsInfoGet::Esp)
    .field("Arb", &WeaponsInfoGet::Arb)
    .field("Urdu", &WeaponsInfoGet::Urdu)
    .field("Swedish", &WeaponsInfoGet::Swedish)
    .field("German", &WeaponsInfoGet::German)
    .field("ItemNameText", &WeaponsInfoGet::ItemNameText)
    .field("ItemNameHeaderText", &WeaponsInfoGet::ItemNameHeaderText)
    .field("InfoText", &WeaponsInfoGet::InfoText)
    .field("DamageText", &WeaponsInfoGet::DamageText)
    .field("DefenceText", &WeaponsInfoGet::DefenceText)
    .field("DamageValue", &WeaponsInfoGet::DamageValue)
    .field("DefenceValue", &WeaponsInfoGet::DefenceValue)
    .op("ChangeTextDisplay", &WeaponsInfoGet::ChangeTextDisplay)
    .op("ChangeInfoText", &WeaponsInfoGet::ChangeInfoText)
    .op("ChangeItemText", &WeaponsInfoGet::ChangeItemText);
