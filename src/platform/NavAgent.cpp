/*
 * Connects a component to the crowd in engine::Navigation, which does the planning and moving. The
 * link is slot_, valid from on_enable to on_disable and -1 otherwise; calls are forwarded with it,
 * and without it queries answer false or zero while orders are remembered in the fields. A
 * destination arrives either through set_destination() or by a write to the field, which is
 * noticed by its write count.
 */
#include "platform/NavAgent.hpp"

#include "engine/GameObject.hpp"
#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"

namespace engine {

// A destination in scene data or the host's `set` is a list of 3 numbers; each write counts, so
// the navigation requests it in its next frame.
template <> struct FieldTraits<NavDestination> {
    // The count rises even when the same point is written again, so a repeated write is a new
    // request.
    static void read(NavDestination& out, const Json& j, DataContext& ctx) {
        FieldTraits<glm::vec3>::read(out.point, j, ctx);
        ++out.writes;
    }
    static Json write(const NavDestination& d) { return FieldTraits<glm::vec3>::write(d.point); }
    // The count is hashed with the point, so two states that differ only in a pending request do
    // not look equal.
    static void hash(const NavDestination& d, HashSink& s) {
        FieldTraits<glm::vec3>::hash(d.point, s);
        s.u64(d.writes);
    }
};

}  // namespace engine

namespace platform {

engine::Navigation& NavAgent::navigation() const { return runtime().system<engine::Navigation>(); }

void NavAgent::on_enable() {
    if (slot_ >= 0) return;
    slot_ = navigation().add_agent(game_object(), *this);
    // A slot is new on each joining and knows no destination, so the remembered one is sent again.
    if (wants_destination_) navigation().set_destination(slot_, destination.point);
}

void NavAgent::on_disable() {
    if (slot_ < 0) return;
    navigation().remove_agent(slot_);
    slot_ = -1;
}

// The wish is recorded before the slot is checked, so it outlasts a later disable as well as a
// call made while disabled.
bool NavAgent::set_destination(const glm::vec3& point) {
    wants_destination_ = true;
    if (slot_ < 0) {
        // Not taking part (disabled): kept for when it joins.
        destination.point = point;
        return false;
    }
    return navigation().set_destination(slot_, point);
}

// The position is read once; to follow a moving object, call this again, as MeleeAI does with
// set_destination() while chasing.
void NavAgent::set_destination_object(engine::GameObject* target) {
    if (!target) return;
    set_destination(target->transform().position());
}

// The flag holds even without a slot, so an agent stopped while disabled is still marked stopped
// when it joins.
void NavAgent::stop() {
    is_stopped = true;
    if (slot_ >= 0) navigation().halt(slot_);
}

void NavAgent::resume() { is_stopped = false; }

// Clearing the wish keeps on_enable() from reviving the old destination; the point itself is not
// erased here.
void NavAgent::reset_path() {
    wants_destination_ = false;
    if (slot_ >= 0) navigation().reset_path(slot_);
}

bool NavAgent::warp(const glm::vec3& point) {
    // Outside the crowd the point is taken as given, without being moved to walkable ground.
    if (slot_ < 0) {
        transform().set_position(point);
        return false;
    }
    return navigation().warp(slot_, point);
}

bool NavAgent::path_pending() const { return slot_ >= 0 && navigation().path_pending(slot_); }

bool NavAgent::has_path() const { return slot_ >= 0 && navigation().has_path(slot_); }

// Zero can mean arrived, no destination or not in the crowd, so an arrival test should also look
// at has_path(), as MeleeAI's patrol does.
float NavAgent::remaining_distance() const { return slot_ >= 0 ? navigation().remaining_distance(slot_) : 0.0f; }

glm::vec3 NavAgent::velocity() const { return slot_ >= 0 ? navigation().velocity(slot_) : glm::vec3(0.0f); }

bool NavAgent::on_mesh() const { return slot_ >= 0 && navigation().on_mesh(slot_); }

bool NavAgent::far_detail() const { return slot_ >= 0 && navigation().far(slot_); }

// The operation SetDestination takes an object; points go through the destination field.
STEPPE_COMPONENT(NavAgent)
    .field("destination", &NavAgent::destination)
    .field("speed", &NavAgent::speed)
    .field("acceleration", &NavAgent::acceleration)
    .field("angularSpeed", &NavAgent::angular_speed)
    .field("radius", &NavAgent::radius)
    .field("height", &NavAgent::height)
    .field("stoppingDistance", &NavAgent::stopping_distance)
    .field("isStopped", &NavAgent::is_stopped)
    .field("updateRotation", &NavAgent::update_rotation)
    .view("pathPending", &NavAgent::path_pending)
    .view("hasPath", &NavAgent::has_path)
    .view("remainingDistance", &NavAgent::remaining_distance)
    .view("velocity", &NavAgent::velocity)
    .view("onMesh", &NavAgent::on_mesh)
    .op("SetDestination", &NavAgent::set_destination_object)
    .op("Stop", &NavAgent::stop)
    .op("Resume", &NavAgent::resume)
    .op("ResetPath", &NavAgent::reset_path);

}  // namespace platform
