/*
 * Drives coroutines in a cycle: run resumes one until it suspends, reads the wait request from its
 * promise and files an entry, and resume_due later takes the due entries and passes them through
 * resume back to run. Stopping a routine leaves its entry queued; the slot's generation and flags
 * expose it as stale when it is reached. Resumed code can start or stop routines, so slots_ and
 * the queues may change during any resume or destroy, and references into them must not be kept
 * across one.
 */
#include "engine/RoutineRunner.hpp"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/Lifecycle.hpp"
#include "engine/Runtime.hpp"

namespace engine {

namespace {

// The standard heap functions keep the greatest element in front, so ordering by "later" puts the
// earliest wake there: of 3.0 and 5.0, 3.0 comes out first. Equal wakes fall back to the lower
// seq.
bool wakes_later(const auto& a, const auto& b) { return a.wake != b.wake ? a.wake > b.wake : a.seq > b.seq; }

// A small tolerance absorbs the rounding of summed frame times, as in Scheduler.
constexpr double tolerance = 1e-9;

}  // namespace

RoutineRunner::~RoutineRunner() {
    for (const Slot& slot : slots_.slots())
        if (slot.live && slot.coroutine) slot.coroutine.destroy();
}

RoutineHandle RoutineRunner::start(Component& owner, Routine routine) {
    Routine::Handle coroutine = routine.release();
    if (!coroutine) return {};
    const std::uint32_t index = slots_.take();
    Slot& slot = slots_[index];
    slot.coroutine = coroutine;
    slot.owner = owner.id();
    slot.live = true;
    slots_.link_first(Lifecycle::routines_of(owner), index);
    // Copied before run, which may grow slots_ or end the routine and free its slot.
    const RoutineHandle handle{index, slot.generation};
    run(owner, index);
    return handle;
}

void RoutineRunner::run(Component& owner, std::uint32_t index) {
    const Routine::Handle coroutine = slots_[index].coroutine;
    // While this is set, stop and stop_owned_by only leave a request, since destroying a coroutine
    // that is executing is undefined behaviour.
    slots_[index].resuming = true;
    coroutine.resume();  // may start routines, which may grow slots_: re-index below
    Slot& slot = slots_[index];
    slot.resuming = false;
    // The final suspend keeps a finished coroutine's frame alive, so end can still read the
    // promise before release destroys it.
    if (coroutine.done() || slot.stop_requested) [[unlikely]] {
        end(owner, index);
        return;
    }
    // Lets resume_timers recognise a routine that has already suspended in the current frame.
    slot.frame = runtime_.frame_count();
    const auto& promise = coroutine.promise();
    if (promise.wait_kind == WaitKind::Frame) [[likely]]
        frame_waits_.push_back({index, slot.generation, slot.frame});
    else file_timer(index, promise.wait_kind == WaitKind::Real, promise.wait_seconds);
}

void RoutineRunner::end(Component& owner, std::uint32_t index) {
    if (auto error = slots_[index].coroutine.promise().error) {
        std::string what = "a routine of " + owner.describe() + " ended with an exception";
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            what += std::string(": ") + e.what();
        } catch (...) {}
        runtime_.log_error(what);
    }
    release(owner, index);
}

void RoutineRunner::file_timer(std::uint32_t index, bool real, double seconds) {
    const double now = real ? runtime_.real_time() : runtime_.time();
    auto& heap = timers_[real ? 1 : 0];
    // At time 10.0, a wait of 2.5 is filed with wake 12.5.
    heap.push_back({now + seconds, seq_++, index, slots_[index].generation});
    std::push_heap(heap.begin(), heap.end(), wakes_later<TimerWait, TimerWait>);
}

void RoutineRunner::release(Component& owner, std::uint32_t index) {
    // The handle is taken out first because the slot is given back before the coroutine is
    // destroyed.
    const Routine::Handle coroutine = slots_[index].coroutine;
    STEPPE_ASSERT(slots_[index].owner == owner.id(), "a routine leaves its own owner's list");
    slots_.unlink(Lifecycle::routines_of(owner), index);
    slots_.release(index);
    // Last: the routine's locals are destroyed here, and their destructors may start or stop routines.
    if (coroutine) coroutine.destroy();
}

void RoutineRunner::stop(RoutineHandle handle) {
    if (!running(handle)) return;
    Slot& slot = slots_[handle.slot];
    auto* owner = static_cast<Component*>(runtime_.objects().get(slot.owner));
    // On the stack: end it when it suspends. Owner being destroyed: it ends as the owner is freed.
    if (slot.resuming || !owner) {
        // From here running reports false, so a second stop returns early and resume skips the
        // routine.
        slot.stop_requested = true;
        return;
    }
    release(*owner, handle.slot);
}

void RoutineRunner::stop_owned_by(Component& owner) {
    std::uint32_t index = Lifecycle::routines_of(owner).head;
    while (index != no_slot) {
        Slot& slot = slots_[index];
        if (slot.resuming) {  // on the stack: it ends when it suspends
            slot.stop_requested = true;
            index = slot.next;
            continue;
        }
        release(owner, index);
        index = Lifecycle::routines_of(owner).head;  // the ended routine's locals may have changed the list
    }
}

bool RoutineRunner::running(RoutineHandle handle) const {
    // The bounds check comes first because a default handle has slot UINT32_MAX.
    return handle.slot < slots_.size() && slots_[handle.slot].live &&
           slots_[handle.slot].generation == handle.generation && !slots_[handle.slot].stop_requested;
}

void RoutineRunner::resume(std::uint32_t index, std::uint32_t generation) {
    const Slot& slot = slots_[index];
    if (!slot.live || slot.generation != generation || slot.stop_requested) return;  // stopped
    auto* owner = static_cast<Component*>(runtime_.objects().get(slot.owner));
    if (!owner) return;  // destruction asked for: it ends as the owner is freed
    run(*owner, index);
}

void RoutineRunner::resume_timers(std::vector<TimerWait>& heap, double now, std::uint64_t frame) {
    while (!heap.empty() && heap.front().wake <= now + tolerance) {
        std::pop_heap(heap.begin(), heap.end(), wakes_later<TimerWait, TimerWait>);
        // A copy, because the resumed routine may file a new timer and reallocate this heap.
        const TimerWait due = heap.back();
        heap.pop_back();
        const Slot& slot = slots_[due.slot];
        // A routine that calls wait(0) gets a wake equal to now and is due again at once; without
        // this test the loop could resume it endlessly within one frame.
        if (slot.live && slot.generation == due.generation && slot.frame == frame) {
            deferred_.push_back(due);  // suspended in this frame: not before the next one
            continue;
        }
        resume(due.slot, due.generation);
    }
    // Put back only after the loop, or the same entries would return to the front and be popped
    // again. They keep their wake and seq, and so their place.
    for (const TimerWait& due : deferred_) {
        heap.push_back(due);
        std::push_heap(heap.begin(), heap.end(), wakes_later<TimerWait, TimerWait>);
    }
    deferred_.clear();
}

void RoutineRunner::resume_frame_waits(std::uint64_t frame) {
    frame_batch_.clear();
    // Resumed routines append to frame_waits_, so the batch being walked must be a separate
    // vector.
    std::swap(frame_batch_, frame_waits_);
    // Those that began waiting in this frame come last and wait on.
    std::size_t due = frame_batch_.size();
    while (due > 0 && frame_batch_[due - 1].frame == frame) --due;
    // In frame 7, entries from frames 6, 6, 7 give due = 2. The third goes back before the resumes
    // below add theirs, which keeps the waiting order.
    frame_waits_.insert(frame_waits_.end(), frame_batch_.begin() + static_cast<std::ptrdiff_t>(due),
                        frame_batch_.end());
    for (std::size_t i = 0; i < due; ++i) {
        // The routines to resume are known ahead: start loading their slots, coroutine frames and
        // owners now, so the memory waits overlap instead of queueing one after another.
        if (i + 8 < due) __builtin_prefetch(&slots_[frame_batch_[i + 8].slot]);
        // By now the slot requested four steps earlier has had time to load, so reading it for the
        // two addresses should not stall. Prefetching a null or stale address does not fault.
        if (i + 4 < due) {
            const Slot& ahead = slots_[frame_batch_[i + 4].slot];
            __builtin_prefetch(ahead.coroutine.address());
            __builtin_prefetch(runtime_.objects().get(ahead.owner));
        }
        resume(frame_batch_[i].slot, frame_batch_[i].generation);
    }
}

void RoutineRunner::pending_routines(std::vector<PendingRoutine>& out) const {
    out.clear();
    auto live = [&](std::uint32_t slot, std::uint32_t generation) {
        return slots_[slot].live && slots_[slot].generation == generation && !slots_[slot].stop_requested;
    };
    for (int clock = 0; clock < 2; ++clock) {
        const std::size_t from = out.size();
        for (const TimerWait& t : timers_[clock])
            if (live(t.slot, t.generation))
                out.push_back({clock == 0 ? WaitKind::Scaled : WaitKind::Real, t.wake, t.seq, slots_[t.slot].owner});
        // Heap storage is only partly ordered, so this clock's part is sorted to make the output
        // independent of heap layout.
        std::sort(out.begin() + static_cast<std::ptrdiff_t>(from), out.end(),
                  [](const PendingRoutine& a, const PendingRoutine& b) {
                      return a.wake != b.wake ? a.wake < b.wake : a.order < b.order;
                  });
    }
    for (const FrameWait& f : frame_waits_)
        if (live(f.slot, f.generation)) out.push_back({WaitKind::Frame, 0.0, f.frame, slots_[f.slot].owner});
}

void RoutineRunner::resume_due() {
    const std::uint64_t frame = runtime_.frame_count();
    // Each pass can file waits into a later one; the shared frame number holds those back until
    // the next frame.
    resume_timers(timers_[0], runtime_.time(), frame);
    resume_timers(timers_[1], runtime_.real_time(), frame);
    resume_frame_waits(frame);
}

}  // namespace engine
