#include "engine/Scheduler.hpp"

#include <algorithm>
#include <cmath>

#include "engine/Component.hpp"
#include "engine/Lifecycle.hpp"

namespace engine {

namespace {

template <class E> bool before(const E& a, const E& b) { return a.due != b.due ? a.due < b.due : a.seq < b.seq; }
template <class E> bool after(const E& a, const E& b) { return before(b, a); }

// A small tolerance absorbs the rounding of summed frame times (6 × 1/60 is 0.1).
constexpr double tolerance = 1e-9;

}  // namespace

// --- Wheel ---------------------------------------------------------------------------------------


std::int64_t Scheduler::Wheel::tick_of(double time) {
    // Capped so that a delay of centuries (or infinity) still converts to a tick.
    return static_cast<std::int64_t>(std::floor(std::min(time * ticks_per_second, 0x1p60)));
}

void Scheduler::Wheel::insert_sorted(std::vector<Entry>& bucket, std::size_t from, const Entry& entry) {
    // A full bucket grows at once to the most any bucket has needed (up to a few dozen entries,
    // so that one burst at a start does not make every room large): the rooms going round the
    // wheel each grow once to the busiest bucket's size, not step by step as each meets a burst.
    if (bucket.size() == bucket.capacity()) {
        room_ = std::max(room_, bucket.capacity() * 2);
        bucket.reserve(std::max(bucket.capacity() * 2, std::min(room_, max_jump_room)));
    }
    if (bucket.size() <= from || before(bucket.back(), entry)) {
        bucket.push_back(entry);
        return;
    }
    const auto at = std::upper_bound(bucket.begin() + static_cast<std::ptrdiff_t>(from), bucket.end(), entry,
                                     [](const Entry& a, const Entry& b) { return before(a, b); });
    bucket.insert(at, entry);
}

void Scheduler::Wheel::push(const Entry& entry) {
    // The buckets are made with the first call: a runtime that never schedules on this clock
    // never pays for them (a start of the program makes two).
    if (buckets_.empty()) buckets_.resize(bucket_count);
    // An entry due before the bucket being drained joins that bucket; its order there still holds.
    const std::int64_t tick = std::max(tick_of(entry.due), cursor_);
    if (tick >= cursor_ + bucket_count) {
        far_.push_back(entry);
        std::push_heap(far_.begin(), far_.end(), after<Entry>);
        return;
    }
    const auto b = static_cast<std::size_t>(tick & (bucket_count - 1));
    auto& bucket = buckets_[b];
    // A bucket's first entry takes the room a drained bucket left, or room for a few, so that a
    // steady load does not grow it one step at a time.
    if (bucket.capacity() == 0) {
        if (spare_.empty()) {
            bucket.reserve(std::max(first_bucket_room, std::min(room_, max_jump_room)));
        } else {
            bucket.swap(spare_.back());
            spare_.pop_back();
        }
    }
    occupied_[b / word_bits] |= std::uint64_t{1} << (b % word_bits);
    insert_sorted(bucket, tick == cursor_ ? head_ : 0, entry);
    ++in_wheel_;
}

void Scheduler::Wheel::advance(std::int64_t last) {
    const auto b = static_cast<std::size_t>(cursor_ & (bucket_count - 1));
    auto& done = buckets_[b];
    if (done.capacity() > 0) {  // its room goes round to the next bucket taking a first entry
        done.clear();
        spare_.emplace_back().swap(done);
    }
    occupied_[b / word_bits] &= ~(std::uint64_t{1} << (b % word_bits));
    head_ = 0;
    ++cursor_;
    if (in_wheel_ == 0) {  // nothing between here and the next far entry: skip the empty buckets
        const std::int64_t far_tick = far_.empty() ? last : tick_of(far_.front().due);
        cursor_ = std::max(cursor_, std::min(last, far_tick));
    }
    while (!far_.empty() && tick_of(far_.front().due) < cursor_ + bucket_count) {
        std::pop_heap(far_.begin(), far_.end(), after<Entry>);
        const Entry entry = far_.back();
        far_.pop_back();
        push(entry);
    }
}

bool Scheduler::Wheel::pop_due(double limit, Entry& out) {
    if (buckets_.empty()) return false;  // nothing was ever pushed
    const std::int64_t last = tick_of(limit);
    for (;;) {
        auto& bucket = buckets_[cursor_ & (bucket_count - 1)];
        // Every entry of a bucket before the last one is due; in the last one, compare.
        if (head_ < bucket.size() && (cursor_ < last || bucket[head_].due <= limit)) {
            out = bucket[head_++];
            --in_wheel_;
            return true;
        }
        if (cursor_ >= last) return false;
        advance(last);
    }
}

void Scheduler::Wheel::compact() {
    if (head_ == 0 || buckets_.empty()) return;
    auto& bucket = buckets_[cursor_ & (bucket_count - 1)];
    bucket.erase(bucket.begin(), bucket.begin() + static_cast<std::ptrdiff_t>(head_));
    head_ = 0;
}

// --- Scheduler -----------------------------------------------------------------------------------

void Scheduler::add(Component& owner, const Invoker& op, Clock clock, double now, double delay, double interval) {
    const std::uint32_t slot = calls_.take();
    Call& call = calls_[slot];
    call.op = op;
    call.owner = owner.id();
    call.interval = interval;
    calls_.link_first(Lifecycle::calls_of(owner), slot);
    wheels_[static_cast<int>(clock)].push({now + std::max(0.0, delay), seq_++, slot, call.generation});
}

void Scheduler::retire(Component& owner, std::uint32_t slot) {
    STEPPE_ASSERT(calls_[slot].owner == owner.id(), "a call leaves its own owner's list");
    calls_.unlink(Lifecycle::calls_of(owner), slot);
    calls_.release(slot);
}

void Scheduler::cancel(Component& owner, const Invoker* op) {
    for (std::uint32_t i = Lifecycle::calls_of(owner).head; i != no_slot;) {
        const std::uint32_t next = calls_[i].next;
        if (!op || calls_[i].op == *op) retire(owner, i);
        i = next;
    }
}

bool Scheduler::pending(const Component& owner, const Invoker* op) const {
    for (std::uint32_t i = Lifecycle::calls_of(owner).head; i != no_slot; i = calls_[i].next)
        if (!op || calls_[i].op == *op) return true;
    return false;
}

void Scheduler::fire(Wheel& wheel, const Entry& entry, double now) {
    Call& call = calls_[entry.slot];
    if (call.generation != entry.generation) return;  // cancelled, or fired once
    auto* owner = static_cast<Component*>(objects_.get(call.owner));
    if (!owner) return;  // destruction asked for: the runtime cancels the call as it frees the owner
    const Invoker op = call.op;
    if (call.interval >= 0) {
        // Re-arm before calling, so the call may cancel itself. A zero interval waits a frame.
        const double next = call.interval > 0 ? entry.due + call.interval : now + 1e-6;
        wheel.push({next, seq_++, entry.slot, entry.generation});
    } else {
        retire(*owner, entry.slot);
    }
    op.call(*owner, nullptr);
}

void Scheduler::pending_calls(std::vector<PendingCall>& out) const {
    out.clear();
    for (int clock = 0; clock < 2; ++clock) {
        const auto add = [&](const Entry& e) {
            const Call& call = calls_[e.slot];
            if (call.generation != e.generation) return;  // cancelled, or a fired one-shot
            out.push_back({static_cast<Clock>(clock), e.due, e.seq, call.owner, call.op, call.interval});
        };
        const std::size_t near = out.size();
        std::size_t far = near;
        wheels_[clock].for_each_waiting(
            [&](const Entry& e) {
                add(e);
                far = out.size();
            },
            add);
        // The wheel's calls come in due order; those beyond its reach all come after them.
        std::sort(out.begin() + static_cast<std::ptrdiff_t>(far), out.end(),
                  [](const PendingCall& a, const PendingCall& b) {
                      return a.due != b.due ? a.due < b.due : a.order < b.order;
                  });
        STEPPE_ASSERT(std::is_sorted(out.begin() + static_cast<std::ptrdiff_t>(near), out.end(),
                                     [](const PendingCall& a, const PendingCall& b) {
                                         return a.due != b.due ? a.due < b.due : a.order < b.order;
                                     }),
                      "the wheel keeps its calls in due order");
    }
}

void Scheduler::run_due(Clock clock, double now) {
    Wheel& wheel = wheels_[static_cast<int>(clock)];
    Entry entry;
    while (wheel.pop_due(now + tolerance, entry)) {
        // The entries of a bucket are known ahead: start loading their calls and owners now, so
        // the firings' memory waits overlap instead of queueing one after another.
        if (const Entry* ahead = wheel.peek(8)) __builtin_prefetch(&calls_[ahead->slot]);
        if (const Entry* ahead = wheel.peek(4)) __builtin_prefetch(objects_.get(calls_[ahead->slot].owner));
        fire(wheel, entry, now);
    }
    wheel.compact();
}

}  // namespace engine
