// Animation: the world system that advances clip players and animators once per frame.
//
// Needs: ClipPlayer and Animator components join in their on_enable and leave in their
// on_disable, so a disabled component or one on an inactive object holds where it is.
// It is the world system of order 20 (WorldSystem.hpp): frame(dt) runs after the components'
// update(), with the scaled frame time, so animation stands still while the time scale is 0.
// In one frame: every clip player, then every animator, each list in the order they joined.
// Whatever a component started or set during this frame's update() is seen by this frame's
// advance (see ClipPlayer.hpp and Animator.hpp for what that means for each).
// Animation events run inside frame(); they may create, destroy, enable or disable anything:
// a component that leaves meanwhile is skipped, one that joins is first advanced next frame.
// Controllers (AnimatorController.hpp) are read once per runtime and shared by name.
// Data: two member lists (MemberList.hpp), so joining and leaving cost O(1) and a steady frame
// allocates nothing.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/MemberList.hpp"
#include "engine/WorldSystem.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/anim/AnimatorController.hpp"
#include "engine/anim/ClipPlayer.hpp"

namespace engine {

class Runtime;

class Animation final : public WorldSystem {
public:
    explicit Animation(Runtime& runtime);
    ~Animation() override;
    Animation(const Animation&) = delete;
    Animation& operator=(const Animation&) = delete;

    void frame(double dt) override;

    // The controller CONTENT/animators/NAME.json, read on first use and kept for the runtime's
    // life. Throws SceneDataError for a missing or bad file (a failed read is not kept, so a
    // fixed file is read again on the next ask).
    std::shared_ptr<const AnimatorController> controller(std::string_view name);
    // Forgets the controllers read so far: the next ask reads its file again (animators already
    // running keep theirs).
    void forget_controllers() { controllers_.clear(); }

    std::size_t clip_player_count() const { return players_.size(); }
    std::size_t animator_count() const { return animators_.size(); }

    // For ClipPlayer and Animator only (their on_enable / on_disable).
    void add(ClipPlayer& player);
    void remove(ClipPlayer& player);
    void add(Animator& animator);
    void remove(Animator& animator);

private:
    Runtime& runtime_;
    MemberList<ClipPlayer, &ClipPlayer::animation_place> players_;
    MemberList<Animator, &Animator::animation_place> animators_;
    std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>> controllers_;
};

}  // namespace engine
