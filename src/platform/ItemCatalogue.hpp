// ItemCatalogue: every item a character can hold, from the content file items.json.
//
// File: { "format": 1, "items": [ { "id", "name", "kind", "area", "damage" }, ... ] }
//   id      a whole number, unique in the file
//   kind    "sword", "shield", "bow" or "arrow"
//   area    the equip area the item goes in: 0 the weapon hand, 1 the shield arm, -1 none
//   damage  the blow or shot damage, a finite number ≥ 0
// A file is read once per process and kept; errors are SceneDataError naming the file, the JSON
// pointer and what was expected.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace platform {

enum class ItemKind { Sword, Shield, Bow, Arrow };

struct ItemDef {
    int id = 0;
    std::string name;
    ItemKind kind = ItemKind::Sword;
    int area = -1;  // -1: cannot be equipped
    float damage = 0.0f;
};

class ItemCatalogue {
public:
    static constexpr int weapon_area = 0;
    static constexpr int shield_area = 1;

    // The catalogue of `path` (read at the first call; throws SceneDataError when it is bad).
    static std::shared_ptr<const ItemCatalogue> load(const std::filesystem::path& path);
    // The catalogue of `path` read afresh, whatever was read before (throws SceneDataError).
    static std::shared_ptr<const ItemCatalogue> read(const std::filesystem::path& path);
    // Forgets the catalogue kept for `path`: the next load() reads the file again.
    static void forget(const std::filesystem::path& path);
    // The catalogue of a content folder: CONTENT/items.json.
    static std::shared_ptr<const ItemCatalogue> of_content(const std::filesystem::path& content_dir);

    const ItemDef* find(int id) const;  // null for an id the catalogue lacks
    const std::vector<ItemDef>& items() const { return items_; }

private:
    std::vector<ItemDef> items_;  // sorted by id
};

const char* item_kind_name(ItemKind kind);

}  // namespace platform
