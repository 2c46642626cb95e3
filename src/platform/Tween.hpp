// Tween: the value-tweening role. Moves a float (a field of a component, or anything behind a
// getter and a setter) from its current value to an end value over a duration.
//
// Reach it with Tween::of(runtime) (a world system, order 30: it advances in frame(), after the
// components' update() and after animation).
//
// Rules:
// - The default easing is ease-out quadratic: value = from + (end - from) × (1 - (1 - t)²), with
//   t the share of the duration gone. set_ease() picks linear or ease-in-out quadratic instead.
// - A tween reads its start value through the getter when it first advances (so a tween made
//   behind another in a sequence starts from wherever that one left the value), then writes
//   through the setter once per frame. Its last write is the end value exactly (a tween within a
//   microsecond of its duration counts as done); the completion step (on_complete) runs right
//   after it. A duration of 0 or less writes the end value at the first advance.
// - Time: scaled game time by default, so tweens stand still while the time scale is 0;
//   set_real_time() counts real seconds instead. A tween first advances in the frame after the
//   one it was made in.
// - Every tween has a target: the component it was made with (kill(target) and count(target) take
//   that component, not its object). A tween whose target is destroyed (or was already gone
//   when the tween was asked for) ends silently: no more writes, no completion, and the steps
//   after it in a sequence end too.
// - Sequences: then(first, next) makes `next` wait until `first` completes; it then starts in
//   the next frame. Chains of any length are made by calling then() along them; call() adds a
//   step that only runs a function, wait() one that only lets time pass.
// - kill(id) ends a tween silently, with the steps after it. kill(id, true) completes it at once:
//   the end value is written, the completion runs, and the next step of its sequence starts as
//   if it had ended by itself.
// - kill(target[, complete]) does the same to every tween of that target, waiting steps included,
//   in the order they were made; with completion, steps released meanwhile are completed too (but
//   not tweens that the completions make anew). Without completion unless asked: stopping a
//   capture bar or a fishing slider must not run what their completion does. Killing the tweens
//   of one target never touches the value of another.
// - Tweens advance in the order they were made. Two tweens may move the same value at once; both
//   write each frame, the one made later last, so it wins.
// - Handles (TweenId) read as ended once their tween is over; every call with an ended handle
//   does nothing (and active() reads false), so keeping one is always safe.
// - Setters and completion steps may make, kill or finish any tween, this one included.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <type_traits>
#include <vector>

#include "engine/Component.hpp"
#include "engine/Object.hpp"
#include "engine/SlotPool.hpp"
#include "engine/WorldSystem.hpp"

namespace engine {
class Runtime;
}

namespace platform {

enum class Ease : std::uint8_t { OutQuad, Linear, InOutQuad };

float ease(Ease curve, float t);  // t in 0..1 to the share of the way, 0..1

struct TweenId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;  // 0: no tween
    bool operator==(const TweenId&) const = default;
    explicit operator bool() const { return generation != 0; }
};

class Tween final : public engine::WorldSystem {
public:
    static constexpr Ease default_ease = Ease::OutQuad;

    explicit Tween(engine::Runtime& runtime);
    ~Tween() override;
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    static Tween& of(engine::Runtime& runtime);

    // A tween of get()/set() to `end` over `duration` seconds; an empty id if target is gone.
    TweenId to(engine::Component& target, std::function<float()> get, std::function<void(float)> set, float end,
               float duration);
    // A tween of a float field of the target component (or of a base of its type), written
    // directly, without any setter the component may have.
    template <class C, class B> TweenId to(C& target, float B::*field, float end, float duration) {
        static_assert(std::is_base_of_v<engine::Component, C> && std::is_base_of_v<B, C>);
        B* t = &target;  // only used while the target is alive (checked every frame)
        return to_field(target, &(t->*field), end, duration);
    }
    TweenId call(engine::Component& target, std::function<void()> step);  // a step that runs `step`
    TweenId wait(engine::Component& target, float seconds);               // a step that waits

    // Options of a live tween; each returns `id` so they chain. Ended ids are ignored.
    TweenId on_complete(TweenId id, std::function<void()> step);
    TweenId set_ease(TweenId id, Ease curve);
    TweenId set_real_time(TweenId id, bool real = true);
    // `next` (a tween that has not started, and follows nothing yet) waits for `first`; returns
    // `next`. Misuse (next started, or already in a sequence) is refused and returns an empty id.
    TweenId then(TweenId first, TweenId next);

    bool active(TweenId id) const;   // running, or waiting for its turn in a sequence
    bool waiting(TweenId id) const;  // waiting for the step before it
    void kill(TweenId id, bool complete = false);
    // Every tween of `target` (see the rules above); returns how many ended (without completion:
    // the steps after them in their sequences included).
    int kill(const engine::Object& target, bool complete = false);
    int count(const engine::Object& target) const;       // live tweens of target, waiting ones included
    std::size_t count() const { return slots_.live(); }  // live tweens

    void frame(double dt) override;

private:
    enum class Kind : std::uint8_t { Value, Call, Wait };
    struct Record {
        engine::Ref<engine::Component> target;
        engine::ObjectId target_id;
        std::function<float()> get;
        std::function<void(float)> set;
        float* field = nullptr;      // a field of the target, read and written directly (get/set unused)
        std::function<void()> step;  // Call's function
        std::function<void()> done;  // the completion step
        TweenId next;
        std::uint64_t serial = 0;
        std::uint64_t born_frame = 0;
        double elapsed = 0.0;
        float from = 0.0f, end = 0.0f, duration = 0.0f;
        Kind kind = Kind::Value;
        Ease curve = default_ease;
        bool real_time = false, started = false, queued = false, chained = false;
    };
    struct Slot {
        std::uint32_t generation = 1;
        std::uint32_t next_free = engine::no_slot;
        bool live = false;
        Record r;
    };

    TweenId make(engine::Component& target, Kind kind);
    TweenId to_field(engine::Component& target, float* field, float end, float duration);
    Record* find(TweenId id);
    const Record* find(TweenId id) const;
    void advance(std::uint32_t index, double scaled, double real);
    void finish(std::uint32_t index);        // end value written already: completion, release
    void end_silently(std::uint32_t index);  // with the steps after it
    void free_slot(std::uint32_t index);

    engine::Runtime& runtime_;
    // A deque: a record stays put while its setter runs, even when the setter makes tweens.
    engine::SlotPool<Slot, std::deque<Slot>> slots_;
    std::vector<std::uint32_t> order_;         // live slots (and ones ended this frame), oldest first
    std::vector<std::uint32_t> pending_free_;  // ended since the frame began; reusable next frame
    std::uint64_t next_serial_ = 1;
};

}  // namespace platform
