// Navigation geometry: the scene-data boxes the navigation mesh is built from.
//
// Rules of use:
// - NavGround: a walkable piece of ground (a box; a plane is a box of height 0). Its top face is
//   walked on; its other faces, and slopes steeper than the build's max slope, are not.
// - NavObstacle: a solid box nothing walks on or through (walls, rocks, houses).
// - NavBlockedArea: a volume whose ground is not walkable (deep water). Only its footprint and its
//   vertical extent matter: the ground inside is cut from the mesh, and agents keep their build
//   radius away from its edge, as from an obstacle's.
// - Each box is `center` (local) and `size` (full local extents) under the object's transform:
//   position, rotation and the absolute scale per axis all apply.
// - A piece takes part while it is enabled and its object active: it joins the Navigation system
//   in on_enable and leaves in on_disable. The mesh is built from what takes part when a scene
//   loads or unloads, or when code calls Navigation::rebuild(); later changes wait for that.
#pragma once

#include <array>

#include <glm/glm.hpp>

#include "engine/Component.hpp"
#include "engine/MemberList.hpp"

namespace engine {

enum class NavShapeKind { Ground, Obstacle, Blocked };

class NavShape : public Component {
public:
    virtual NavShapeKind kind() const = 0;

    glm::vec3 center{0.0f};  // local centre of the box
    glm::vec3 size{1.0f};    // full local extents, before scale

    // The eight world corners: index bit 0 picks +x, bit 1 +y, bit 2 +z (local axes).
    std::array<glm::vec3, 8> world_corners() const;
    ListPlace navigation_place;  // in Navigation's shape list while taking part

protected:
    void on_enable() override;
    void on_disable() override;
};

class NavGround final : public NavShape {
public:
    NavShapeKind kind() const override { return NavShapeKind::Ground; }
};
class NavObstacle final : public NavShape {
public:
    NavShapeKind kind() const override { return NavShapeKind::Obstacle; }
};
class NavBlockedArea final : public NavShape {
public:
    NavShapeKind kind() const override { return NavShapeKind::Blocked; }
};

}  // namespace engine
