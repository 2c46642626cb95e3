// StateHash: a 64-bit hash of a runtime's whole state, with one sub-hash per part, so that two
// runs can be compared frame by frame and a difference says where it is.
//
// Rules:
// - The bytes are taken in a fixed order, each part on its own (engine/hash/HashSink.hpp has the
//   encoding; every hash is XXH3-64 with seed 0, whose output is fixed across library versions):
//     frame       frame number, game and real time, time scale, the random generator's state, then
//                 the input: keys and buttons (held, down, up; keys also whether a press ends with
//                 the frame) and axes by name, the touches (finger, position, delta, phase) in order,
//                 and touches and lifts that wait for the next frame. An entry at its defaults is
//                 left out, so a key pressed and released reads as one never pressed (an axis at -0
//                 is not at its default: it reads differently)
//     objects     every live GameObject in id order: id, name, tag, layer, active flag, parent id,
//                 local position, rotation and scale
//     components  every live component of those objects in the same walk (each object's in
//                 order): id, registered type name, enabled, then the type's registered fields,
//                 base type's first (values; floats by their bits; references by their target's id).
//                 Computed views are left out: they derive from what is hashed.
//     scheduler   pending calls (clock, due time, order, owner, operation name), then suspended
//                 routines (wait kind, wake time, order, owner), then destructions asked for with a
//                 delay (object, due time) in the order asked, those whose object is gone left out
//     physics     the contacts under way (triggers and solids), sorted by the colliders' ids
//     stores      the pending (unsaved) writes of both stores, by key
//   `total` is XXH3 over the six sub-hashes in that order.
// - Nothing in the walk depends on addresses or on a hash map's own order, so the same state gives
//   the same hash in every build (g++ or clang, debug or release).
// - A StateHasher keeps its buffers between calls: hashing every frame allocates nothing once warm
//   (except for field types that are hashed through their JSON text).
// - The walk reads fields by a layout taken once per concrete type (Registry.hpp's PlainKind):
//   plain values are copied straight from the component, the rest go through a plain function.
//   Walk::Calls instead calls each field's registered hash function; the bytes are the same, which
//   a test checks on the shipped scenes.
// - The random generator's state is its seed and the count of draws since (Random::state()). A
//   scheduled operation its owner's type does not declare is named "?".
// - Not covered yet: a Rigidbody's private force and move target (its registered fields are), and
//   what world systems other than physics keep.
// - dump() writes the same state as text, one item a line (fields as JSON), for diffing two runs.
// - Slots say where two runs part within the objects and components parts: hash() given a slot
//   list also fills it with one digest per object record, component record and field, each the
//   XXH3-64 of exactly the bytes that item put into its part; describe() turns a slot into words.
// - Hashing every frame with slots (a recording) keeps the last such hash's bytes of those two
//   parts: an object whose record and components put the same bytes as then takes its slots from
//   the last list as they were (compared byte for byte, never by a digest), and lent() tells the
//   caller which stretches those were, so a diff of the two lists skips them.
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
class Object;
class Component;
struct FieldInfo;
class HashSink;
class TypeInfo;

struct StateHash {
    static constexpr int part_count = 6;
    static constexpr const char* part_names[part_count] = {"frame",     "objects", "components",
                                                           "scheduler", "physics", "stores"};
    std::uint64_t parts[part_count] = {};
    std::uint64_t total = 0;

    bool operator==(const StateHash& other) const { return total == other.total; }
    static std::string hex(std::uint64_t value);                // 16 lowercase hex digits
    std::string differing_parts(const StateHash& other) const;  // "objects, physics"; empty when equal
};

// One item of the objects and components parts: an object's own record, a component's own record,
// or one hashed field of a component.
struct StateSlot {
    std::uint64_t object = 0;     // the object's id packed (index << 32 | generation)
    std::uint32_t component = 0;  // 0: the object's own record (name, tag, layer, active, parent,
                                  // transform); i: its i-th live component (1-based)
    std::uint32_t field = 0;      // 0: the component's own record (id, type, enabled); j: its j-th
                                  // hashed field (1-based, base type's first)
    std::uint64_t digest = 0;     // XXH3-64 of that slot's bytes
    auto operator<=>(const StateSlot&) const = default;
};

// What a slot is, in words for a message (texts from outside are printable()).
struct SlotInfo {
    std::string object;     // the object's path from the scene root; "object 5:1 (no longer exists)"
    std::string component;  // the registered type name; empty for component 0; "component 3 (no longer
                            // exists)" when the object has no such component now
    std::string field;      // the registered field name; "record" for the records
    std::string value;      // the value now: the field's JSON, or the record as "name=.. tag=.. ..."
};

class StateHasher {
public:
    // How fields are read. Fast copies plain values (numbers, bools, vectors, colours, quaternions,
    // texts) straight from the component and calls the rest through a plain function; Calls goes
    // through every field's registered hash function. Both give the same bytes; Calls is slower and
    // serves to check Fast.
    enum class Walk { Fast, Calls };
    explicit StateHasher(Walk walk = Walk::Fast) : walk_(walk) {}

    // The state now. Given `slots`, also fills it (cleared first) with every slot of the objects and
    // components parts in walk order, so sorted by object, component, field; that allocates nothing
    // once warm. Without it the hash costs what it did before slots existed.
    // `previous`: the slots this hasher filled at its last hash, kept unchanged since (or null). A
    // component whose bytes are all as they were then takes its slots from there instead of taking
    // a digest of each field again; the slots are the same. Any other list, or one followed by a hash
    // without slots, is not trusted: the slots are then all taken afresh.
    StateHash hash(Runtime& runtime, std::vector<StateSlot>* slots = nullptr,
                   const std::vector<StateSlot>* previous = nullptr);
    // What `slot` is, as the runtime holds it now; a slot whose object, component or field no
    // longer exists says so, it never fails.
    SlotInfo describe(Runtime& runtime, const StateSlot& slot);
    void dump(Runtime& runtime, std::ostream& out);  // the state now, readable
    // After hash() with `previous`, the stretches of the slot list taken from it as they were:
    // slots[at, at + count) are previous[from, from + count), in order; the rest were taken afresh.
    struct Lent {
        std::size_t at = 0, from = 0, count = 0;
    };
    std::span<const Lent> lent() const { return lent_; }
    // The bytes of the last hash() per part, for measuring.
    std::span<const unsigned char> bytes(int part) const { return {bytes_[part].data(), used_[part]}; }

private:
    void frame_part(Runtime& runtime);
    void object_parts(Runtime& runtime, std::vector<StateSlot>* slots, const std::vector<StateSlot>* previous);
    void scheduler_part(Runtime& runtime);
    void physics_part(Runtime& runtime);
    void stores_part(Runtime& runtime);
    // Where a hashed field lies in a component of one concrete type, and how it is laid out.
    struct Flat {
        std::ptrdiff_t offset = 0;  // from the component's address; unused without `info->address`
        std::uint8_t kind = 0;      // a PlainKind
        std::uint8_t size = 0;
        void (*hash_at)(const void* value, HashSink&) = nullptr;
        const FieldInfo* info = nullptr;
    };
    // A component's registered type and its hashed fields, base type's first (null type: not
    // registered), with their layout in that concrete type (taken from the first component seen:
    // the layout of one concrete type is the same in all its instances). Looked up by the address
    // of its type_info, never iterated.
    struct Hashing {
        const TypeInfo* type = nullptr;
        std::vector<const FieldInfo*> fields;
        std::vector<Flat> flat;  // one per field
        std::vector<Flat> runs;  // the same, with neighbouring plain bytes joined
        // The runs in stretches: one of fixed-size values whose bytes (`bytes`, their sum) are
        // claimed from the sink at once and written straight, or one other run (bytes 0).
        struct Block {
            std::uint32_t first = 0, count = 0;
            std::uint32_t bytes = 0;
        };
        std::vector<Block> blocks;
        std::uint32_t lead = 0;  // the first block's bytes when it is one of fixed-size values, else 0
        std::string header;      // the type's name as the sink writes a text
    };
    const Hashing& hashing(const Component& c);
    const Hashing& hashing_slow(const Component& c);
    const Hashing& seen_hashing(std::size_t i, const Component& c);
    std::string_view op_name(Runtime& runtime, ObjectId owner, const Invoker& op);
    void object_record(const GameObject& go, HashSink& s);
    void component_record(const Component& c, const Hashing& h, HashSink& s);
    void component_fast(const Component& c, const Hashing& h, HashSink& s);
    // A component's record and fields with their slots, from `from` on in the components part.
    struct Spanned;
    void object_slots(const GameObject& go, std::uint64_t object, std::size_t record_from, std::size_t first_span,
                      std::vector<StateSlot>& slots, const std::vector<StateSlot>* previous);
    void component_slots(const Component& c, Spanned& span, std::vector<StateSlot>& slots,
                         const std::vector<StateSlot>* previous);
    void fresh_slots(const Component& c, const Hashing& h, const Spanned& span, std::vector<StateSlot>& slots);
    void lend(std::vector<StateSlot>& slots, const std::vector<StateSlot>& previous, std::size_t from,
              std::size_t count);
    void flush_lent(std::vector<StateSlot>& slots, const std::vector<StateSlot>* previous);

    std::vector<unsigned char> bytes_[StateHash::part_count];
    std::size_t used_[StateHash::part_count] = {};
    std::unordered_map<const std::type_info*, Hashing> types_;  // its nodes never move
    // A cache in front of types_: a scene mixes a few dozen types.
    struct Cached {
        const std::type_info* key = nullptr;
        const Hashing* value = nullptr;
    };
    static constexpr int cache_bits = 8;
    static constexpr std::size_t cache_size = std::size_t{1} << cache_bits;
    Cached cache_[cache_size];
    std::size_t cached_ = 0;  // the entries in use
    Walk walk_;
    // The objects and components of the last walk in walk order, to fetch from memory a few steps
    // ahead of the walk: the next walk mostly visits the same ones. They may be gone since: only
    // prefetched, never read.
    std::vector<const void*> seen_objects_;
    struct Seen {
        const Component* item;
        ObjectId id;
        const Hashing* hashing;
    };
    std::vector<Seen> seen_components_;
    std::vector<const Object*> met_;
    // The components of the last walk that filled slots, in walk order: their key, where their
    // slots began in that list and how many, and where their bytes lie in kept_[1].
    struct Spanned {
        std::uint64_t object;
        std::uint32_t component;
        std::uint32_t count;
        std::size_t first;
        std::size_t offset, length;
    };
    std::vector<Spanned> spanned_, spanning_;
    std::vector<Lent> lent_;
    std::size_t spanned_at_ = 0;                // the walk's place in spanned_
    const StateSlot* spanned_slots_ = nullptr;  // the list they are in, and its size
    std::size_t spanned_size_ = 0;
    // The objects of that walk likewise: key, where their record lies in kept_[0] and their
    // components in kept_[1], where their slots began in that list, how many, and how many
    // components they had.
    struct KeptObject {
        std::uint64_t object;
        std::size_t record_offset, record_length;
        std::size_t component_offset, component_length;
        std::size_t first_slot, slots, components;
    };
    std::vector<KeptObject> kept_objects_, keeping_objects_;
    std::size_t kept_at_ = 0;
    std::size_t slot_count_ = 0;  // the slots of this walk so far, lent ones not yet copied included
    // The bytes of the objects and components parts of the last hash, when it filled slots: what
    // an unchanged item's bytes are compared with.
    std::vector<unsigned char> kept_[2];  // the objects part's, the components part's
    bool lendable_ = false;               // the last hash filled slots
    std::vector<std::size_t> field_starts_;
    std::vector<Scheduler::PendingCall> calls_;
    std::vector<RoutineRunner::PendingRoutine> routines_;
    std::vector<Storage::PendingWrite> writes_;
};

// One hash of the state now (a fresh hasher; keep a StateHasher to hash every frame).
StateHash hash_state(Runtime& runtime);

}  // namespace engine
