// A component whose operations record their calls, for binding UI events in tests.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "engine/Component.hpp"
#include "engine/SceneEvent.hpp"

namespace steppe_test {

// Each operation appends its name and argument to calls, so one comparison checks which bindings
// ran, with what, and in which order.
class UiRecorder : public engine::Component {
public:
    std::vector<std::string> calls;

    void Hit() { calls.push_back("Hit"); }
    void HitWith(int n) { calls.push_back("HitWith " + std::to_string(n)); }
    void Volume(float v) {
        // A stream writes 0.25 as "0.25", where std::to_string would give "0.250000".
        std::ostringstream text;
        text << "Volume " << v;
        calls.push_back(text.str());
    }
    void Flag(bool on) { calls.push_back(on ? "Flag on" : "Flag off"); }
    void Pick(int index) { calls.push_back("Pick " + std::to_string(index)); }
    void Said(const std::string& text) { calls.push_back("Said " + text); }

    // Without arg the binding has no value of its own, and the operation receives what the event
    // passes. The last field is fixed text, whatever the object is called.
    template <class Op> engine::SceneEvent::Binding binding(Op op, std::optional<engine::OpArg> arg = std::nullopt) {
        return engine::SceneEvent::Binding{engine::Ref<engine::Component>(this), engine::Invoker::of(op),
                                           std::move(arg), "Recorder#UiRecorder"};
    }
};

}  // namespace steppe_test
