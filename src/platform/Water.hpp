// Water as characters feel it: objects named or tagged "Water", and the count of them a
// character's colliders touch, which says when the first contact starts and the last one ends.
#pragma once

namespace engine {
class Collider;
class GameObject;
}  // namespace engine

namespace platform {

bool is_water(const engine::GameObject& object);

class WaterContacts {
public:
    enum class Change { None, Entered, Left };

    // A trigger contact with `other` began (+1) or ended (-1); contacts with other things are ignored.
    Change touch(const engine::Collider& other, int change);
    bool in_water() const { return count_ > 0; }

private:
    int count_ = 0;
};

}  // namespace platform
