/*
 * Runs tweens, function calls and waits as records in reusable slots, advanced once per frame in
 * the order they were made. Handles carry a slot index and a generation, and find() turns them
 * back into a record or null, which is why the other methods look a record up again after running
 * a caller's function. An ended slot is only marked during the frame; the start of the next one
 * drops it from the order and makes it reusable. Sequences are records linked by their next
 * handle, with the later ones skipped until the one before finishes.
 */
#include "platform/Tween.hpp"

#include <algorithm>
#include <utility>

#include "engine/Runtime.hpp"

namespace platform {

float ease(Ease curve, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (curve) {
        case Ease::Linear: return t;
        // Two parabolas that meet at 0.5: t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
        case Ease::InOutQuad: return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
        case Ease::OutQuad: break;
    }
    // OutQuad, the default: t = 0.5 is already 0.75 of the way.
    return 1.0f - (1.0f - t) * (1.0f - t);
}

Tween::Tween(engine::Runtime& runtime) : runtime_(runtime) {}

Tween::~Tween() = default;

Tween& Tween::of(engine::Runtime& runtime) { return runtime.system<Tween>(); }

TweenId Tween::make(engine::Component& target, Kind kind) {
    if (!target.alive()) return {};             // ends silently before it begins
    const std::uint32_t index = slots_.take();  // a fresh record
    Slot& slot = slots_[index];
    slot.live = true;
    slot.r.target = engine::Ref<engine::Component>(&target);
    slot.r.target_id = target.id();
    slot.r.kind = kind;
    // Serials only grow, so kill(target) can tell older tweens from those made while it runs.
    slot.r.serial = next_serial_++;
    slot.r.born_frame = runtime_.frame_count();
    order_.push_back(index);
    return {index, slot.generation};
}

TweenId Tween::to(engine::Component& target, std::function<float()> get, std::function<void(float)> set, float end,
                  float duration) {
    const TweenId id = make(target, Kind::Value);
    // Null when the target was gone: the arguments are dropped and the empty id is returned.
    if (Record* r = find(id)) {
        r->get = std::move(get);
        r->set = std::move(set);
        r->end = end;
        r->duration = duration;
    }
    return id;
}

TweenId Tween::to_field(engine::Component& target, float* field, float end, float duration) {
    const TweenId id = make(target, Kind::Value);
    if (Record* r = find(id)) {
        r->field = field;
        r->end = end;
        r->duration = duration;
    }
    return id;
}

TweenId Tween::call(engine::Component& target, std::function<void()> step) {
    const TweenId id = make(target, Kind::Call);
    if (Record* r = find(id)) r->step = std::move(step);
    return id;
}

TweenId Tween::wait(engine::Component& target, float seconds) {
    const TweenId id = make(target, Kind::Wait);
    if (Record* r = find(id)) r->duration = seconds;
    return id;
}

TweenId Tween::on_complete(TweenId id, std::function<void()> step) {
    if (Record* r = find(id)) r->done = std::move(step);
    return id;
}

TweenId Tween::set_ease(TweenId id, Ease curve) {
    if (Record* r = find(id)) r->curve = curve;
    return id;
}

TweenId Tween::set_real_time(TweenId id, bool real) {
    if (Record* r = find(id)) r->real_time = real;
    return id;
}

TweenId Tween::then(TweenId first, TweenId next) {
    Record* a = find(first);
    Record* b = find(next);
    // A step has at most one follower and one predecessor, so a sequence stays a single line that
    // finish() and end_silently() can walk through next.
    if (!a || !b || first == next || b->started || b->chained || a->next) return {};
    a->next = next;
    b->queued = true;
    // Unlike queued, this is not cleared when the step is released, so a step that has followed
    // one tween can't be put behind another.
    b->chained = true;
    return next;
}

Tween::Record* Tween::find(TweenId id) {
    if (!id || id.index >= slots_.size()) return nullptr;
    Slot& s = slots_[id.index];
    // A generation that differs from the slot's marks an old handle, even if the slot is live
    // again for another tween.
    return s.live && s.generation == id.generation ? &s.r : nullptr;
}

const Tween::Record* Tween::find(TweenId id) const { return const_cast<Tween*>(this)->find(id); }

bool Tween::active(TweenId id) const { return find(id) != nullptr; }

bool Tween::waiting(TweenId id) const {
    const Record* r = find(id);
    return r && r->queued;
}

void Tween::free_slot(std::uint32_t index) {
    // The record (and its functions, one of which may be running now) stays untouched until the
    // slot is reused, which is not before the next frame begins.
    slots_[index].live = false;
    slots_.retire(index);
    pending_free_.push_back(index);
}

void Tween::end_silently(std::uint32_t index) {
    TweenId next = slots_[index].r.next;
    free_slot(index);
    // Ends at the first handle that find() rejects: the empty one after the last step, or a step
    // that has already ended.
    while (Record* r = find(next)) {
        const TweenId after = r->next;
        free_slot(next.index);
        next = after;
    }
}

void Tween::finish(std::uint32_t index) {
    Record& r = slots_[index].r;
    // The completion is moved out and the slot freed before it runs, so it sees this tween as
    // ended and can't finish it twice. The next step is released first as well, so the completion
    // may already kill it.
    std::function<void()> done = std::move(r.done);
    const TweenId next = r.next;
    free_slot(index);
    if (Record* n = find(next)) {
        n->queued = false;
        n->born_frame = runtime_.frame_count();  // starts in the next frame
    }
    if (done) done();
}

void Tween::kill(TweenId id, bool complete) {
    Record* r = find(id);
    if (!r) return;
    // With the target gone there is nothing to write to, so even a completing kill ends silently.
    if (!complete || !r->target) return end_silently(id.index);
    if (r->kind == Kind::Value && r->field) {
        *r->field = r->end;
    } else if (r->kind == Kind::Value) {
        r->set(r->end);
        if (!find(id)) return;  // the setter ended it
    } else if (r->kind == Kind::Call) {
        r->step();
        if (!find(id)) return;
    }
    finish(id.index);
}

int Tween::kill(const engine::Object& target, bool complete) {
    const std::uint64_t before = next_serial_;  // tweens made by completions are left alone
    const engine::ObjectId who = target.id();
    const std::size_t live_before = slots_.live();
    int ended = 0;
    // A completed step may release one that stands earlier in the order. If B was made before A
    // but follows it, the first pass skips B and completes A, and the second completes B. The loop
    // stops after a pass that ends nothing.
    for (bool again = true; again;) {
        again = false;
        // Indexed, because completions may make tweens and so grow order_, which would invalidate
        // iterators.
        for (std::size_t k = 0; k < order_.size(); ++k) {
            const std::uint32_t i = order_[k];
            Slot& s = slots_[i];
            if (!s.live || s.r.target_id != who || s.r.serial >= before) continue;
            // With completion, a waiting step is done when the step before it releases it.
            if (complete && s.r.queued) continue;
            kill(TweenId{i, s.generation}, complete);
            ++ended;
            again = complete;
        }
    }
    // No caller's function runs on this path, so the drop in live slots is exactly the number
    // ended, followers of other targets too.
    if (!complete) return static_cast<int>(live_before - slots_.live());  // steps after them included
    // Waiting steps of the target whose predecessors belong to others: end them as well.
    for (std::size_t k = 0; k < order_.size(); ++k) {
        const std::uint32_t i = order_[k];
        Slot& s = slots_[i];
        if (!s.live || s.r.target_id != who || s.r.serial >= before) continue;
        // Lets waiting() read false while this step's setter or function runs.
        s.r.queued = false;
        kill(TweenId{i, s.generation}, true);
        ++ended;
    }
    return ended;
}

int Tween::count(const engine::Object& target) const {
    int n = 0;
    for (const Slot& s : slots_.slots()) n += s.live && s.r.target_id == target.id();
    return n;
}

void Tween::advance(std::uint32_t index, double scaled, double real) {
    Record& r = slots_[index].r;
    if (!r.target) return end_silently(index);
    // Taken before any caller's function runs, to check afterwards whether this tween still
    // exists.
    const TweenId id{index, slots_[index].generation};
    r.elapsed += r.real_time ? real : scaled;
    if (r.kind == Kind::Call) {
        r.step();
        if (find(id)) finish(index);
        return;
    }
    // Within a microsecond counts as there: 0.1 s frames end a 0.3 s tween in three frames.
    const double share = r.elapsed + 1e-6 >= r.duration ? 1.0 : r.elapsed / r.duration;
    if (r.kind == Kind::Wait) {
        if (share >= 1.0) finish(index);
        return;
    }
    // The start value is read here rather than when the tween is made, so a sequenced step picks
    // up what the step before it left.
    if (!r.started) {
        r.started = true;
        if (r.field) {
            r.from = *r.field;
        } else {
            r.from = r.get();
            if (!find(id)) return;  // the getter ended it
        }
    }
    const bool last = share >= 1.0;
    // From 2 to 10 at half time with OutQuad gives 2 + 8 × 0.75 = 8. The last write uses the end
    // itself, free of rounding.
    const float value = last ? r.end : r.from + (r.end - r.from) * ease(r.curve, static_cast<float>(share));
    if (r.field) *r.field = value;
    else r.set(value);
    // The setter may have killed or completed this tween; finishing it again would free the slot
    // twice.
    if (last && find(id)) finish(index);
}

void Tween::frame(double dt) {
    if (!pending_free_.empty()) {
        // Ended slots must leave order_ before they are recycled; a reused slot would otherwise
        // stand in it twice and advance twice a frame.
        std::erase_if(order_, [this](std::uint32_t i) { return !slots_[i].live; });
        for (const std::uint32_t index : pending_free_) slots_.recycle(index);  // last ended, first reused
        pending_free_.clear();
    }
    const double real = runtime_.unscaled_delta_time();
    const std::uint64_t frame = runtime_.frame_count();
    const std::size_t count = order_.size();  // tweens made meanwhile start next frame anyway
    for (std::size_t k = 0; k < count; ++k) {
        const std::uint32_t i = order_[k];
        const Slot& s = slots_[i];
        // The frame check skips tweens made in this frame and steps released in it, wherever they
        // stand in the order.
        if (!s.live || s.r.queued || s.r.born_frame == frame) continue;
        advance(i, dt, real);
    }
}

STEPPE_WORLD_SYSTEM(Tween, 30)

}  // namespace platform
