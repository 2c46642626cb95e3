// component_cast answers as dynamic_cast does, also once its cache has seen each type.
#include <gtest/gtest.h>

#include "engine/ComponentCast.hpp"
#include "engine/GameObject.hpp"
#include "support/TestWorld.hpp"

using namespace engine;

namespace component_cast_test {

class Base : public Component {};
class Derived : public Base {};
class Other : public Component {};

TEST(ComponentCast, AgreesWithDynamicCastOnHitsMissesAndSubtypesEveryTime) {
    steppe_test::TestWorld w;
    GameObject* o = w.rt.create_object("o");
    Component* parts[] = {o->add_component<Base>(), o->add_component<Derived>(), o->add_component<Other>()};
    for (int round = 0; round < 2; ++round) {  // the second round is answered from the cache
        for (Component* c : parts) {
            EXPECT_EQ(component_cast<Base>(c), dynamic_cast<Base*>(c));
            EXPECT_EQ(component_cast<Derived>(c), dynamic_cast<Derived*>(c));
            EXPECT_EQ(component_cast<Other>(c), dynamic_cast<Other*>(c));
            EXPECT_EQ(component_cast<Component>(c), c);
        }
    }
    EXPECT_EQ(component_cast<Base>(static_cast<Component*>(nullptr)), nullptr);
    EXPECT_EQ(o->get_component<Derived>(), parts[1]);
    EXPECT_EQ(o->get_components<Base>().size(), 2u);
}

}  // namespace component_cast_test
