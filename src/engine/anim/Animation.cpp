#include "engine/anim/Animation.hpp"

#include <algorithm>

#include "engine/Runtime.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/anim/ClipPlayer.hpp"

namespace engine {

Animation::Animation(Runtime& runtime) : runtime_(runtime) {}

Animation::~Animation() = default;

template <class T> void Animation::compact(std::vector<T*>& list) {
    std::erase(list, nullptr);
    for (std::size_t i = 0; i < list.size(); ++i) list[i]->slot_ = static_cast<int>(i);
}

void Animation::frame(double dt) {
    if (dirty_) {
        compact(players_);
        compact(animators_);
        dirty_ = false;
    }
    const std::size_t players = players_.size();
    for (std::size_t i = 0; i < players; ++i)
        if (ClipPlayer* p = players_[i]) p->advance(dt);
    const std::size_t animators = animators_.size();
    for (std::size_t i = 0; i < animators; ++i)
        if (Animator* a = animators_[i]) a->advance(dt);
    if (!dirty_) return;
    compact(players_);
    compact(animators_);
    dirty_ = false;
}

std::shared_ptr<const AnimatorController> Animation::controller(std::string_view name) {
    if (auto it = controllers_.find(name); it != controllers_.end()) return it->second;
    auto c = std::make_shared<const AnimatorController>(AnimatorController::load(runtime_.content_dir(), name));
    controllers_.emplace(std::string(name), c);
    return c;
}

void Animation::add(ClipPlayer& player) {
    if (player.slot_ >= 0) return;
    player.slot_ = static_cast<int>(players_.size());
    players_.push_back(&player);
}

void Animation::remove(ClipPlayer& player) {
    if (player.slot_ < 0) return;
    players_[static_cast<std::size_t>(player.slot_)] = nullptr;
    player.slot_ = -1;
    dirty_ = true;  // compacted around the next frame, so a scene's unload stays linear
}

void Animation::add(Animator& animator) {
    if (animator.slot_ >= 0) return;
    animator.slot_ = static_cast<int>(animators_.size());
    animators_.push_back(&animator);
}

void Animation::remove(Animator& animator) {
    if (animator.slot_ < 0) return;
    animators_[static_cast<std::size_t>(animator.slot_)] = nullptr;
    animator.slot_ = -1;
    dirty_ = true;
}

STEPPE_WORLD_SYSTEM(Animation, 20)

}  // namespace engine
