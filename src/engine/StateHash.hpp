// StateHash: a 64-bit hash of a runtime's whole state, with one sub-hash per part, so that two
// runs can be compared frame by frame and a difference says where it is.
//
// Rules:
// - The bytes are taken in a fixed order, each part on its own (engine/hash/HashSink.hpp has the
//   encoding; every hash is XXH3-64 with seed 0, whose output is fixed across library versions):
//     frame       frame number, game and real time, time scale, the random generator's state
//     objects     every live GameObject in id order: id, name, tag, layer, active flag, parent id,
//                 local position, rotation and scale
//     components  every live component of those objects in the same walk (each object's in
//                 order): id, registered type name, enabled, then the type's registered fields,
//                 base type's first (values; floats by their bits; references by their target's id).
//                 Computed views are left out: they derive from what is hashed.
//     scheduler   pending calls (clock, due time, order, owner, operation name), then suspended
//                 routines (wait kind, wake time, order, owner)
//     physics     the contacts under way (triggers and solids), sorted by the colliders' ids
//     stores      the pending (unsaved) writes of both stores, by key
//   `total` is XXH3 over the six sub-hashes in that order.
// - Nothing in the walk depends on addresses or on a hash map's own order, so the same state gives
//   the same hash in every build (g++ or clang, debug or release).
// - A StateHasher keeps its buffers between calls: hashing every frame allocates nothing once warm
//   (except for field types that are hashed through their JSON text).
// - The random generator's state is its seed and the count of draws since (Random::state()). A
//   scheduled operation its owner's type does not declare is named "?".
// - Not covered yet: destructions asked for with a delay, input state, a Rigidbody's private force
//   and move target (its registered fields are), and what world systems other than physics keep.
// - dump() writes the same state as text, one item a line (fields as JSON), for diffing two runs.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <span>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/RoutineRunner.hpp"
#include "engine/Scheduler.hpp"
#include "engine/storage/Storage.hpp"

namespace engine {

class Runtime;
class Component;
struct FieldInfo;
class TypeInfo;

struct StateHash {
    static constexpr int part_count = 6;
    static constexpr const char* part_names[part_count] = {"frame", "objects", "components", "scheduler",
                                                           "physics", "stores"};
    std::uint64_t parts[part_count] = {};
    std::uint64_t total = 0;

    bool operator==(const StateHash& other) const { return total == other.total; }
    static std::string hex(std::uint64_t value);  // 16 lowercase hex digits
    std::string differing_parts(const StateHash& other) const;  // "objects, physics"; empty when equal
};

class StateHasher {
public:
    StateHash hash(Runtime& runtime);  // the state now
    void dump(Runtime& runtime, std::ostream& out);  // the state now, readable
    // The bytes of the last hash() per part, for measuring.
    std::span<const unsigned char> bytes(int part) const { return {bytes_[part].data(), used_[part]}; }

private:
    void frame_part(Runtime& runtime);
    void object_parts(Runtime& runtime);
    void scheduler_part(Runtime& runtime);
    void physics_part(Runtime& runtime);
    void stores_part(Runtime& runtime);
    // A component's registered type and its hashed fields, base type's first (null type: not
    // registered). Looked up by the address of its type_info, never iterated.
    struct Hashing {
        const TypeInfo* type = nullptr;
        std::vector<const FieldInfo*> fields;
    };
    const Hashing& hashing(const Component& c);

    std::vector<unsigned char> bytes_[StateHash::part_count];
    std::size_t used_[StateHash::part_count] = {};
    std::unordered_map<const std::type_info*, Hashing> types_;  // its nodes never move
    const std::type_info* last_key_ = nullptr;
    const Hashing* last_ = nullptr;
    std::vector<Scheduler::PendingCall> calls_;
    std::vector<RoutineRunner::PendingRoutine> routines_;
    std::vector<Storage::PendingWrite> writes_;
};

// One hash of the state now (a fresh hasher; keep a StateHasher to hash every frame).
StateHash hash_state(Runtime& runtime);

}  // namespace engine
