/*
 * Steps the clip players and animators that have joined, and hands out controllers from a cache
 * keyed by name.
 */
#include "engine/anim/Animation.hpp"

#include <algorithm>

#include "engine/Runtime.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/anim/ClipPlayer.hpp"

namespace engine {

Animation::Animation(Runtime& runtime) : runtime_(runtime) {}

Animation::~Animation() = default;

void Animation::frame(double dt) {
    // Players go first, so an event call from an animator sees clip players already advanced for
    // this frame.
    players_.for_each([dt](ClipPlayer& p) { p.advance(dt); });
    animators_.for_each([dt](Animator& a) { a.advance(dt); });
}

std::shared_ptr<const AnimatorController> Animation::controller(std::string_view name) {
    if (auto it = controllers_.find(name); it != controllers_.end()) return it->second;
    // If load() throws, emplace() is not reached and the cache stays as it was.
    auto c = std::make_shared<const AnimatorController>(AnimatorController::load(runtime_.content_dir(), name));
    controllers_.emplace(std::string(name), c);
    return c;
}

void Animation::add(ClipPlayer& player) { players_.add(player); }
void Animation::remove(ClipPlayer& player) { players_.remove(player); }
void Animation::add(Animator& animator) { animators_.add(animator); }
void Animation::remove(Animator& animator) { animators_.remove(animator); }

STEPPE_WORLD_SYSTEM(Animation, 20)

}  // namespace engine
