// while_alive forwards a later call to its component while it exists, and drops it once the
// component is destroyed (also before its memory is freed at the end of the frame).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/GameObject.hpp"
#include "engine/WhileAlive.hpp"
#include "support/TestWorld.hpp"

using namespace engine;

namespace while_alive_test {

class Listener : public Component {
public:
    std::string heard;
    void hear(const std::string& what) { heard += what; }
};

TEST(WhileAlive, ForwardsWhileTheComponentLivesAndDropsTheCallAfterwards) {
    steppe_test::TestWorld w;
    GameObject* o = w.rt.create_object("o");
    auto* listener = o->add_component<Listener>();
    const std::function<void(const std::string&)> by_method = while_alive(listener, &Listener::hear);
    const std::function<void(const std::string&)> by_body =
        while_alive(listener, [](Listener& l, const std::string& what) { l.hear("[" + what + "]"); });
    by_method("a");
    by_body("b");
    EXPECT_EQ(listener->heard, "a[b]");
    w.rt.destroy(o);
    by_method("c");  // destroyed, not yet freed: the handle already reads empty
    by_body("d");
    EXPECT_EQ(listener->heard, "a[b]");
    w.rt.step(1.0 / 60);
    by_method("e");  // freed
    by_body("f");
}

}  // namespace while_alive_test
