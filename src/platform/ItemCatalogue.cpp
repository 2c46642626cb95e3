/*
 * Reads an item file into a checked list sorted by id, and keeps one shared copy per path for the
 * process. load answers from the kept copies and calls read for a path it lacks; read parses and
 * checks every entry, stopping at the first error. The catalogues are handed out as shared
 * pointers to const, so many holders can use one copy.
 */
#include "platform/ItemCatalogue.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

#include "engine/scene/JsonReader.hpp"

namespace platform {

namespace {

using Json = nlohmann::json;

// Carries the file name so that each check can report the file and the place in it; fail throws
// and never returns.
struct Reader {
    std::string file;
    [[noreturn]] void fail(const std::string& where, const std::string& message) const {
        engine::throw_data_error(file, where, message);
    }
    const Json& member(const Json& item, const std::string& where, const char* key) const {
        auto it = item.find(key);
        if (it == item.end()) fail(where, std::string("missing \"") + key + "\"");
        return *it;
    }
    int whole(const Json& item, const std::string& where, const char* key, int min, int max) const {
        const Json& v = member(item, where, key);
        // The type is tested before the value, so 3.0 is refused. The range is compared as long
        // long before narrowing to int: 5000000000 is reported instead of being cut down to some
        // other id.
        if (!v.is_number_integer() || v.get<long long>() < min || v.get<long long>() > max)
            fail(where + "/" + key, "expected a whole number from " + std::to_string(min) + " to " +
                                        std::to_string(max) + ", got " + v.dump());
        return v.get<int>();
    }
};

ItemKind read_kind(const Reader& r, const Json& item, const std::string& where) {
    const Json& v = r.member(item, where, "kind");
    static const std::pair<const char*, ItemKind> kinds[] = {
        {"sword", ItemKind::Sword}, {"shield", ItemKind::Shield}, {"bow", ItemKind::Bow}, {"arrow", ItemKind::Arrow}};
    // Names match exactly, case included: "Sword" is refused. Anything that is not a string falls
    // through to the same error.
    if (v.is_string())
        for (const auto& [name, kind] : kinds)
            if (v.get<std::string>() == name) return kind;
    r.fail(where + "/kind", "expected \"sword\", \"shield\", \"bow\" or \"arrow\", got " + v.dump());
}

}  // namespace

const char* item_kind_name(ItemKind kind) {
    switch (kind) {
        case ItemKind::Sword: return "sword";
        case ItemKind::Shield: return "shield";
        case ItemKind::Bow: return "bow";
        case ItemKind::Arrow: return "arrow";
    }
    return "?";
}

namespace {

// The catalogues read so far, by file.
struct KeptCatalogues {
    std::mutex lock;
    std::map<std::filesystem::path, std::shared_ptr<const ItemCatalogue>> files;
};

KeptCatalogues& kept() {
    // Built at the first call, which C++ makes thread-safe, so it is ready however early a
    // catalogue is asked for.
    static KeptCatalogues catalogues;
    return catalogues;
}

}  // namespace

void ItemCatalogue::forget(const std::filesystem::path& path) {
    std::lock_guard guard(kept().lock);
    // Drops only the kept pointer; whoever already holds the catalogue goes on using the old one.
    kept().files.erase(path);
}

std::shared_ptr<const ItemCatalogue> ItemCatalogue::load(const std::filesystem::path& path) {
    // The lock is held through the read, so two threads asking for the same file parse it once.
    // read must therefore not call load or forget: the mutex is not recursive.
    std::lock_guard guard(kept().lock);
    auto& cache = kept().files;
    // Paths are compared as spelled, so "a/items.json" and "a/./items.json" are kept separately.
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    // If this throws, nothing has been stored, and the next load tries the file again.
    auto catalogue = read(path);
    cache.emplace(path, catalogue);
    return catalogue;
}

std::shared_ptr<const ItemCatalogue> ItemCatalogue::read(const std::filesystem::path& path) {
    Reader r{path.filename().string()};
    const Json doc = engine::JsonReader::parse_file(path, r.file);
    if (!doc.is_object()) r.fail("", "expected an object with \"format\" and \"items\"");
    if (r.whole(doc, "", "format", 1, 1) != 1) r.fail("/format", "expected 1");
    const Json& list = r.member(doc, "", "items");
    if (!list.is_array()) r.fail("/items", "expected a list, got " + list.dump());

    auto catalogue = std::make_shared<ItemCatalogue>();
    // Maps each id to its index in the file, for the duplicate check below.
    std::map<int, std::size_t> seen;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string where = "/items/" + std::to_string(i);
        const Json& item = list[i];
        if (!item.is_object()) r.fail(where, "expected an object, got " + item.dump());
        ItemDef def;
        def.id = r.whole(item, where, "id", 0, 1'000'000);
        const Json& name = r.member(item, where, "name");
        if (!name.is_string()) r.fail(where + "/name", "expected a text, got " + name.dump());
        def.name = name.get<std::string>();
        def.kind = read_kind(r, item, where);
        def.area = r.whole(item, where, "area", -1, 1);
        const Json& damage = r.member(item, where, "damage");
        if (!damage.is_number() || !std::isfinite(damage.get<double>()) || damage.get<double>() < 0)
            r.fail(where + "/damage", "expected a finite number of 0 or more, got " + damage.dump());
        def.damage = damage.get<float>();
        // emplace leaves an existing entry alone and returns it. With id 7 at entries 0 and 2, the
        // error at /items/2/id says item 7 is already /items/0.
        if (auto [at, fresh] = seen.emplace(def.id, i); !fresh)
            r.fail(where + "/id",
                   "item " + std::to_string(def.id) + " is already /items/" + std::to_string(at->second));
        catalogue->items_.push_back(std::move(def));
    }
    // find searches by halving and needs this order; the order of the file is lost here.
    std::sort(catalogue->items_.begin(), catalogue->items_.end(),
              [](const ItemDef& a, const ItemDef& b) { return a.id < b.id; });
    return catalogue;
}

std::shared_ptr<const ItemCatalogue> ItemCatalogue::of_content(const std::filesystem::path& content_dir) {
    return load(content_dir / "items.json");
}

const ItemDef* ItemCatalogue::find(int id) const {
    // lower_bound gives the first id not below the one sought, so it must still be compared. Among
    // 2, 5 and 9, looking for 6 lands on 9 and gives null; looking for 10 reaches the end.
    auto it = std::lower_bound(items_.begin(), items_.end(), id, [](const ItemDef& d, int v) { return d.id < v; });
    return it != items_.end() && it->id == id ? &*it : nullptr;
}

}  // namespace platform
