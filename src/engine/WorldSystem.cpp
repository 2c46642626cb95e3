/*
 * Gathers the declared system types in one process-wide list and builds a set of instances from
 * it. Static initialisers append through declare(); the first make_all() sorts the list and writes
 * each type's index to its slot, and make_all() then calls the factories in that order, so a slot
 * indexes the vector it returns.
 */
#include "engine/WorldSystem.hpp"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/Assert.hpp"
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
// A function-local static is built on the first call, so it is ready for declarations whatever the
// order of static initialisation between translation units.
std::vector<Decl>& decls() {
    static std::vector<Decl> list;
    return list;
}
bool sorted = false;
}  // namespace

bool declare(std::string_view name, int order, Factory make, std::size_t* slot) {
    decls().push_back({std::string(name), order, make, slot});
    // A new entry can shift the indices, so the next make_all() must sort and number again.
    sorted = false;
    return true;
}

void not_registered(const std::type_info& type) {
    int status = 0;
    // The result is a malloc'd buffer, or null on failure; `what` copies it before the free.
    char* readable = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    const std::string what = "system<" + std::string(status == 0 && readable ? readable : type.name()) +
                             ">() asked for a type never registered with STEPPE_WORLD_SYSTEM";
    std::free(readable);
    internal_error("registered world system", what.c_str(), __FILE__, __LINE__);
}

std::vector<std::unique_ptr<WorldSystem>> make_all(Runtime& runtime) {
    auto& list = decls();
    if (!sorted) {
        std::sort(list.begin(), list.end(), [](const Decl& a, const Decl& b) {
            return a.order != b.order ? a.order < b.order : a.name < b.name;
        });
        for (std::size_t i = 0; i < list.size(); ++i) {
            STEPPE_ASSERT(i == 0 || list[i - 1].name != list[i].name, "a world system type registers once");
            *list[i].slot = i;
        }
        sorted = true;
    }
    std::vector<std::unique_ptr<WorldSystem>> out;
    out.reserve(list.size());
    for (const Decl& d : list) {
        out.push_back(d.make(runtime));
        STEPPE_ASSERT(out.back() != nullptr, "a world system's factory makes an instance");
    }
    return out;
}

}  // namespace world_systems
}  // namespace engine
