#include "engine/WorldSystem.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Runtime.hpp"

namespace engine {
namespace world_systems {

namespace {
struct Decl {
    std::string name;
    int order;
    Factory make;
    std::size_t* slot;
};
std::vector<Decl>& decls() {
    static std::vector<Decl> list;
    return list;
}
bool sorted = false;
}  // namespace

bool declare(std::string_view name, int order, Factory make, std::size_t* slot) {
    decls().push_back({std::string(name), order, make, slot});
    sorted = false;
    return true;
}

std::vector<std::unique_ptr<WorldSystem>> make_all(Runtime& runtime) {
    auto& list = decls();
    if (!sorted) {
        std::sort(list.begin(), list.end(), [](const Decl& a, const Decl& b) {
            return a.order != b.order ? a.order < b.order : a.name < b.name;
        });
        for (std::size_t i = 0; i < list.size(); ++i) *list[i].slot = i;
        sorted = true;
    }
    std::vector<std::unique_ptr<WorldSystem>> out;
    out.reserve(list.size());
    for (const Decl& d : list) out.push_back(d.make(runtime));
    return out;
}

}  // namespace world_systems
}  // namespace engine
