// Scheduler: the runtime's scheduled calls ("invoke after a delay", "invoke repeating").
//
// Design. Needs: thousands of pending calls, most repeating at a fraction of a second; calls due
// at the same time fire in the order they were scheduled; all of one owner's calls cancelled when
// it is destroyed; no allocation in steady state.
// - One hashed timing wheel per clock (scaled game time, real time): 4096 buckets of 1/256 s,
//   reaching 16 s ahead. A call due at t waits in bucket floor(t × 256) mod 4096; each bucket is
//   kept sorted by (due time, sequence number). Appends are nearly always already in order (a
//   repeating call re-arms later than what fired before it), so keeping the order is cheap.
//   Calls due beyond the wheel's reach wait in a binary heap and move into the wheel as it turns.
//   A frame walks the buckets from the one it stopped in up to now's: its cost is the calls due
//   plus a few bucket steps, flat in the number pending.
// - Calls live in a slot pool. A wheel entry names slot + generation, so cancelling retires the
//   slot (a tombstone) and stale entries are skipped when they come due.
// - A drained bucket hands its room to a spare list, and a bucket taking its first entry takes
//   room from there: the room of the buckets in use moves round with the wheel, so a steady load
//   stops allocating once the busiest stretch has been seen, wherever in the wheel its calls fall.
//   A bucket that outgrows its room grows straight to the largest room made so far (at most 64
//   entries in one step), so each room grows about once and the rooms soon fit the busiest bucket.
// - A bit per bucket says which hold entries: walking the waiting calls in due order (for the
//   state hash) costs the calls plus 64 words, never the 4096 buckets, and needs no sort.
// - Each owner's live calls form a doubly linked list through their slots, headed in the
//   component, so cancelling one owner's calls costs only that owner's calls.
// - The owner is held by ObjectId and looked up in the object table when its call comes due. A
//   call whose owner's destruction was asked for (or whose slot now holds another object) is not
//   called; it waits, disarmed, until the runtime cancels the owner's calls as it frees the owner.
// Timing: a repeating call re-arms from its due time, not from "now", so it never drifts. A frame
// longer than the interval fires it once per interval that passed, in due order among all calls;
// an interval of 0 fires once per frame. A call scheduled by a firing call and already due fires
// in the same frame.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/Invoker.hpp"
#include "engine/Object.hpp"
#include "engine/SlotPool.hpp"

namespace engine {

class Component;

class Scheduler {
public:
    enum class Clock : std::uint8_t { Scaled, Real };

    // `objects` is the table the owners of calls live in; it outlives the scheduler.
    explicit Scheduler(const ObjectTable& objects) : objects_(objects) {}

    // interval < 0: once. `now` is the clock's current time; a negative delay counts as 0.
    void add(Component& owner, const Invoker& op, Clock clock, double now, double delay, double interval);
    // Cancels the owner's calls of `op` (every call of the owner when op is null). Costs the
    // owner's own calls; safe on an owner whose destruction is under way.
    void cancel(Component& owner, const Invoker* op);
    bool pending(const Component& owner, const Invoker* op) const;
    // Fires every call of the clock due at or before `now` (which never goes back), in due order.
    void run_due(Clock clock, double now);
    std::size_t size() const { return calls_.live(); }  // live calls, disarmed ones of dying owners included

    struct PendingCall {
        Clock clock;
        double due;
        std::uint64_t order;  // scheduling sequence: equal due times fire in this order
        ObjectId owner;
        Invoker op;
        double interval;  // < 0: once
    };
    // Every live call into `out` (cleared first), sorted by clock, due time and order. The wheels
    // hold their calls in that order already: costs the calls, plus a sort of those due beyond the
    // wheels' reach (usually none); for the state hash, not for the frame.
    void pending_calls(std::vector<PendingCall>& out) const;

private:
    // One cache line, so the check, the owner and the operation of a firing cost one miss.
    struct alignas(64) Call {
        Invoker op;
        ObjectId owner{};
        double interval = -1;
        std::uint32_t generation = 1;  // moves on when the call ends: its entries go stale
        std::uint32_t prev = no_slot;  // the owner's list
        std::uint32_t next = no_slot;
        std::uint32_t next_free = no_slot;
    };
    static_assert(sizeof(Call) == 64, "a call is meant to fill one cache line");
    struct Entry {
        double due;
        std::uint64_t seq;
        std::uint32_t slot;
        std::uint32_t generation;
    };

    // The calls of one clock in due order: the wheel, plus a heap for those beyond its reach.
    class Wheel {
    public:
        void push(const Entry& entry);
        // Takes the earliest entry due at or before `limit`; false when none is.
        bool pop_due(double limit, Entry& out);
        // The entry `ahead` places after the next one to take, in the same bucket; may be null.
        const Entry* peek(std::size_t ahead) const {
            if (buckets_.empty()) return nullptr;
            const auto& bucket = buckets_[cursor_ & (bucket_count - 1)];
            return head_ + ahead < bucket.size() ? &bucket[head_ + ahead] : nullptr;
        }
        // Drops the fired entries kept at the front of the current bucket.
        void compact();
        // Calls f(entry) for each entry in the wheel not yet taken, stale ones included, in (due,
        // sequence) order; then those beyond its reach, in heap order (they all come later).
        template <class Near, class Far> void for_each_waiting(Near&& near, Far&& far) const {
            if (in_wheel_ > 0) {
                const auto first = static_cast<std::size_t>(cursor_ & (bucket_count - 1));
                // From the cursor's bucket round to the one before it: ticks cursor .. cursor + 4095.
                for_each_occupied(first, bucket_count, [&](std::size_t b) { near_bucket(b, first, near); });
                for_each_occupied(0, first, [&](std::size_t b) { near_bucket(b, first, near); });
            }
            for (const Entry& e : far_) far(e);
        }

    private:
        static constexpr int bucket_bits = 12;
        static constexpr std::int64_t bucket_count = std::int64_t{1} << bucket_bits;
        static constexpr std::size_t first_bucket_room = 8;
        static constexpr std::size_t max_jump_room = 64;  // the most a room grows to in one step past doubling
        static constexpr double ticks_per_second = 256.0;
        static constexpr std::size_t word_bits = 64;
        static std::int64_t tick_of(double time);
        void insert_sorted(std::vector<Entry>& bucket, std::size_t from, const Entry& entry);
        void advance(std::int64_t last);
        // Calls f(b) for each bucket b in [from, to) that holds entries, in order.
        template <class F> void for_each_occupied(std::size_t from, std::size_t to, F&& f) const {
            for (std::size_t w = from / word_bits; w * word_bits < to; ++w) {
                std::uint64_t bits = occupied_[w];
                if (w == from / word_bits) bits &= ~std::uint64_t{0} << (from % word_bits);
                while (bits) {
                    const std::size_t b = w * word_bits + static_cast<std::size_t>(__builtin_ctzll(bits));
                    if (b >= to) return;
                    f(b);
                    bits &= bits - 1;
                }
            }
        }
        template <class F> void near_bucket(std::size_t b, std::size_t first, F& f) const {
            const auto& bucket = buckets_[b];
            for (std::size_t i = b == first ? head_ : 0; i < bucket.size(); ++i) f(bucket[i]);
        }

        std::vector<std::vector<Entry>> buckets_;  // bucket_count of them once the first entry comes
        std::vector<std::vector<Entry>> spare_;    // emptied buckets' room, for buckets taking their first entry
        std::uint64_t occupied_[bucket_count / word_bits] = {};  // bucket b holds entries: bit b
        std::vector<Entry> far_;                                 // a min-heap on (due, seq)
        std::int64_t cursor_ = 0;                                // the tick of the bucket being drained
        std::size_t head_ = 0;                                   // entries of the cursor's bucket already taken
        std::size_t in_wheel_ = 0;                               // entries in buckets, not yet taken
        std::size_t room_ = first_bucket_room;                   // the most entries a bucket has had room for
    };

    void fire(Wheel& wheel, const Entry& entry, double now);
    void retire(Component& owner, std::uint32_t slot);

    const ObjectTable& objects_;
    SlotPool<Call> calls_;
    Wheel wheels_[2];
    std::uint64_t seq_ = 0;
};

}  // namespace engine
