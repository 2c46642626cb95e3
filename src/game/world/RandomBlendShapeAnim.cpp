/*
 * Runs blend-shape weight animations as chains of tweens that restart themselves. The start step
 * launches the cycles its part bits allow, and each cycle ends with a call back into that step
 * carrying only its own bit, so blink and stir run side by side without starting each other. The
 * renderer is fetched in awake, before start launches the first tween, and is looked up again at
 * each read and write of a weight.
 */
#include "game/world/RandomBlendShapeAnim.hpp"

#include "engine/Random.hpp"
#include "engine/GameObject.hpp"
#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"
#include "platform/Tween.hpp"

namespace {

// A tween of one blend-shape weight of the animator's renderer (nothing moves once it is gone). The
// tween lives no longer than its owner, so the steps hold the owner itself: a pointer and an index
// fit the function's own storage, and starting a tween allocates nothing.
platform::TweenId tween_shape(RandomBlendShapeAnim& owner, int shape, float end, float duration) {
    RandomBlendShapeAnim* self = &owner;
    return platform::Tween::of(owner.runtime())
        .to(
            owner,
            [self, shape] {
                const engine::SkinnedMeshRenderer* r = self->skinnedMeshRenderer.get();
                return r ? r->get_blend_shape_weight(shape) : 0.0f;
            },
            [self, shape](float weight) {
                if (engine::SkinnedMeshRenderer* r = self->skinnedMeshRenderer.get())
                    r->set_blend_shape_weight(shape, weight);
            },
            end, duration);
}

}  // namespace

void RandomBlendShapeAnim::awake() { skinnedMeshRenderer = get_component<engine::SkinnedMeshRenderer>(); }

void RandomBlendShapeAnim::start() { start_step(Both); }

void RandomBlendShapeAnim::start_step(unsigned parts) {
    if (parts & Blink) {
        // With speed 0.2 the pause before a blink lies between 0.2 and 5.2 s, drawn anew for each
        // blink.
        if (eyeAnim) invoke(&RandomBlendShapeAnim::BlendShapeAnim, speed + runtime().random().range(0.0f, 5.0f));
        else if (!hairAnim) BlendShapeAnim();
    }
    if ((parts & Stir) && hairAnim) HairBlendShapesAnim();
    if (oneAnim) tween_shape(*this, 0, 100.0f, speed);
}

void RandomBlendShapeAnim::BlendShapeAnim() {
    platform::Tween& tween = platform::Tween::of(runtime());
    const platform::TweenId up = tween_shape(*this, 0, 100.0f, speed);
    // The fall is chained behind the rise and the restart behind the fall, so one cycle takes
    // twice speed: 0.4 s for a speed of 0.2.
    const platform::TweenId down = tween.then(up, tween_shape(*this, 0, 0.0f, speed));
    tween.then(down, tween.call(*this, [this] { start_step(Blink); }));
}

void RandomBlendShapeAnim::HairBlendShapesAnim() {
    engine::Random& random = runtime().random();
    const int shape = random.range(0, 3);
    const float peak = static_cast<float>(random.range(50, 100));
    const platform::TweenId rise = tween_shape(*this, shape, peak, speed);
    // The fall is built in the completion callback because its target is drawn only when the rise
    // ends. A stir may go from 0 to 73 to 12, and a later one that draws the same shape starts
    // from 12.
    platform::Tween::of(runtime()).on_complete(rise, [this, shape] {
        platform::Tween& tween = platform::Tween::of(runtime());
        const float rest = static_cast<float>(runtime().random().range(0, 50));
        const platform::TweenId fall = tween_shape(*this, shape, rest, speed);
        tween.then(fall, tween.call(*this, [this] { start_step(Stir); }));
    });
}

STEPPE_COMPONENT(RandomBlendShapeAnim)
    .field("skinnedMeshRenderer", &RandomBlendShapeAnim::skinnedMeshRenderer)
    .field("speed", &RandomBlendShapeAnim::speed)
    .field("oneAnim", &RandomBlendShapeAnim::oneAnim)
    .field("eyeAnim", &RandomBlendShapeAnim::eyeAnim)
    .field("hairAnim", &RandomBlendShapeAnim::hairAnim)
    .op("BlendShapeAnim", &RandomBlendShapeAnim::BlendShapeAnim)
    .op("HairBlendShapesAnim", &RandomBlendShapeAnim::HairBlendShapesAnim);
