// NavAgent: a path-following agent on the navigation mesh; it moves its own object.
//
// The agent walks with the world's crowd (engine/nav/Navigation.hpp has the order of one frame).
// It joins in on_enable and leaves in on_disable; joining places the object on the nearest
// walkable point. Without a mesh (a scene with no ground) it stands still and joins once a mesh
// is built.
//
// Scene data and the host: fields destination, speed, acceleration, angularSpeed, radius, height,
// stoppingDistance, isStopped, updateRotation (defaults in engine::NavAgentFields); read-only
// pathPending, hasPath, remainingDistance, velocity, onMesh; operations SetDestination (an
// object: walk to its position), Stop, Resume, ResetPath.
//
// Decisions (what the game may rely on):
//   - Speed, acceleration, angular speed, radius, stopping distance are scene data. The agent
//     turns its object toward its velocity by at most angularSpeed degrees/s while
//     updateRotation is true; code that turns the object itself (a look-at, an eagle's own slerp)
//     sets updateRotation false, else the agent's turn wins (it runs after the components' update).
//   - The radius serves avoidance between agents; walls, obstacles and blocked areas are kept at
//     the mesh's build radius (0.4 m by default) whatever the agent's radius.
//   - set_destination projects the point to the nearest walkable point of the whole mesh;
//     `destination` then reads the projected point (x and z may differ from what was asked). A
//     destination written as a field (scene data, the host's `set`) is projected in the next
//     frame. Without a mesh the point is kept as given and set_destination returns false.
//   - path_pending is true from set_destination until the navigation's next frame (the same
//     frame when set during update), never longer: the whole path is planned at once.
//   - remaining_distance: along the path; while pending, the straight distance to the projected
//     destination; 0 before any destination and after reset_path. A destination the agent cannot
//     reach (another island) gives a path to the nearest point it can reach; it arrives there.
//   - has_path: true once the path is planned, and it stays true on arrival (velocity 0 then);
//     false while pending, before any destination, after reset_path, and when no path exists.
//   - stop() halts at once (velocity 0) and keeps the path and the destination; a later
//     set_destination still plans (pending, has_path) but the agent moves only after resume().
//   - speed 0 halts at once, as stop() does; a positive speed walks on.
//   - Arrival: within max(stoppingDistance, 0.05 m) of the destination along the path, the agent
//     halts; others may still push it aside.
//   - Code that moves the object (warp, or the transform) places the agent there in the next
//     frame; warp() does it at once and plans the path to the destination again.
//   - Disabling or destroying the agent (or its object) takes it out of the crowd in its
//     on_disable (for a destruction: at the end of that frame); enabling it again joins anew,
//     walking on to the destination it had.
#pragma once

#include <glm/glm.hpp>

#include "engine/Component.hpp"
#include "engine/nav/Navigation.hpp"

namespace platform {

class NavAgent : public engine::Component, public engine::NavAgentFields {
public:
    // Walks to the walkable point nearest to `point` (see the decisions above). False without a mesh.
    bool set_destination(const glm::vec3& point);
    // Operation for scene data: walks to the object's position; none does nothing.
    void set_destination_object(engine::GameObject* target);
    const glm::vec3& destination_point() const { return destination.point; }

    void stop();        // halts at once; keeps path and destination
    void resume();      // walks on along the path it has
    void reset_path();  // forgets the destination and halts
    // Places the agent at the walkable point nearest to `point` at once. False without a mesh (the
    // object then moves to `point` as given).
    bool warp(const glm::vec3& point);

    bool path_pending() const;
    bool has_path() const;
    float remaining_distance() const;  // metres (see the decisions above)
    glm::vec3 velocity() const;        // m/s; 0 while halted or off the mesh
    bool on_mesh() const;              // in the crowd (a mesh exists)
    bool far_detail() const;           // walks in the navigation's far detail (far from its focus)

protected:
    void on_enable() override;
    void on_disable() override;

private:
    engine::Navigation& navigation() const;
    int slot_ = -1;                   // the navigation's agent slot while enabled
    bool wants_destination_ = false;  // set_destination was called since the last reset_path
};

}  // namespace platform
