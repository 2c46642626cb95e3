// Type-erased calls of a component's operation.
//
// An operation is a member function returning void and taking nothing or one int, float, bool,
// text or object argument. An Invoker keeps the member-function pointer and a thunk that calls it;
// two Invokers of the same member compare equal, which is how cancel_invoke(&T::Op) finds the
// calls that invoke(&T::Op, ...) made. Invokers are small, trivially copyable and never allocate.
#pragma once

#include <array>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "engine/Object.hpp"

namespace engine {

class Component;
class GameObject;

enum class ArgKind : std::uint8_t { None, Int, Float, Bool, Text, Object };

const char* arg_kind_name(ArgKind kind);

// The argument of one call: a static argument from scene data, or the value an event carries.
struct OpArg {
    std::variant<std::monostate, int, float, bool, std::string, Ref<GameObject>> value;

    ArgKind kind() const { return static_cast<ArgKind>(value.index()); }
    static OpArg none() { return {}; }
};

class Invoker {
public:
    using Thunk = void (*)(Component& self, const void* member, const OpArg* arg);

    Invoker() = default;

    template <class T> static Invoker of(void (T::*member)()) { return make<T>(member, ArgKind::None, &call0<T>); }
    template <class T> static Invoker of(void (T::*member)(int)) {
        return make<T>(member, ArgKind::Int, &call1<T, int>);
    }
    template <class T> static Invoker of(void (T::*member)(float)) {
        return make<T>(member, ArgKind::Float, &call1<T, float>);
    }
    template <class T> static Invoker of(void (T::*member)(bool)) {
        return make<T>(member, ArgKind::Bool, &call1<T, bool>);
    }
    template <class T> static Invoker of(void (T::*member)(const std::string&)) {
        return make<T>(member, ArgKind::Text, &call_text<T, const std::string&>);
    }
    template <class T> static Invoker of(void (T::*member)(std::string)) {
        return make<T>(member, ArgKind::Text, &call_text<T, std::string>);
    }
    template <class T> static Invoker of(void (T::*member)(GameObject*)) {
        return make<T>(member, ArgKind::Object, &call_object<T>);
    }

    explicit operator bool() const { return thunk_ != nullptr; }
    ArgKind arg() const { return arg_; }
    // `arg` must hold a value of arg() (checked when bound); may be null for ArgKind::None.
    void call(Component& self, const OpArg* arg) const { thunk_(self, member_.data(), arg); }

    bool operator==(const Invoker& other) const { return thunk_ == other.thunk_ && member_ == other.member_; }

private:
    using Storage = std::array<std::byte, 2 * sizeof(void*)>;

    template <class T, class M> static Invoker make(M member, ArgKind kind, Thunk thunk) {
        static_assert(sizeof(M) <= sizeof(Storage), "member function pointer too large");
        Invoker inv;
        std::memcpy(inv.member_.data(), &member, sizeof(M));
        inv.thunk_ = thunk;
        inv.arg_ = kind;
        return inv;
    }
    template <class M> static M member_of(const void* raw) {
        M m;
        std::memcpy(&m, raw, sizeof(M));
        return m;
    }
    template <class T> static void call0(Component& self, const void* raw, const OpArg*) {
        (static_cast<T&>(self).*member_of<void (T::*)()>(raw))();
    }
    template <class T, class A> static void call1(Component& self, const void* raw, const OpArg* arg) {
        (static_cast<T&>(self).*member_of<void (T::*)(A)>(raw))(std::get<A>(arg->value));
    }
    template <class T, class A> static void call_text(Component& self, const void* raw, const OpArg* arg) {
        (static_cast<T&>(self).*member_of<void (T::*)(A)>(raw))(std::get<std::string>(arg->value));
    }
    template <class T> static void call_object(Component& self, const void* raw, const OpArg* arg) {
        (static_cast<T&>(self).*member_of<void (T::*)(GameObject*)>(raw))(std::get<Ref<GameObject>>(arg->value).get());
    }

    Thunk thunk_ = nullptr;
    Storage member_{};
    ArgKind arg_ = ArgKind::None;
};

}  // namespace engine
