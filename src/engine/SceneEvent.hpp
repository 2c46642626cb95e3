// SceneEvent: an ordered list of operations bound in scene data, plus listeners added by code.
//
// invoke() calls each bound target in order, skipping targets that are gone, then each listener
// in the order added. A binding may carry a static argument from scene data; an event that
// carries a value (SceneEventOf<float>, e.g. a slider's change) passes that value to bindings whose
// operation takes it and that have no static argument. Listeners may be added or removed during
// invoke(): a listener added then is first called by the next invoke, one removed is not called.
// add_listener() returns the Subscription that owns the listener: it is removed when the
// subscription dies, unless the subscription keep()s it for the event's whole life.
// Cost: invoke() allocates nothing. Changes made while it runs (bindings or listeners added,
// listeners removed, bindings cleared) are held aside and applied when the outermost invoke ends,
// so what runs is never moved or freed under it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Component.hpp"
#include "engine/Invoker.hpp"
#include "engine/Object.hpp"

namespace engine {

class SceneEvent;

// Owns one listener of a SceneEvent: removes it when it dies or is reset; harmless when the event
// died first. Made by SceneEvent::add_listener.
class Subscription {
public:
    using ListenerId = std::uint64_t;

    Subscription() = default;
    Subscription(Subscription&& o) noexcept : event_(std::move(o.event_)), id_(o.id_), remove_(o.remove_) {
        o.event_.reset();
    }
    Subscription& operator=(Subscription&& o) noexcept {
        if (this != &o) {
            reset();
            event_ = std::move(o.event_);
            o.event_.reset();
            id_ = o.id_;
            remove_ = o.remove_;
        }
        return *this;
    }
    ~Subscription() { reset(); }
    void reset();  // removes the listener now
    // Leaves the listener on its event for the event's whole life; this subscription is empty after.
    void keep() { event_.reset(); }
    bool active() const { return !event_.expired(); }  // the listener is still ours to remove

private:
    friend class SceneEvent;  // the one maker: it hands over how its listeners are removed
    using Remove = void (*)(SceneEvent& event, ListenerId id);
    Subscription(SceneEvent& event, ListenerId id, Remove remove);

    std::weak_ptr<SceneEvent*> event_;
    ListenerId id_ = 0;
    Remove remove_ = nullptr;
};

class SceneEvent {
public:
    struct Binding {
        Ref<Component> target;
        Invoker op;
        std::optional<OpArg> arg;  // static argument; empty: none, or the event's own value
        std::string text;          // "Canvas/Notice#Text.Show", for messages
    };
    using ListenerId = Subscription::ListenerId;

    SceneEvent() = default;
    explicit SceneEvent(ArgKind carries) : carries_(carries) {}
    // A copy takes the bindings and listeners but not the subscriptions: those stay with the
    // original, and an event assigned over ends every subscription made to it before.
    // Assigning keeps the room of this event's lists.
    SceneEvent(const SceneEvent& other) : carries_(other.carries_), next_id_(other.next_id_) {
        other.copy_live(bindings_, listeners_);
    }
    SceneEvent& operator=(const SceneEvent& other) {
        if (this != &other) {
            carries_ = other.carries_;
            other.copy_live(bindings_, listeners_);
            pending_bindings_.clear();
            pending_listeners_.clear();
            clear_bindings_after_run_ = false;
            next_id_ = other.next_id_;
            anchor_.reset();
        }
        return *this;
    }
    ~SceneEvent() = default;

    // What a Subscription holds: it expires when this event dies or is assigned over.
    std::weak_ptr<SceneEvent*> anchor() const {
        if (!anchor_) anchor_ = std::make_shared<SceneEvent*>(const_cast<SceneEvent*>(this));
        return anchor_;
    }

    void invoke();
    void invoke_with(const OpArg& value);

    // A listener called after the bindings, in the order added, while the subscription lives.
    [[nodiscard]] Subscription add_listener(std::function<void()> listener);
    void remove_all_listeners();
    void bind(Binding binding);
    void clear_bindings();

    const std::vector<Binding>& bindings() const { return bindings_; }
    std::size_t listener_count() const;
    ArgKind carries() const { return carries_; }

protected:
    struct Listener {
        ListenerId id;
        std::function<void(const OpArg*)> call;
        bool removed = false;  // removed while the event ran: skipped, erased when the run ends
    };
    Subscription add_raw(std::function<void(const OpArg*)> call);

private:
    void remove_listener(ListenerId id);
    static void remove_listener_of(SceneEvent& event, ListenerId id) { event.remove_listener(id); }
    void run(const OpArg* value);
    void settle();  // applies the changes held aside while running
    // The bindings and listeners a run would call now into `bindings` and `listeners` (cleared first).
    void copy_live(std::vector<Binding>& bindings, std::vector<Listener>& listeners) const;

    ArgKind carries_ = ArgKind::None;
    std::vector<Binding> bindings_;
    std::vector<Listener> listeners_;
    int running_ = 0;  // invoke() depth
    bool clear_bindings_after_run_ = false;
    bool listeners_removed_ = false;
    std::vector<Binding> pending_bindings_;
    std::vector<Listener> pending_listeners_;
    ListenerId next_id_ = 1;
    mutable std::shared_ptr<SceneEvent*> anchor_;
};

// An event that carries a value of type T (int, float, bool, std::string).
template <class T> class SceneEventOf : public SceneEvent {
public:
    SceneEventOf() : SceneEvent(kind()) {}
    void invoke(const T& value) { invoke_with(OpArg{value}); }
    [[nodiscard]] Subscription add_listener(std::function<void(T)> listener) {
        return add_raw([l = std::move(listener)](const OpArg* v) { l(std::get<T>(v->value)); });
    }
    static constexpr ArgKind kind() {
        if constexpr (std::is_same_v<T, int>) return ArgKind::Int;
        else if constexpr (std::is_same_v<T, float>) return ArgKind::Float;
        else if constexpr (std::is_same_v<T, bool>) return ArgKind::Bool;
        else return ArgKind::Text;
    }
};

inline Subscription::Subscription(SceneEvent& event, ListenerId id, Remove remove)
    : event_(event.anchor()), id_(id), remove_(remove) {}
inline void Subscription::reset() {
    if (auto event = event_.lock()) remove_(**event, id_);
    event_.reset();
}

}  // namespace engine
