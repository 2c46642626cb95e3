#include "engine/SceneEvent.hpp"

#include <algorithm>

namespace engine {

void SceneEvent::invoke() { run(nullptr); }
void SceneEvent::invoke_with(const OpArg& value) { run(&value); }

void SceneEvent::run(const OpArg* value) {
    // Copies guard against a binding or listener that changes this event while it runs.
    const std::vector<Binding> bindings = bindings_;
    for (const Binding& b : bindings) {
        Component* target = b.target.get();
        if (!target) continue;  // gone: skipped
        const OpArg* arg = b.arg ? &*b.arg : nullptr;
        if (!arg && b.op.arg() != ArgKind::None) {
            if (!value || value->kind() != b.op.arg()) continue;
            arg = value;
        }
        b.op.call(*target, arg);
    }
    std::vector<ListenerId> ids;
    ids.reserve(listeners_.size());
    for (const Listener& l : listeners_) ids.push_back(l.id);
    for (ListenerId id : ids) {
        auto it = std::find_if(listeners_.begin(), listeners_.end(), [id](const Listener& l) { return l.id == id; });
        if (it == listeners_.end()) continue;  // removed meanwhile
        auto call = it->call;
        call(value);
    }
}

Subscription SceneEvent::add_listener(std::function<void()> listener) {
    return add_raw([l = std::move(listener)](const OpArg*) { l(); });
}

Subscription SceneEvent::add_raw(std::function<void(const OpArg*)> call) {
    const ListenerId id = next_id_++;
    listeners_.push_back({id, std::move(call)});
    return Subscription(*this, id);
}

void SceneEvent::remove_listener(ListenerId id) {
    std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
}

}  // namespace engine
