/*
 * Resets registered values through a list created on first use, so static initialization order
 * cannot leave it unbuilt.
 */
#include "engine/RunValue.hpp"

#include <vector>

namespace engine {

namespace {
std::vector<RunValueBase*>& all_values() {
    static std::vector<RunValueBase*> list;
    return list;
}
}  // namespace

RunValueBase::RunValueBase() { all_values().push_back(this); }

void RunValueBase::reset_all() {
    for (RunValueBase* v : all_values()) v->reset();
}

}  // namespace engine
