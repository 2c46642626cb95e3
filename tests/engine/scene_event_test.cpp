/*
 * Pins down how a scene event calls its bindings and its listeners, and when changes made during a
 * call take effect. Each Target appends to a vector that the test owns, so one trace shows both
 * what ran and in which order. Bindings name a component and an operation, while listeners are
 * lambdas whose lifetime follows a Subscription. The tests go from plain order, through changes
 * and nested calls made by a running listener, to subscriptions that outlast their event.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Registry.hpp"
#include "engine/SceneEvent.hpp"
#include "support/TestWorld.hpp"

using namespace engine;
using steppe_test::TestWorld;

namespace {

// The trace pointer starts null and both operations dereference it unchecked, so a test must set
// it before the event is invoked.
class Target : public Component {
public:
    std::vector<std::string>* trace = nullptr;
    void Hit() { trace->push_back("Hit"); }
    // The cast drops the fraction, so 7.0f is traced as "Amount 7" and not "Amount 7.000000".
    void Amount(float v) { trace->push_back("Amount " + std::to_string(static_cast<int>(v))); }
};
STEPPE_COMPONENT(Target).op("Hit", &Target::Hit).op("Amount", &Target::Amount);

// Leaving out arg gives a binding without an argument of its own; an operation that takes a value
// then receives the one passed to invoke.
SceneEvent::Binding bind(Target* t, const Invoker& op, std::optional<OpArg> arg = std::nullopt) {
    return {Ref<Component>(t), op, std::move(arg), "test"};
}

TEST(SceneEvents, BindingsInOrderThenListenersSkippingGoneTargets) {
    TestWorld w;
    std::vector<std::string> trace;
    auto* a = w.make_with<Target>("a");
    auto* b = w.make_with<Target>("b");
    a->trace = b->trace = &trace;
    SceneEventOf<float> event;
    event.bind(bind(a, Invoker::of(&Target::Hit)));
    event.bind(bind(b, Invoker::of(&Target::Amount)));               // takes the event's value
    event.bind(bind(a, Invoker::of(&Target::Amount), OpArg{2.0f}));  // its own argument
    const Subscription listener =
        event.add_listener([&](float v) { trace.push_back("listener " + std::to_string(static_cast<int>(v))); });
    event.invoke(7.0f);
    EXPECT_EQ(trace, (std::vector<std::string>{"Hit", "Amount 7", "Amount 2", "listener 7"}));
    trace.clear();
    // The binding to b is left in the event. If it still ran, the second trace would hold "Amount
    // 1" between "Hit" and "Amount 2".
    w.rt.destroy(&b->game_object());
    event.invoke(1.0f);
    EXPECT_EQ(trace, (std::vector<std::string>{"Hit", "Amount 2", "listener 1"}));
}

TEST(SceneEvents, ListenersChangedDuringInvokeTakeEffectAsDocumented) {
    SceneEvent event;
    std::vector<std::string> trace;
    // Declared ahead of first because the first listener captures it by reference and resets it
    // while the event is running.
    Subscription second;
    Subscription first = event.add_listener([&] {
        trace.push_back("first");
        second.reset();
        event.add_listener([&] { trace.push_back("added"); }).keep();
    });
    second = event.add_listener([&] { trace.push_back("second"); });
    event.invoke();
    EXPECT_EQ(trace, (std::vector<std::string>{"first"}));  // removed: not called; added: next time
    trace.clear();
    // This pass adds a further listener too, but it waits for the next invoke, so "added" shows
    // once.
    event.invoke();
    EXPECT_EQ(trace, (std::vector<std::string>{"first", "added"}));
}

TEST(SceneEvents, AnEventInvokedFromItsOwnListenerRunsEachListenerOnceAndAppliesChangesAfterwards) {
    TestWorld w;
    std::vector<std::string> trace;
    auto* a = w.make_with<Target>("a");
    a->trace = &trace;
    SceneEvent event;
    int depth = 0;
    Subscription self_removing;
    const Subscription outer = event.add_listener([&] {
        trace.push_back("outer " + std::to_string(depth));
        // Ends the recursion: the outer call sees 0 and goes on, the nested one sees 1 and
        // returns. Both increment, so the later invoke traces "outer 2".
        if (depth++ > 0) return;
        event.bind(bind(a, Invoker::of(&Target::Hit)));  // bound while running: from the next invoke
        self_removing.reset();
        event.invoke();  // nested: the removed listener is skipped here too
    });
    self_removing = event.add_listener([&] { trace.push_back("removed"); });
    event.invoke();
    EXPECT_EQ(trace, (std::vector<std::string>{"outer 0", "outer 1"}));
    EXPECT_EQ(event.listener_count(), 1u);
    trace.clear();
    event.invoke();
    EXPECT_EQ(trace, (std::vector<std::string>{"Hit", "outer 2"}));
}

TEST(SceneEvents, SubscriptionsEndTheirListenerAndOutliveTheirEvent) {
    int calls = 0;
    auto event = std::make_unique<SceneEvent>();
    {
        const Subscription s = event->add_listener([&] { ++calls; });
        event->invoke();
    }
    event->invoke();
    EXPECT_EQ(calls, 1);  // gone with its subscription
    Subscription outliving = event->add_listener([&] { ++calls; });
    // Without keep() the returned temporary would end its listener at the end of this statement,
    // and the count below would be 2.
    event->add_listener([&] { ++calls; }).keep();  // stays for the event's life
    event->invoke();
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(event->listener_count(), 2u);
    event.reset();
    outliving.reset();  // the event died first: nothing to remove, no crash
    SceneEvent original;
    Subscription to_original = original.add_listener([&] { ++calls; });
    EXPECT_TRUE(to_original.active());
    original = SceneEvent();  // assigned over: the subscription expires
    EXPECT_EQ(original.listener_count(), 0u);
    EXPECT_FALSE(to_original.active());
    to_original.reset();
}

}  // namespace
