/*
 * Calls an event's bindings and then its listeners, and lets those calls change the event while it
 * runs. running_ counts nested runs: while it is above zero, additions wait in the pending lists
 * and removals from the main lists only set flags. When the outermost run ends, settle() applies
 * both.
 */
#include "engine/SceneEvent.hpp"

#include <algorithm>

namespace engine {

void SceneEvent::invoke() { run(nullptr); }
void SceneEvent::invoke_with(const OpArg& value) { run(&value); }

void SceneEvent::run(const OpArg* value) {
    struct Depth {
        SceneEvent& event;
        explicit Depth(SceneEvent& e) : event(e) { ++event.running_; }
        ~Depth() {
            // With an invoke inside an invoke, running_ goes 2, 1, 0 and only the last step
            // settles; being in a destructor, this also happens when a call throws.
            if (--event.running_ == 0) event.settle();
        }
    } depth(*this);
    // While running, bindings_ and listeners_ neither grow nor shrink (see settle), so indexing
    // them stays valid whatever a call does to this event.
    const std::size_t binding_count = bindings_.size();
    for (std::size_t i = 0; i < binding_count && !clear_bindings_after_run_; ++i) {
        const Binding& b = bindings_[i];
        Component* target = b.target.get();
        if (!target) continue;  // gone: skipped
        const OpArg* arg = b.arg ? &*b.arg : nullptr;
        // Without a static argument, on an event carrying Float 0.5, an operation that takes Float
        // gets 0.5, one that takes Int is skipped, and one that takes none is called with null.
        if (!arg && b.op.arg() != ArgKind::None) {
            if (!value || value->kind() != b.op.arg()) continue;
            arg = value;
        }
        b.op.call(*target, arg);
    }
    const std::size_t listener_count = listeners_.size();
    for (std::size_t i = 0; i < listener_count; ++i) {
        if (listeners_[i].removed) continue;  // removed meanwhile
        listeners_[i].call(value);
    }
}

void SceneEvent::settle() {
    // Clearing must precede the append: clear_bindings() emptied the pending list when it was
    // called, so what is pending now was bound after the clear and has to survive it.
    if (clear_bindings_after_run_) {
        bindings_.clear();
        clear_bindings_after_run_ = false;
    }
    for (Binding& b : pending_bindings_) bindings_.push_back(std::move(b));
    pending_bindings_.clear();
    if (listeners_removed_) {
        std::erase_if(listeners_, [](const Listener& l) { return l.removed; });
        listeners_removed_ = false;
    }
    for (Listener& l : pending_listeners_) listeners_.push_back(std::move(l));
    pending_listeners_.clear();
}

void SceneEvent::copy_live(std::vector<Binding>& bindings, std::vector<Listener>& listeners) const {
    bindings.clear();
    if (!clear_bindings_after_run_) bindings.insert(bindings.end(), bindings_.begin(), bindings_.end());
    bindings.insert(bindings.end(), pending_bindings_.begin(), pending_bindings_.end());
    listeners.clear();
    for (const Listener& l : listeners_)
        if (!l.removed) listeners.push_back(l);
    listeners.insert(listeners.end(), pending_listeners_.begin(), pending_listeners_.end());
}

void SceneEvent::bind(Binding binding) {
    if (running_) pending_bindings_.push_back(std::move(binding));
    else bindings_.push_back(std::move(binding));
}

void SceneEvent::clear_bindings() {
    pending_bindings_.clear();
    if (running_) clear_bindings_after_run_ = true;  // the bindings not yet called in this run are skipped
    else bindings_.clear();
}

std::size_t SceneEvent::listener_count() const {
    std::size_t n = pending_listeners_.size();
    for (const Listener& l : listeners_)
        if (!l.removed) ++n;
    return n;
}

Subscription SceneEvent::add_listener(std::function<void()> listener) {
    return add_raw([l = std::move(listener)](const OpArg*) { l(); });
}

Subscription SceneEvent::add_raw(std::function<void(const OpArg*)> call) {
    // One counter serves both lists, so the id stays good when settle() moves the listener across.
    const ListenerId id = next_id_++;
    (running_ ? pending_listeners_ : listeners_).push_back({id, std::move(call)});
    return Subscription(*this, id, &SceneEvent::remove_listener_of);
}

void SceneEvent::remove_listener(ListenerId id) {
    std::erase_if(pending_listeners_, [id](const Listener& l) { return l.id == id; });
    if (!running_) {
        std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
        return;
    }
    // Erasing here would shift the entries run() is indexing and could destroy the function now
    // executing, so the entry is only marked.
    for (Listener& l : listeners_)
        if (l.id == id) l.removed = listeners_removed_ = true;
}

// Subscriptions to the removed listeners stay active; resetting one later matches no id and
// removes nothing.
void SceneEvent::remove_all_listeners() {
    pending_listeners_.clear();
    if (!running_) {
        listeners_.clear();
        return;
    }
    for (Listener& l : listeners_) l.removed = listeners_removed_ = true;
}

}  // namespace engine
