// The component registry: one declaration per component type, beside its class.
//
//   STEPPE_COMPONENT(MoneyManager)
//       .field("moneyText", &MoneyManager::moneyText)
//       .field("currentGold", &MoneyManager::currentGold)
//       .op("AddMoney", &MoneyManager::AddMoney);
//
// The registry serves scene files (fields are read through FieldTraits<V>), SceneEvent bindings,
// scheduled calls by name and the host's call/get/set. Names are declared once and checked when
// used: binding or scheduling an unknown name fails at once with "<Type> has no operation '<op>'".
//
// Field value types understood in scene data: int, float, double, bool, std::string, glm::vec2/3/4,
// glm::quat (Euler degrees [x, y, z]), Color, Sprite and the other assets (a name), AudioClip,
// Ref<GameObject> and Ref<T> (a path, or "path#Type"), SceneEvent (a list of bindings),
// std::vector<V> of any of these, and records: structs with a static
// `void fields(engine::RecordFields<T>&)`.
//
// Every registered field (not a computed view) also feeds the state hash (engine/StateHash.hpp):
// through FieldTraits<V>::hash(const V&, HashSink&) in binary, or, for a type whose traits have
// none, as the text of its JSON form (an enum as its number); a new field type needs no code for
// the hash to cover it. A field declared with .field() also records its layout (PlainKind), so the
// hash can copy plain values straight from memory.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "engine/Assets.hpp"
#include "engine/Color.hpp"
#include "engine/Component.hpp"
#include "engine/Invoker.hpp"
#include "engine/SceneEvent.hpp"
#include "engine/hash/HashSink.hpp"

namespace engine {

using Json = nlohmann::json;

// What a field reader sees of the file it reads; the scene builder implements it.
class DataContext {
public:
    virtual ~DataContext() = default;
    // Throws the data error "<file> <pointer>: expected <expected>, got <got>".
    [[noreturn]] virtual void fail(std::string_view expected, const Json& got) = 0;
    [[noreturn]] virtual void fail_text(std::string_view message) = 0;  // "<file> <pointer>: <message>"
    // Steps into a key or index of the value being read; `key` must stay valid while the file
    // loads (a key of the document, or a literal).
    virtual void enter(std::string_view key) = 0;
    virtual void enter(std::size_t index) = 0;
    virtual void leave() = 0;
    // Runs `resolve` once every object of the file exists, with the JSON pointer of now.
    virtual void defer(std::function<void(DataContext&)> resolve) = 0;
    // While resolving: the object at a path of this file; null when missing.
    virtual GameObject* object_at(std::string_view path) = 0;
    // While resolving: the live components of the object at `path`, in order; false when no object
    // is there. The default asks object_at(). A file that is only checked, not built, has no live
    // objects: its context answers here while object_at() is null, and references read as empty.
    virtual bool components_at(std::string_view path, std::vector<Component*>& out);
};

std::string describe_json(const Json& value);  // `"ten"`, `a list`, `an object`, `null`, `3`

// Resolves "path" or "path#Type" for a reference; fails with a clear message when it dangles.
// `accepts` tells whether a component is of the wanted type (null when an object is wanted).
Object* resolve_reference(DataContext& ctx, std::string_view text, bool (*accepts)(Component*),
                          const std::type_info& wanted);
Json write_reference(const Object* target);  // "path" or "path#Type", null when empty
void read_event(SceneEvent& event, const Json& value, DataContext& ctx);
Json write_event(const SceneEvent& event);
// Each binding's target id (0 when gone), its text (target and operation as written) and its
// static argument; listeners are code, not state, and are left out.
void hash_event(const SceneEvent& event, HashSink& sink);

template <class T> class RecordFields;

template <class V, class = void>
struct FieldTraits;  // read(V&, const Json&, DataContext&), write(const V&) -> Json, and optionally
                     // hash(const V&, HashSink&): the value's bytes for the state hash

// Feeds a field value to the state hash: through its traits' hash() when they have one, else as
// the text of its JSON form (exact, only slower; an enum as its number), so every registered type
// is covered.
template <class V, class = void> struct HasBinaryHash : std::false_type {};
template <class V>
struct HasBinaryHash<V,
                     std::void_t<decltype(FieldTraits<V>::hash(std::declval<const V&>(), std::declval<HashSink&>()))>>
    : std::true_type {};
template <class V> void hash_value(const V& v, HashSink& sink) {
    if constexpr (HasBinaryHash<V>::value) FieldTraits<V>::hash(v, sink);
    else if constexpr (std::is_enum_v<V>) {  // its number: one value, one name
        if constexpr (std::is_signed_v<std::underlying_type_t<V>>) sink.i64(static_cast<std::int64_t>(v));
        else sink.u64(static_cast<std::uint64_t>(v));
    } else
        sink.text(FieldTraits<V>::write(v).dump(-1, ' ', false,
                                                Json::error_handler_t::replace));  // never throws on bad UTF-8
}

template <class V> struct FieldTraits<V, std::enable_if_t<std::is_integral_v<V> && !std::is_same_v<V, bool>>> {
    static void read(V& out, const Json& j, DataContext& ctx) {
        if (!j.is_number_integer()) ctx.fail("a whole number", j);
        if (!fits(j)) ctx.fail(range(), j);  // a silent wrap-around would be a wrong value, not an error
        out = j.get<V>();
    }
    static bool fits(const Json& j) {
        if (j.is_number_unsigned())
            return j.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<V>::max());
        const std::int64_t v = j.get<std::int64_t>();
        if constexpr (std::is_signed_v<V>)
            return v >= std::numeric_limits<V>::min() && v <= std::numeric_limits<V>::max();
        else return v >= 0 && static_cast<std::uint64_t>(v) <= std::numeric_limits<V>::max();
    }
    static const std::string& range() {
        static const std::string text = "a whole number from " + std::to_string(std::numeric_limits<V>::min()) +
                                        " to " + std::to_string(std::numeric_limits<V>::max());
        return text;
    }
    static Json write(const V& v) { return v; }
    static void hash(const V& v, HashSink& s) {
        if constexpr (std::is_signed_v<V>) s.i64(v);
        else s.u64(v);
    }
};
// Whether a JSON number is finite as a V: 1e39 is a double but no float. Values from text (the
// host's `set`) may hold infinity or NaN; scene data may hold numbers too large for the field.
template <class V> bool finite_as(const Json& j) {
    const double d = j.get<double>();
    return std::isfinite(d) && std::abs(d) <= static_cast<double>(std::numeric_limits<V>::max());
}
// A number of type V: not a number fails with `expected`, an infinite one with "a finite number".
template <class V> V read_finite(const Json& j, DataContext& ctx, std::string_view expected = "a number") {
    if (!j.is_number()) ctx.fail(expected, j);
    if (!finite_as<V>(j)) ctx.fail("a finite number", j);
    return static_cast<V>(j.get<double>());
}
// Element i of a list of numbers: not a number fails with `expected` about the list; an infinite
// one fails at the element's own pointer.
float read_finite_element(const Json& list, std::size_t i, DataContext& ctx, std::string_view expected);

template <class V> struct FieldTraits<V, std::enable_if_t<std::is_floating_point_v<V>>> {
    static void read(V& out, const Json& j, DataContext& ctx) { out = read_finite<V>(j, ctx); }
    static Json write(const V& v) { return v; }
    static void hash(const V& v, HashSink& s) {
        if constexpr (sizeof(V) == 4) s.f32(static_cast<float>(v));
        else s.f64(static_cast<double>(v));
    }
};
template <> struct FieldTraits<bool> {
    static void read(bool& out, const Json& j, DataContext& ctx) {
        if (!j.is_boolean()) ctx.fail("true or false", j);
        out = j.get<bool>();
    }
    static Json write(const bool& v) { return v; }
    static void hash(const bool& v, HashSink& s) { s.boolean(v); }
};
template <> struct FieldTraits<std::string> {
    static void read(std::string& out, const Json& j, DataContext& ctx) {
        if (!j.is_string()) ctx.fail("a text", j);
        out = j.get<std::string>();
    }
    static Json write(const std::string& v) { return v; }
    static void hash(const std::string& v, HashSink& s) { s.text(v); }
};
template <glm::length_t N, glm::qualifier Q> struct FieldTraits<glm::vec<N, float, Q>> {
    static void read(glm::vec<N, float, Q>& out, const Json& j, DataContext& ctx) {
        if (!j.is_array() || j.size() != N) ctx.fail(expected(), j);
        for (int i = 0; i < N; ++i) out[i] = read_finite_element(j, static_cast<std::size_t>(i), ctx, expected());
    }
    static Json write(const glm::vec<N, float, Q>& v) {
        Json j = Json::array();
        for (int i = 0; i < N; ++i) j.push_back(v[i]);
        return j;
    }
    static void hash(const glm::vec<N, float, Q>& v, HashSink& s) {
        for (int i = 0; i < N; ++i) s.f32(v[i]);
    }
    static const char* expected() {
        return N == 2 ? "a list of 2 numbers" : N == 3 ? "a list of 3 numbers" : "a list of 4 numbers";
    }
};
template <> struct FieldTraits<glm::quat> {
    static void read(glm::quat& out, const Json& j, DataContext& ctx);
    static Json write(const glm::quat& q);
    static void hash(const glm::quat& q, HashSink& s) {
        s.f32(q.w);
        s.f32(q.x);
        s.f32(q.y);
        s.f32(q.z);
    }
};
template <> struct FieldTraits<Color> {
    static void read(Color& out, const Json& j, DataContext& ctx);
    static Json write(const Color& c);
    static void hash(const Color& c, HashSink& s) {
        s.f32(c.r);
        s.f32(c.g);
        s.f32(c.b);
        s.f32(c.a);
    }
};
template <class K> struct FieldTraits<Asset<K>> {
    static void read(Asset<K>& out, const Json& j, DataContext& ctx) {
        if (j.is_null()) {
            out.name.clear();
            return;
        }
        if (!j.is_string()) ctx.fail("an asset name", j);
        out.name = j.get<std::string>();
    }
    static Json write(const Asset<K>& v) { return v.name.empty() ? Json(nullptr) : Json(v.name); }
    static void hash(const Asset<K>& v, HashSink& s) { s.text(v.name); }
};
template <> struct FieldTraits<AudioClip> {
    static void read(AudioClip& out, const Json& j, DataContext& ctx);
    static Json write(const AudioClip& c);
    static void hash(const AudioClip& c, HashSink& s) {
        s.text(c.name);
        s.f32(c.length);
    }
};
template <class T> struct FieldTraits<Ref<T>> {
    static void read(Ref<T>& out, const Json& j, DataContext& ctx) {
        if (j.is_null()) {
            out.reset();
            return;
        }
        if (!j.is_string()) ctx.fail("an object path", j);
        ctx.defer([&out, path = j.get<std::string>()](DataContext& c) {
            if constexpr (std::is_same_v<T, GameObject>) {
                out = Ref<T>(static_cast<T*>(resolve_reference(c, path, nullptr, typeid(T))));
            } else {
                Object* o = resolve_reference(c, path, &accepts, typeid(T));
                out = Ref<T>(dynamic_cast<T*>(static_cast<Component*>(o)));
            }
        });
    }
    static Json write(const Ref<T>& r) { return write_reference(r.get()); }
    static void hash(const Ref<T>& r, HashSink& s) {  // the target's id; 0 when empty or gone
        const ObjectId id = r.get() ? r.id() : ObjectId{};
        s.u64((std::uint64_t{id.index} << 32) | id.generation);
    }
    static bool accepts(Component* c) {
        if constexpr (std::is_same_v<T, GameObject>) return false;
        else return dynamic_cast<T*>(c) != nullptr;
    }
};
template <class E> struct FieldTraits<E, std::enable_if_t<std::is_base_of_v<SceneEvent, E>>> {
    static void read(E& out, const Json& j, DataContext& ctx) { read_event(out, j, ctx); }
    static Json write(const E& e) { return write_event(e); }
    static void hash(const E& e, HashSink& s) { hash_event(e, s); }
};
template <class V> struct FieldTraits<std::vector<V>> {
    static void read(std::vector<V>& out, const Json& j, DataContext& ctx) {
        if (!j.is_array()) ctx.fail("a list", j);
        out.clear();
        out.resize(j.size());  // sized once, so deferred references into it stay valid
        for (std::size_t i = 0; i < j.size(); ++i) {
            ctx.enter(i);
            FieldTraits<V>::read(out[i], j[i], ctx);
            ctx.leave();
        }
    }
    static Json write(const std::vector<V>& v) {
        Json j = Json::array();
        for (const V& e : v) j.push_back(FieldTraits<V>::write(e));
        return j;
    }
    static void hash(const std::vector<V>& v, HashSink& s) {
        s.u64(v.size());
        for (const V& e : v) hash_value(e, s);
    }
};

// How a field's value is laid out, for the state hash's fast walk, which copies a plain value
// straight from its owner instead of calling `hash`; the bytes are the same either way.
enum class PlainKind : std::uint8_t {
    None,      // not plain: through FieldInfo::hash_at
    Signed,    // a whole number of `size` bytes, as 64 bits with its sign
    Unsigned,  // a whole number of `size` bytes, as 64 bits
    Bytes,     // bool, float, double, glm::vec2/3/4, Color: its `size` bytes as they lie in memory
    Quat,      // glm::quat, as w, x, y, z
    Text,      // std::string: its length, then its bytes
};
template <class V, class = void> struct PlainLayout {
    static constexpr PlainKind kind = PlainKind::None;
    static constexpr std::uint8_t size = 0;
};
template <class V> struct PlainLayout<V, std::enable_if_t<std::is_integral_v<V> && !std::is_same_v<V, bool>>> {
    static constexpr PlainKind kind = std::is_signed_v<V> ? PlainKind::Signed : PlainKind::Unsigned;
    static constexpr std::uint8_t size = sizeof(V);
};
template <class V> struct PlainLayout<V, std::enable_if_t<std::is_enum_v<V> && !HasBinaryHash<V>::value>> {
    static constexpr PlainKind kind =
        std::is_signed_v<std::underlying_type_t<V>> ? PlainKind::Signed : PlainKind::Unsigned;
    static constexpr std::uint8_t size = sizeof(V);
};
template <class V>
struct PlainLayout<V,
                   std::enable_if_t<std::is_same_v<V, bool> || std::is_same_v<V, float> || std::is_same_v<V, double>>> {
    static_assert(sizeof(bool) == 1);
    static constexpr PlainKind kind = PlainKind::Bytes;  // a bool's byte is 0 or 1, as HashSink::boolean
    static constexpr std::uint8_t size = sizeof(V);
};
template <glm::length_t N, glm::qualifier Q> struct PlainLayout<glm::vec<N, float, Q>> {
    static_assert(sizeof(glm::vec<N, float, Q>) == N * sizeof(float), "a vector's floats lie side by side");
    static constexpr PlainKind kind = PlainKind::Bytes;
    static constexpr std::uint8_t size = N * sizeof(float);
};
template <> struct PlainLayout<Color> {
    static_assert(sizeof(Color) == 4 * sizeof(float) && offsetof(Color, a) == 3 * sizeof(float),
                  "r, g, b, a side by side");
    static constexpr PlainKind kind = PlainKind::Bytes;
    static constexpr std::uint8_t size = sizeof(Color);
};
template <> struct PlainLayout<glm::quat> {
    static constexpr PlainKind kind = PlainKind::Quat;
    static constexpr std::uint8_t size = sizeof(glm::quat);
};
template <> struct PlainLayout<std::string> {
    static constexpr PlainKind kind = PlainKind::Text;
    static constexpr std::uint8_t size = 0;
};

// One field of a component or record, type-erased.
struct FieldInfo {
    using Read = std::function<void(void* owner, const Json&, DataContext&)>;
    using Write = std::function<Json(const void* owner)>;
    using Hash = std::function<void(const void* owner, HashSink&)>;
    FieldInfo() = default;
    FieldInfo(std::string name_, Read read_, Write write_, Hash hash_)
        : name(std::move(name_)), read(std::move(read_)), write(std::move(write_)), hash(std::move(hash_)) {}

    std::string name;
    Read read;
    Write write;
    // The value's bytes for the state hash; null for a computed view (it derives from other state).
    Hash hash;
    // The same for the fast walk (null for a view, and for a field declared by hand): the value's
    // address in an owner, how it is laid out, and its bytes from that address.
    std::function<const void*(const void* owner)> address;
    PlainKind plain = PlainKind::None;
    std::uint8_t plain_size = 0;
    void (*hash_at)(const void* value, HashSink&) = nullptr;
};

// Fills in a field's fast-walk layout for a value of type V at `address(owner)`.
template <class V> void set_layout(FieldInfo& f, std::function<const void*(const void* owner)> address) {
    f.address = std::move(address);
    f.plain = PlainLayout<V>::kind;
    f.plain_size = PlainLayout<V>::size;
    f.hash_at = [](const void* value, HashSink& s) { hash_value(*static_cast<const V*>(value), s); };
}

struct OpInfo {
    std::string name;
    Invoker invoker;
};

class TypeInfo {
public:
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;  // null for abstract types
    const TypeInfo* base = nullptr;
    std::type_index base_type = typeid(void);  // the declared base; linked to `base` once both are registered
    std::vector<FieldInfo> fields;
    std::vector<OpInfo> ops;

    const FieldInfo* field(std::string_view name) const;  // searches the base types too
    const OpInfo* op(std::string_view name) const;
    bool is_a(const TypeInfo& other) const;
    const OpInfo* op_for(const Invoker& invoker) const;  // the name of a member, for messages
};

class Registry {
public:
    static Registry& instance();
    TypeInfo& add(std::string name, std::type_index type);
    const TypeInfo* find(std::string_view name) const;
    const TypeInfo* find(std::type_index type) const;
    const TypeInfo* of(const Component& component) const { return find(std::type_index(typeid(component))); }
    std::vector<const TypeInfo*> all() const;

private:
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };
    std::vector<std::unique_ptr<TypeInfo>> types_;
    std::unordered_map<std::string, TypeInfo*, NameHash, std::equal_to<>> by_name_;
    std::unordered_map<std::type_index, TypeInfo*> by_type_;
};

// Fluent declaration of a component type; see the top of this file.
template <class T> class ComponentDecl {
public:
    explicit ComponentDecl(const char* name) : info_(Registry::instance().add(name, typeid(T))) {
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
            info_.create = [] { return std::unique_ptr<Component>(new T()); };
    }
    // B may register before or after T (static initialisers run in no fixed order across files).
    template <class B> ComponentDecl& base() {
        static_assert(std::is_base_of_v<B, T>);
        info_.base_type = std::type_index(typeid(B));
        info_.base = Registry::instance().find(info_.base_type);
        return *this;
    }
    template <class V, class C> ComponentDecl& field(const char* name, V C::*member) {
        static_assert(std::is_base_of_v<C, T>);
        info_.fields.push_back(FieldInfo{
            name,
            [member](void* o, const Json& j, DataContext& ctx) {
                FieldTraits<V>::read(static_cast<T*>(static_cast<Component*>(o))->*member, j, ctx);
            },
            [member](const void* o) -> Json {
                return FieldTraits<V>::write(static_cast<const T*>(static_cast<const Component*>(o))->*member);
            },
            [member](const void* o, HashSink& s) {
                hash_value(static_cast<const T*>(static_cast<const Component*>(o))->*member, s);
            }});
        set_layout<V>(info_.fields.back(), [member](const void* o) -> const void* {
            return &(static_cast<const T*>(static_cast<const Component*>(o))->*member);
        });
        return *this;
    }
    // A read-only field computed on each read (the host's `get`, `expect field`); scene data that
    // sets it is refused with "<hint>".
    template <class V, class C>
    ComponentDecl& view(const char* name, V (C::*getter)() const, const char* hint = "is computed and cannot be set") {
        static_assert(std::is_base_of_v<C, T>);
        info_.fields.push_back(FieldInfo{name, [hint](void*, const Json&, DataContext& ctx) { ctx.fail_text(hint); },
                                         [getter](const void* o) -> Json {
                                             return FieldTraits<std::decay_t<V>>::write(
                                                 (static_cast<const T*>(static_cast<const Component*>(o))->*getter)());
                                         },
                                         nullptr});
        return *this;
    }
    template <class F> ComponentDecl& op(const char* name, F member) {
        info_.ops.push_back(OpInfo{name, Invoker::of<T>(member)});
        return *this;
    }

private:
    TypeInfo& info_;
};

// Fields of a record (a plain struct inside a component field).
template <class T> class RecordFields {
public:
    template <class V> RecordFields& field(const char* name, V T::*member) {
        fields_.push_back(FieldInfo{
            name,
            [member](void* o, const Json& j, DataContext& ctx) {
                FieldTraits<V>::read(static_cast<T*>(o)->*member, j, ctx);
            },
            [member](const void* o) -> Json { return FieldTraits<V>::write(static_cast<const T*>(o)->*member); },
            [member](const void* o, HashSink& s) { hash_value(static_cast<const T*>(o)->*member, s); }});
        return *this;
    }
    const std::vector<FieldInfo>& list() const { return fields_; }

private:
    std::vector<FieldInfo> fields_;
};

void read_record(void* record, const std::vector<FieldInfo>& fields, const Json& j, DataContext& ctx,
                 std::string_view record_name);
Json write_record(const void* record, const std::vector<FieldInfo>& fields);

template <class R> struct FieldTraits<R, std::void_t<decltype(R::fields(std::declval<RecordFields<R>&>()))>> {
    static const std::vector<FieldInfo>& fields() {
        static const std::vector<FieldInfo> list = [] {
            RecordFields<R> f;
            R::fields(f);
            return f.list();
        }();
        return list;
    }
    static void read(R& out, const Json& j, DataContext& ctx) { read_record(&out, fields(), j, ctx, "record"); }
    static Json write(const R& r) { return write_record(&r, fields()); }
    static void hash(const R& r, HashSink& s) {
        for (const FieldInfo& f : fields()) f.hash(&r, s);
    }
};

// Reads a component's fields from a scene-data object (every key but "type"); unknown fields fail.
void read_component_fields(Component& component, const TypeInfo& type, const Json& j, DataContext& ctx);
// Reads one field by name; fails "<Type> has no field '<key>'" for a name the type lacks.
void read_component_field(Component& component, const TypeInfo& type, std::string_view key, const Json& value,
                          DataContext& ctx);

}  // namespace engine

#define STEPPE_CONCAT_INNER(a, b) a##b
#define STEPPE_CONCAT(a, b) STEPPE_CONCAT_INNER(a, b)
// Declares a component type to the registry; chain .field(...) and .op(...) after it.
#define STEPPE_COMPONENT(Type)                                                                                  \
    [[maybe_unused]] static const ::engine::ComponentDecl<Type> STEPPE_CONCAT(steppe_registration_, __LINE__) = \
        ::engine::ComponentDecl<Type>(#Type)
