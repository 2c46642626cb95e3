// src/game/world/RandomBlendShapeAnim.hpp — endless blend-shape cycles on the skinned mesh of its own
// object: eyes that blink at irregular intervals, hair that stirs, or a shape that moves back and
// forth without rest. Weights run 0 to 100 and move by the Tween role (its default easing).
//
// Order: awake fetches the skinned mesh renderer of its own object; start runs the start step.
// Start step:
//   1. eyeAnim: BlendShapeAnim is scheduled after speed + a random 0..5 s; otherwise, when
//      hairAnim is not set either, BlendShapeAnim runs now.
//   2. hairAnim: HairBlendShapesAnim runs.
//   3. oneAnim: shape 0 is tweened to 100 over speed seconds, with nothing after it.
// BlendShapeAnim: shape 0 to 100, then to 0 (speed seconds each), then the start step again.
// HairBlendShapesAnim: shape k (random 0..2) to a random 50..99, then to a random 0..49 (drawn
// when the rise ends), then the start step again.
//
// Both eyeAnim and hairAnim set: the blink and the stir are two independent cycles. A finished
// blink runs only the blink's part of the start step (1, then 3), a finished stir only the stir's
// (2, then 3), so each cycle restarts itself alone and the number of cycles never grows. With one
// flag (or none) this is the start step exactly.
//
// The cycles run for the object's life; they stop silently when the component is destroyed (the
// tweens and the scheduled blink belong to it). Without a renderer the cycles still run and move
// nothing.
#pragma once

#include "engine/Component.hpp"
#include "engine/Object.hpp"
#include "engine/render/SkinnedMeshRenderer.hpp"

class RandomBlendShapeAnim : public engine::Component {
public:
    engine::Ref<engine::SkinnedMeshRenderer> skinnedMeshRenderer;  // its own object's, at creation
    float speed = 0.0f;                                            // seconds per tween, and the base of the blink pause
    bool oneAnim = false;                                          // also move shape 0 to 100 at each start step
    bool eyeAnim = false;                                          // blink: shape 0 cycles separated by random pauses
    bool hairAnim = false;  // stir: a random one of shapes 0 to 2 to random amounts

    void BlendShapeAnim();       // one cycle on shape 0
    void HairBlendShapesAnim();  // one stir cycle

protected:
    void awake() override;
    void start() override;

private:
    enum Part : unsigned { Blink = 1, Stir = 2, Both = 3 };
    void start_step(unsigned parts);
};
