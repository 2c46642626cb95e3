// Object identity and safe handles.
//
// Every GameObject and Component is registered in its runtime's ObjectTable under an ObjectId
// (slot index + generation). A Ref<T> keeps only that id: it reads empty as soon as its target
// is destroyed (destruction is requested, not only when the memory is freed), and a reused slot
// never revives an old Ref because the generation moves on. Keep a Ref, never a raw pointer,
// past the current call.
//
// Objects and components take their memory from SmallBlocks: one destroyed gives its block back,
// and the next one of its size made takes it again.
#pragma once

#include <cstdint>
#include <type_traits>
#include <vector>

#include "engine/SlotPool.hpp"
#include "engine/SmallBlocks.hpp"

namespace engine {

class Runtime;
class ObjectTable;

struct ObjectId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;  // 0 never names a live object
    bool operator==(const ObjectId&) const = default;
    explicit operator bool() const { return generation != 0; }
};

class Object {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    static void* operator new(std::size_t size) { return SmallBlocks::take(size); }
    static void operator delete(void* p, std::size_t size) noexcept { SmallBlocks::give_back(p, size); }
    // A type aligned past what the global allocator gives is left to it.
    static void* operator new(std::size_t size, std::align_val_t align) { return ::operator new(size, align); }
    static void operator delete(void* p, std::size_t size, std::align_val_t align) noexcept {
        (void)size;
        ::operator delete(p, align);
    }

    ObjectId id() const { return id_; }
    const ObjectTable* object_table() const { return table_; }  // the table its id is read in
    // False once destruction was requested: the object is skipped from then on and freed at the
    // end of the frame.
    bool alive() const { return !destroyed_; }
    Runtime& runtime() const;  // the runtime that made it

private:
    friend class ObjectTable;             // the one place an object's id is given
    const ObjectTable* table_ = nullptr;  // the runtime's table; it knows its runtime
    ObjectId id_{};

protected:
    bool destroyed_ = false;
};

class ObjectTable {
public:
    explicit ObjectTable(Runtime& owner) : owner_(owner) {}
    Runtime& owner() const { return owner_; }
    ObjectId add(Object* object);
    void remove(ObjectId id);  // the id and every copy of it read empty from now on
    Object* get(ObjectId id) const { return slots_.holds(id.index, id.generation) ? slots_[id.index].object : nullptr; }
    std::size_t live_count() const { return slots_.live(); }
    // Calls f(Object&) for each object in the table, in id (slot) order; those whose destruction
    // was asked for are included until they are freed (Object::alive() tells).
    template <class F> void for_each(F&& f) const {
        for (const Slot& slot : slots_.slots())
            if (slot.object) f(*slot.object);
    }

private:
    struct Slot {
        Object* object = nullptr;
        std::uint32_t generation = 1;
        std::uint32_t next_free = no_slot;
    };
    Runtime& owner_;
    SlotPool<Slot> slots_;
};

inline Runtime& Object::runtime() const { return table_->owner(); }

// A weak handle to an Object of type T. Empty by default; reads empty once its target is gone.
template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) {
        // Qualified: a game type may have a field of the same name.
        if (object && object->Object::alive()) {
            table_ = object->Object::object_table();
            id_ = object->Object::id();
        }
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>> Ref(const Ref<U>& other)
        : table_(other.object_table()), id_(other.id()) {}

    T* get() const { return table_ ? static_cast<T*>(table_->get(id_)) : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    ObjectId id() const { return id_; }
    const ObjectTable* object_table() const { return table_; }
    void reset() {
        table_ = nullptr;
        id_ = {};
    }
    bool operator==(const Ref& other) const { return id_ == other.id_ && table_ == other.table_; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

private:
    const ObjectTable* table_ = nullptr;
    ObjectId id_{};
};

}  // namespace engine
