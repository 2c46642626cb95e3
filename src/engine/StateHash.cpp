#include "engine/StateHash.hpp"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <ostream>

// Inlined: a slot's digest covers a few bytes, where the call into the library would cost more
// than the hashing; the values are XXH3-64's all the same.
#define XXH_INLINE_ALL
#include <xxhash.h>

#include "engine/GameObject.hpp"
#include "engine/Printable.hpp"
#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"
#include "engine/physics/Physics.hpp"

namespace engine {

namespace {

std::uint64_t packed(ObjectId id) { return (std::uint64_t{id.index} << 32) | id.generation; }

std::string id_text(ObjectId id) { return std::to_string(id.index) + ":" + std::to_string(id.generation); }

const char* clock_name(Scheduler::Clock c) { return c == Scheduler::Clock::Scaled ? "scaled" : "real"; }

const char* wait_name(WaitKind k) { return k == WaitKind::Frame ? "frame" : k == WaitKind::Scaled ? "scaled" : "real"; }

// The object table holds objects and components; GameObject is final, and the program is one
// executable, so its type_info has one address.
const GameObject* as_game_object(const Object& o) {
    return &typeid(o) == &typeid(GameObject) ? static_cast<const GameObject*>(&o) : nullptr;
}

void collect_fields(const TypeInfo& type, std::vector<const FieldInfo*>& out) {
    if (type.base) collect_fields(*type.base, out);
    for (const FieldInfo& f : type.fields)
        if (f.hash) out.push_back(&f);
}

// The object's record value by value, as the fast walk lays it out in one stretch.
void object_record_calls(const GameObject& go, HashSink& s) {
    s.u64(packed(go.id()));
    s.text(go.name());
    s.text(go.tag());
    s.i64(go.layer());
    s.boolean(go.active_self());
    s.u64(go.parent() ? packed(go.parent()->id()) : 0);
    const Transform& t = go.transform();
    FieldTraits<glm::vec3>::hash(t.local_position(), s);
    FieldTraits<glm::quat>::hash(t.local_rotation(), s);
    FieldTraits<glm::vec3>::hash(t.local_scale(), s);
}

// A value's JSON for a message: bytes that are not UTF-8 are replaced, never thrown on.
std::string json_text(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

void dump_fields(const TypeInfo& type, const Component& c, std::ostream& out) {
    if (type.base) dump_fields(*type.base, c, out);
    for (const FieldInfo& f : type.fields)
        if (f.hash) out << "    " << f.name << " = " << json_text(f.write(&c)) << "\n";
}

std::string vec_text(const float* v, int n) {
    std::string s = "[";
    for (int i = 0; i < n; ++i) s += (i ? ", " : "") + Json(v[i]).dump();
    return s + "]";
}

// Each input entry opens with its kind's byte, so the entries of one kind cannot pass for another's.
enum InputTag : unsigned char { KeyTag = 1, ButtonTag, AxisTag, TouchTag, TouchNextTag, LiftNextTag };

void tag(HashSink& s, InputTag t) { s.bytes(&t, 1); }

bool is_default(const Input::Button& b) { return !b.held && !b.down && !b.up; }

void button_state(HashSink& s, InputTag t, std::string_view name, const Input::Button& b, bool releases) {
    tag(s, t);
    s.text(name);
    s.boolean(b.held);
    s.boolean(b.down);
    s.boolean(b.up);
    s.boolean(releases);
}

void touch_state(HashSink& s, const Touch& t) {
    s.i64(t.finger);
    FieldTraits<glm::vec2>::hash(t.position, s);
    FieldTraits<glm::vec2>::hash(t.delta, s);
    s.u64(static_cast<std::uint64_t>(t.phase));
}

// Entries at their defaults are left out: a key released reads as one never pressed.
void input_state(const Input& input, HashSink& s) {
    for (const auto& [name, b] : input.key_states())
        if (!is_default(b)) button_state(s, KeyTag, name, b, b.held && input.released_after_frame(name));
    for (const auto& [name, b] : input.button_states())
        if (!is_default(b)) button_state(s, ButtonTag, name, b, false);
    for (const auto& [name, value] : input.axis_values()) {
        if (std::bit_cast<std::uint32_t>(value) == 0) continue;  // +0, as never set; -0 reads differently
        tag(s, AxisTag);
        s.text(name);
        s.f32(value);
    }
    for (const Touch& t : input.touches()) {
        tag(s, TouchTag);
        touch_state(s, t);
    }
    for (const Input::Pending& p : input.touches_next_frame()) {
        tag(s, TouchNextTag);
        touch_state(s, p.touch);
        s.u64(static_cast<std::uint64_t>(p.then));
    }
    for (const auto& [finger, phase] : input.lifts_next_frame()) {
        tag(s, LiftNextTag);
        s.i64(finger);
        s.u64(static_cast<std::uint64_t>(phase));
    }
}

std::string object_record_text(const GameObject& go) {
    const Transform& t = go.transform();
    const glm::vec3 p = t.local_position(), sc = t.local_scale();
    const glm::quat q = t.local_rotation();
    const float qv[4] = {q.w, q.x, q.y, q.z};
    return "name=" + printable(go.name()) + " tag=" + printable(go.tag()) + " layer=" + std::to_string(go.layer()) +
           " active=" + (go.active_self() ? "true" : "false") +
           " parent=" + (go.parent() ? id_text(go.parent()->id()) : "-") + " pos=" + vec_text(&p.x, 3) +
           " rot=" + vec_text(qv, 4) + " scale=" + vec_text(&sc.x, 3);
}

// The i-th live component (1-based) in the order the walk visits them; null past the end.
const Component* nth_component(const GameObject& go, std::uint32_t i) {
    const Component* found = nullptr;
    std::uint32_t at = 0;
    go.for_each_component([&](const Component& c) {
        if (++at == i) found = &c;
    });
    return found;
}

}  // namespace

namespace {

const char* phase_name(TouchPhase p) {
    switch (p) {
        case TouchPhase::Began: return "began";
        case TouchPhase::Moved: return "moved";
        case TouchPhase::Stationary: return "stationary";
        case TouchPhase::Ended: return "ended";
        case TouchPhase::Canceled: return "canceled";
    }
    return "?";
}

void dump_touch(const char* what, const Touch& t, std::ostream& out) {
    out << what << " " << t.finger << " " << phase_name(t.phase) << " at " << vec_text(&t.position.x, 2) << " delta "
        << vec_text(&t.delta.x, 2);
}

void dump_input(const Input& input, std::ostream& out) {
    const auto flags = [](const Input::Button& b) {
        return std::string(b.held ? " held" : "") + (b.down ? " down" : "") + (b.up ? " up" : "");
    };
    for (const auto& [name, b] : input.key_states())
        if (!is_default(b))
            out << "key " << json_text(name) << flags(b)
                << (b.held && input.released_after_frame(name) ? " released-after-frame" : "") << "\n";
    for (const auto& [name, b] : input.button_states())
        if (!is_default(b)) out << "button " << json_text(name) << flags(b) << "\n";
    for (const auto& [name, value] : input.axis_values())
        if (std::bit_cast<std::uint32_t>(value) != 0)
            out << "axis " << json_text(name) << " " << Json(value).dump() << "\n";
    for (const Touch& t : input.touches()) {
        dump_touch("touch", t, out);
        out << "\n";
    }
    for (const Input::Pending& p : input.touches_next_frame()) {
        dump_touch("touch-next-frame", p.touch, out);
        out << " then " << phase_name(p.then) << "\n";
    }
    for (const auto& [finger, phase] : input.lifts_next_frame())
        out << "lift-next-frame " << finger << " " << phase_name(phase) << "\n";
}

}  // namespace

std::string StateHash::hex(std::uint64_t value) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

std::string StateHash::differing_parts(const StateHash& other) const {
    std::string out;
    for (int i = 0; i < part_count; ++i)
        if (parts[i] != other.parts[i]) out += (out.empty() ? "" : ", ") + std::string(part_names[i]);
    return out;
}

namespace {

// How a plain value of each kind is laid out in the sink: fixed_bytes() says how many bytes a
// fixed-size one takes and put_fixed() writes them; hash_flat() writes any field through them (the
// rest: texts and values with a function of their own). These are the only definitions: the walk
// of one field, the walk of a stretch claimed at once and the layout taken per type all use them,
// and they give the bytes the fields' registered hash functions give.

// The bytes a plain value of `kind` puts into the sink when that does not depend on the value; 0
// for texts and the rest.
constexpr std::uint32_t fixed_bytes(std::uint8_t kind, std::uint8_t size) {
    switch (static_cast<PlainKind>(kind)) {
        case PlainKind::Bytes: return size;
        case PlainKind::Signed:
        case PlainKind::Unsigned: return 8;  // widened to 64 bits
        case PlainKind::Quat: return 16;     // w, x, y, z
        case PlainKind::Text:
        case PlainKind::None: break;
    }
    return 0;
}

// The whole number of `size` bytes (1, 2, 4 or 8) at `v`, widened to 64 bits by its signedness.
template <class I8, class I16, class I32, class I64>
[[gnu::always_inline]] inline I64 widened(const unsigned char* v, std::uint8_t size) {
    const auto load = [v]<class T>(T y) {
        std::memcpy(&y, v, sizeof y);
        return static_cast<I64>(y);
    };
    return size == 1 ? load(I8{}) : size == 2 ? load(I16{}) : size == 4 ? load(I32{}) : load(I64{});
}

// One fixed-size plain value at `v` written at `out`: fixed_bytes(kind, size) bytes; returns the end.
[[gnu::always_inline]] inline unsigned char* put_fixed(const unsigned char* v, std::uint8_t kind, std::uint8_t size,
                                                       unsigned char* out) {
    switch (static_cast<PlainKind>(kind)) {
        case PlainKind::Bytes: copy_bytes(out, v, size); break;
        case PlainKind::Signed:
            bytes::store_le(out, static_cast<std::uint64_t>(
                                     widened<std::int8_t, std::int16_t, std::int32_t, std::int64_t>(v, size)));
            break;
        case PlainKind::Unsigned:
            bytes::store_le(out, widened<std::uint8_t, std::uint16_t, std::uint32_t, std::uint64_t>(v, size));
            break;
        case PlainKind::Quat: {
            glm::quat q;
            std::memcpy(&q, v, sizeof q);
            const float wxyz[4] = {q.w, q.x, q.y, q.z};
            std::memcpy(out, wxyz, sizeof wxyz);
            break;
        }
        case PlainKind::Text:
        case PlainKind::None: STEPPE_ASSERT(false, "only fixed-size values are put straight"); break;
    }
    return out + fixed_bytes(kind, size);
}

// One field's bytes from its layout.
[[gnu::always_inline]] inline void hash_flat(const unsigned char* base, const Component& c, std::ptrdiff_t offset,
                                             std::uint8_t kind, std::uint8_t size,
                                             void (*hash_at)(const void*, HashSink&), const FieldInfo& info,
                                             HashSink& s) {
    const unsigned char* v = base + offset;
    if (const std::uint32_t n = fixed_bytes(kind, size)) {
        put_fixed(v, kind, size, s.claim(n));
        return;
    }
    if (static_cast<PlainKind>(kind) == PlainKind::Text) s.text(*reinterpret_cast<const std::string*>(v));
    else if (hash_at) hash_at(v, s);
    else info.hash(&c, s);
}

}  // namespace

const StateHasher::Hashing& StateHasher::hashing(const Component& c) {
    const std::type_info* key = &typeid(c);
    // type_info objects lie a few bytes apart: mix the address before taking the top bits. Open
    // addressing: a type once placed stays, so two types never take turns in one entry.
    const std::uint64_t mixed =
        static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(key)) * 0x9e3779b97f4a7c15ull;
    for (std::size_t i = mixed >> (64 - cache_bits);; i = (i + 1) & (cache_size - 1)) {
        Cached& at = cache_[i];
        if (at.key == key) return *at.value;
        if (at.key) continue;
        const Hashing& found = hashing_slow(c);
        if (cached_ < cache_size / 2) {  // kept half empty, so a search ends soon
            at = {key, &found};
            ++cached_;
        }
        return found;
    }
}

const StateHasher::Hashing& StateHasher::hashing_slow(const Component& c) {
    const std::type_info* key = &typeid(c);
    auto it = types_.find(key);
    if (it != types_.end()) return it->second;
    Hashing h;
    h.type = Registry::instance().of(c);
    if (h.type) collect_fields(*h.type, h.fields);
    std::vector<unsigned char> text;
    std::size_t used = 0;
    HashSink(text, used).text(h.type ? std::string_view(h.type->name) : std::string_view("?"));
    h.header.assign(reinterpret_cast<const char*>(text.data()), used);
    const auto* base = reinterpret_cast<const unsigned char*>(&c);
    for (const FieldInfo* f : h.fields) {
        Flat e;
        e.info = f;
        if (f->address) {
            e.offset = static_cast<const unsigned char*>(f->address(&c)) - base;
            e.kind = static_cast<std::uint8_t>(f->plain);
            e.size = f->plain_size;
            e.hash_at = f->hash_at;
        }
        h.flat.push_back(e);
        // Plain bytes that follow the last ones in memory too are copied with them in one go.
        Flat* last = h.runs.empty() ? nullptr : &h.runs.back();
        const auto bytes = static_cast<std::uint8_t>(PlainKind::Bytes);
        if (last && e.info->address && last->info->address && e.kind == bytes && last->kind == bytes &&
            last->offset + last->size == e.offset && last->size + e.size <= 32) {
            last->size = static_cast<std::uint8_t>(last->size + e.size);
            continue;
        }
        h.runs.push_back(e);
    }
    for (std::uint32_t i = 0; i < h.runs.size(); ++i) {
        const std::uint32_t bytes = h.runs[i].info->address ? fixed_bytes(h.runs[i].kind, h.runs[i].size) : 0;
        if (bytes > 0 && !h.blocks.empty() && h.blocks.back().bytes > 0) {
            ++h.blocks.back().count;
            h.blocks.back().bytes += bytes;
        } else {
            h.blocks.push_back({i, 1, bytes});
        }
    }
    if (!h.blocks.empty()) h.lead = h.blocks.front().bytes;
    return types_.emplace(key, std::move(h)).first->second;
}

// The registered name of a scheduled operation; "?" for one the owner's type does not declare.
std::string_view StateHasher::op_name(Runtime& runtime, ObjectId owner, const Invoker& op) {
    const Object* o = runtime.objects().get(owner);
    if (!o || as_game_object(*o)) return "?";
    const TypeInfo* type = hashing(static_cast<const Component&>(*o)).type;  // the rest are components
    const OpInfo* info = type ? type->op_for(op) : nullptr;
    return info ? std::string_view(info->name) : std::string_view("?");
}

StateHash StateHasher::hash(Runtime& runtime, std::vector<StateSlot>* slots, const std::vector<StateSlot>* previous) {
    for (auto& u : used_) u = 0;
    if (slots) slots->clear();
    lent_.clear();
    // Only the list this hasher filled at its last hash, as it was then, lends its slots; that
    // hash's bytes are kept to compare with.
    if (previous && (!lendable_ || previous->data() != spanned_slots_ || previous->size() != spanned_size_))
        previous = nullptr;
    if (slots && lendable_)
        for (int part : {1, 2}) std::swap(bytes_[part], kept_[part - 1]);
    lendable_ = false;
    frame_part(runtime);
    object_parts(runtime, slots, previous);
    scheduler_part(runtime);
    physics_part(runtime);
    stores_part(runtime);
    StateHash out;
    for (int i = 0; i < StateHash::part_count; ++i) out.parts[i] = XXH3_64bits(bytes_[i].data(), used_[i]);
    out.total = XXH3_64bits(out.parts, sizeof out.parts);
    return out;
}

void StateHasher::frame_part(Runtime& runtime) {
    HashSink s(bytes_[0], used_[0]);
    s.u64(runtime.frame_count());
    s.f64(runtime.time());
    s.f64(runtime.real_time());
    s.f64(runtime.time_scale());
    const Random::State r = runtime.random().state();
    s.u64(r.seed);
    s.u64(r.draws);
    input_state(runtime.input(), s);
}

// The object's record: id, name, tag, layer, active, parent, local position, rotation (w, x, y, z)
// and scale, in one stretch of the sink.
void StateHasher::object_record(const GameObject& go, HashSink& s) {
    const std::string& name = go.name();
    const std::string& tag = go.tag();
    const Transform& t = go.transform();
    const glm::vec3 p = t.local_position(), sc = t.local_scale();
    const glm::quat q = t.local_rotation();
    const float floats[10] = {p.x, p.y, p.z, q.w, q.x, q.y, q.z, sc.x, sc.y, sc.z};
    const std::uint64_t words[2] = {static_cast<std::uint64_t>(go.layer()),
                                    go.parent() ? packed(go.parent()->id()) : 0};
    const std::uint64_t id = packed(go.id()), name_size = name.size(), tag_size = tag.size();
    const unsigned char active = go.active_self() ? 1 : 0;
    unsigned char* at = s.claim(8 + 8 + name.size() + 8 + tag.size() + sizeof words + 1 + sizeof floats);
    const auto put = [&at](const void* data, std::size_t size) {
        copy_bytes(at, static_cast<const unsigned char*>(data), size);
        at += size;
    };
    put(&id, 8);
    put(&name_size, 8);
    put(name.data(), name.size());
    put(&tag_size, 8);
    put(tag.data(), tag.size());
    put(&words[0], 8);
    put(&active, 1);
    put(&words[1], 8);
    put(floats, sizeof floats);
}

void StateHasher::component_record(const Component& c, const Hashing& h, HashSink& s) {
    const std::uint64_t id = packed(c.id());
    const unsigned char enabled = c.enabled() ? 1 : 0;
    unsigned char* at = s.claim(8 + h.header.size() + 1);
    std::memcpy(at, &id, 8);
    copy_bytes(at + 8, reinterpret_cast<const unsigned char*>(h.header.data()), h.header.size());
    at[8 + h.header.size()] = enabled;
}

namespace {

// Notes `item` as the walk's i-th, and prefetches `lines` cache lines of the item the last walk met
// a few steps further on: the walk then waits on memory far less. A prefetch never faults, so a
// pointer to an object freed since is harmless.
inline void remember(std::vector<const void*>& seen, std::size_t i, const void* item, int lines) {
    constexpr std::size_t ahead = 16;
    if (i + ahead < seen.size()) {
        const char* next = static_cast<const char*>(seen[i + ahead]);
        for (int l = 0; l < lines; ++l) __builtin_prefetch(next + 64 * l);
    }
    if (i < seen.size()) seen[i] = item;
    else seen.push_back(item);
}

}  // namespace

// The layout of the walk's i-th component. The last walk's i-th, when it is the same component
// (the same address and the same id: an id names one object only), had the same concrete type;
// otherwise it is looked up. Also prefetches the component the last walk met a few steps on.
const StateHasher::Hashing& StateHasher::seen_hashing(std::size_t i, const Component& c) {
    constexpr std::size_t ahead = 16;
    if (i + ahead < seen_components_.size()) {
        const char* next = reinterpret_cast<const char*>(seen_components_[i + ahead].item);
        __builtin_prefetch(next);
        __builtin_prefetch(next + 64);
    }
    const ObjectId id = c.id();
    if (i < seen_components_.size()) {
        Seen& seen = seen_components_[i];
        if (seen.item == &c && seen.id == id) return *seen.hashing;
        const Hashing& h = hashing(c);
        seen = {&c, id, &h};
        return h;
    }
    const Hashing& h = hashing(c);
    seen_components_.push_back({&c, id, &h});
    return h;
}

// The component's record and its fields: the record and the first stretch of fixed-size values
// are claimed at once, then each further stretch at once, each other value on its own.
void StateHasher::component_fast(const Component& c, const Hashing& h, HashSink& s) {
    const auto* base = reinterpret_cast<const unsigned char*>(&c);
    const std::uint64_t id = packed(c.id());
    const std::size_t header = h.header.size();
    // A local pointer: the compiler keeps it in a register across the stores.
    unsigned char* out = s.claim(8 + header + 1 + h.lead);
    std::memcpy(out, &id, 8);
    copy_bytes(out + 8, reinterpret_cast<const unsigned char*>(h.header.data()), header);
    out[8 + header] = c.enabled() ? 1 : 0;
    out += 8 + header + 1;
    const Hashing::Block* b = h.blocks.data();
    const Hashing::Block* const end = b + h.blocks.size();
    if (h.lead) {
        for (const Flat *e = h.runs.data() + b->first, *stop = e + b->count; e != stop; ++e)
            out = put_fixed(base + e->offset, e->kind, e->size, out);
        ++b;
    }
    for (; b != end; ++b) {
        if (b->bytes == 0) {
            const Flat& e = h.runs[b->first];
            hash_flat(base, c, e.offset, e.kind, e.size, e.hash_at, *e.info, s);
            continue;
        }
        out = s.claim(b->bytes);
        for (const Flat *e = h.runs.data() + b->first, *stop = e + b->count; e != stop; ++e)
            out = put_fixed(base + e->offset, e->kind, e->size, out);
    }
}

namespace {

// Whether `n` bytes at `a` and at `b` are the same.
inline bool same_bytes(const unsigned char* a, const unsigned char* b, std::size_t n) {
    return n == 0 || std::memcmp(a, b, n) == 0;
}

}  // namespace

// A component's slots taken afresh: written again field by field over its bytes at `from` (to
// the same bytes) to find where each field begins, then a digest of each.
void StateHasher::fresh_slots(const Component& c, const Hashing& h, const Spanned& span,
                              std::vector<StateSlot>& slots) {
    const std::size_t resume = used_[2];
    used_[2] = span.offset;
    HashSink s(bytes_[2], used_[2]);
    component_record(c, h, s);
    field_starts_.clear();
    const auto* base = reinterpret_cast<const unsigned char*>(&c);
    for (const Flat& e : h.flat) {
        field_starts_.push_back(used_[2]);
        if (walk_ == Walk::Fast) hash_flat(base, c, e.offset, e.kind, e.size, e.hash_at, *e.info, s);
        else e.info->hash(&c, s);
    }
    const std::size_t end = used_[2];
    STEPPE_ASSERT(end == span.offset + span.length, "a component's fields give the same bytes twice");
    used_[2] = resume;
    const unsigned char* bytes = bytes_[2].data();
    const std::size_t record_end = field_starts_.empty() ? end : field_starts_.front();
    slots.push_back({span.object, span.component, 0, XXH3_64bits(bytes + span.offset, record_end - span.offset)});
    for (std::uint32_t j = 0; j < field_starts_.size(); ++j) {
        const std::size_t start = field_starts_[j];
        const std::size_t stop = j + 1 < field_starts_.size() ? field_starts_[j + 1] : end;
        slots.push_back({span.object, span.component, j + 1, XXH3_64bits(bytes + start, stop - start)});
    }
}

// Takes `count` slots from `previous` on from `from` as they are, noting them as lent. Neighbouring
// stretches are joined, and a stretch is copied only once it ends (flush_lent).
void StateHasher::lend(std::vector<StateSlot>& slots, const std::vector<StateSlot>& previous, std::size_t from,
                       std::size_t count) {
    STEPPE_ASSERT(from + count <= previous.size(), "lent slots lie within the last list");
    if (!lent_.empty() && lent_.back().at + lent_.back().count == slot_count_ &&
        lent_.back().from + lent_.back().count == from)
        lent_.back().count += count;
    else {
        flush_lent(slots, &previous);
        lent_.push_back({slot_count_, from, count});
    }
    slot_count_ += count;
}

void StateHasher::flush_lent(std::vector<StateSlot>& slots, const std::vector<StateSlot>* previous) {
    if (slots.size() == slot_count_) return;
    const Lent& l = lent_.back();
    STEPPE_ASSERT(slots.size() >= l.at && l.at + l.count == slot_count_, "only the last stretch waits to be copied");
    const std::size_t done = slots.size() - l.at;  // of that stretch, copied already
    slots.insert(slots.end(), previous->begin() + static_cast<std::ptrdiff_t>(l.from + done),
                 previous->begin() + static_cast<std::ptrdiff_t>(l.from + l.count));
}

// The slots of the object just written: its record at `record_from` in the objects part, its
// components as spanning_ lists them from `first_span` on. An object whose record and components
// are all the bytes the last walk kept, in the same layout, takes all its slots from there in
// one go; otherwise each item is compared on its own.
void StateHasher::object_slots(const GameObject& go, std::uint64_t object, std::size_t record_from,
                               std::size_t first_span, std::vector<StateSlot>& slots,
                               const std::vector<StateSlot>* previous) {
    KeptObject now{object, record_from, used_[1] - record_from, 0, 0, slot_count_, 1, spanning_.size() - first_span};
    if (now.components) {
        now.component_offset = spanning_[first_span].offset;
        now.component_length = used_[2] - now.component_offset;
    }
    for (std::size_t i = first_span; i < spanning_.size(); ++i) now.slots += spanning_[i].count;
    keeping_objects_.push_back(now);
    const KeptObject* k = nullptr;
    if (previous) {
        while (kept_at_ < kept_objects_.size() && kept_objects_[kept_at_].object < object) ++kept_at_;
        if (kept_at_ < kept_objects_.size() && kept_objects_[kept_at_].object == object) k = &kept_objects_[kept_at_];
    }
    const unsigned char* records = bytes_[1].data();
    const bool same_record = k && k->record_length == now.record_length &&
                             same_bytes(kept_[0].data() + k->record_offset, records + record_from, now.record_length);
    // The components' bytes begin with their ids and type names: the same bytes are the same components.
    if (same_record && k->components == now.components && k->slots == now.slots &&
        k->component_length == now.component_length &&
        same_bytes(kept_[1].data() + k->component_offset, bytes_[2].data() + now.component_offset,
                   now.component_length)) {
        for (std::size_t i = first_span, at = slot_count_ + 1; i < spanning_.size(); at += spanning_[i++].count)
            spanning_[i].first = at;
        lend(slots, *previous, k->first_slot, now.slots);
        return;
    }
    if (same_record) lend(slots, *previous, k->first_slot, 1);
    else {
        flush_lent(slots, previous);
        slots.push_back({object, 0, 0, XXH3_64bits(records + record_from, now.record_length)});
        ++slot_count_;
    }
    std::size_t i = first_span;
    go.for_each_component([&](const Component& c) {
        if (i < spanning_.size()) component_slots(c, spanning_[i++], slots, previous);
    });
}

// The slots of one component of an object that changed: the last walk's when its bytes are the
// same, else taken afresh.
void StateHasher::component_slots(const Component& c, Spanned& span, std::vector<StateSlot>& slots,
                                  const std::vector<StateSlot>* previous) {
    span.first = slot_count_;
    if (previous) {
        // The last walk's components come in the same key order: move on to this one's.
        const auto before = [&](const Spanned& p) {
            return p.object != span.object ? p.object < span.object : p.component < span.component;
        };
        while (spanned_at_ < spanned_.size() && before(spanned_[spanned_at_])) ++spanned_at_;
        if (spanned_at_ < spanned_.size()) {
            const Spanned& p = spanned_[spanned_at_];
            // The same bytes of the same type (the record names it) split into the same fields.
            if (p.object == span.object && p.component == span.component && p.count == span.count &&
                p.length == span.length &&
                same_bytes(kept_[1].data() + p.offset, bytes_[2].data() + span.offset, span.length)) {
                lend(slots, *previous, p.first, span.count);
                return;
            }
        }
    }
    flush_lent(slots, previous);
    fresh_slots(c, hashing(c), span, slots);
    slot_count_ += span.count;
}

void StateHasher::object_parts(Runtime& runtime, std::vector<StateSlot>* slots,
                               const std::vector<StateSlot>* previous) {
    HashSink objects(bytes_[1], used_[1]);
    HashSink components(bytes_[2], used_[2]);
    const bool fast = walk_ == Walk::Fast;
    std::size_t object_at = 0, component_at = 0;
    spanning_.clear();
    spanned_at_ = 0;
    keeping_objects_.clear();
    kept_at_ = 0;
    slot_count_ = 0;
    // The components of the last object, in order: the table mostly lists them next, and one of
    // them is known to be no object without looking at its type.
    std::size_t next_met = 0;
    met_.clear();
    runtime.objects().for_each([&](const Object& o) {
        if (next_met < met_.size() && met_[next_met] == &o) {
            ++next_met;
            return;
        }
        const GameObject* go = as_game_object(o);
        if (!go || !go->alive()) return;
        met_.clear();
        next_met = 0;
        remember(seen_objects_, object_at++, go, 5);
        const std::uint64_t id = packed(go->id());
        const std::size_t object_from = used_[1], first_span = spanning_.size();
        if (fast) object_record(*go, objects);
        else object_record_calls(*go, objects);
        std::uint32_t index = 0;
        go->for_each_component([&](const Component& c) {
            ++index;
            met_.push_back(&c);
            const Hashing& h = seen_hashing(component_at++, c);
            const std::size_t from = used_[2];
            if (fast) component_fast(c, h, components);
            else {
                component_record(c, h, components);
                for (const FieldInfo* f : h.fields) f->hash(&c, components);
            }
            if (slots)
                spanning_.push_back(
                    {id, index, static_cast<std::uint32_t>(h.flat.size() + 1), 0, from, used_[2] - from});
        });
        if (slots) object_slots(*go, id, object_from, first_span, *slots, previous);
    });
    seen_objects_.resize(object_at);
    seen_components_.resize(component_at);
    if (!slots) return;
    flush_lent(*slots, previous);
    std::swap(spanned_, spanning_);
    std::swap(kept_objects_, keeping_objects_);
    spanned_slots_ = slots->data();
    spanned_size_ = slots->size();
    lendable_ = true;
}

void StateHasher::scheduler_part(Runtime& runtime) {
    HashSink s(bytes_[3], used_[3]);
    runtime.scheduler().pending_calls(calls_);
    s.u64(calls_.size());
    for (const auto& c : calls_) {
        s.u64(static_cast<std::uint64_t>(c.clock));
        s.f64(c.due);
        s.u64(c.order);
        s.u64(packed(c.owner));
        s.text(op_name(runtime, c.owner, c.op));
        s.f64(c.interval);
    }
    runtime.routines().pending_routines(routines_);
    s.u64(routines_.size());
    for (const auto& r : routines_) {
        s.u64(static_cast<std::uint64_t>(r.wait));
        s.f64(r.wake);
        s.u64(r.order);
        s.u64(packed(r.owner));
    }
    // Entries whose object is already gone do nothing more: left out.
    const auto& destroys = runtime.delayed_destroys();
    const auto pending = std::count_if(destroys.begin(), destroys.end(), [](const auto& d) { return bool(d.object); });
    s.u64(static_cast<std::uint64_t>(pending));
    for (const auto& d : destroys) {
        if (!d.object) continue;
        s.u64(packed(d.object.id()));
        s.f64(d.due);
    }
}

void StateHasher::physics_part(Runtime& runtime) {
    HashSink s(bytes_[4], used_[4]);
    runtime.system<Physics>().for_each_contact([&](std::uint64_t lo, std::uint64_t hi, bool trigger) {
        s.u64(lo);
        s.u64(hi);
        s.boolean(trigger);
    });
}

void StateHasher::stores_part(Runtime& runtime) {
    HashSink s(bytes_[5], used_[5]);
    runtime.storage().pending(writes_);
    for (const auto& w : writes_) {
        s.text(w.key);
        s.boolean(w.guarded);
        s.boolean(w.present);
        s.u64(static_cast<std::uint64_t>(w.kind));
        s.i64(w.bits);
    }
}

void StateHasher::dump(Runtime& runtime, std::ostream& out) {
    const StateHash h = hash(runtime);
    out << "hash " << StateHash::hex(h.total) << "\n";
    for (int i = 0; i < StateHash::part_count; ++i)
        out << "hash." << StateHash::part_names[i] << " " << StateHash::hex(h.parts[i]) << "\n";
    const Random::State r = runtime.random().state();
    out << "[frame]\nframe " << runtime.frame_count() << "\ntime " << Json(runtime.time()).dump() << "\nreal_time "
        << Json(runtime.real_time()).dump() << "\ntime_scale " << Json(runtime.time_scale()).dump() << "\nrandom seed "
        << r.seed << " draws " << r.draws << "\n";
    dump_input(runtime.input(), out);
    out << "[objects and components]\n";
    const Registry& registry = Registry::instance();
    runtime.objects().for_each([&](const Object& o) {
        const GameObject* go = as_game_object(o);
        if (!go || !go->alive()) return;
        const Transform& t = go->transform();
        const glm::vec3 p = t.local_position(), sc = t.local_scale();
        const glm::quat q = t.local_rotation();
        const float qv[4] = {q.w, q.x, q.y, q.z};
        out << "object " << id_text(go->id()) << " " << json_text(go->name()) << " tag " << json_text(go->tag())
            << " layer " << go->layer() << " active " << go->active_self() << " parent "
            << (go->parent() ? id_text(go->parent()->id()) : "-") << " position " << vec_text(&p.x, 3) << " rotation "
            << vec_text(qv, 4) << " scale " << vec_text(&sc.x, 3) << "\n";
        go->for_each_component([&](const Component& c) {
            const TypeInfo* type = registry.of(c);
            out << "  component " << id_text(c.id()) << " " << (type ? type->name : "?") << " enabled " << c.enabled()
                << "\n";
            if (type) dump_fields(*type, c, out);
        });
    });
    out << "[scheduler]\n";
    for (const auto& c : calls_)
        out << "call " << clock_name(c.clock) << " due " << Json(c.due).dump() << " order " << c.order << " owner "
            << id_text(c.owner) << " " << op_name(runtime, c.owner, c.op) << " interval " << Json(c.interval).dump()
            << "\n";
    for (const auto& r2 : routines_)
        out << "routine " << wait_name(r2.wait) << " wake " << Json(r2.wake).dump() << " order " << r2.order
            << " owner " << id_text(r2.owner) << "\n";
    for (const auto& d : runtime.delayed_destroys())
        if (d.object) out << "destroy " << id_text(d.object.id()) << " due " << Json(d.due).dump() << "\n";
    out << "[physics]\n";
    runtime.system<Physics>().for_each_contact([&](std::uint64_t lo, std::uint64_t hi, bool trigger) {
        out << (trigger ? "trigger " : "contact ") << (lo >> 32) << ":" << (lo & 0xffffffffu) << " " << (hi >> 32)
            << ":" << (hi & 0xffffffffu) << "\n";
    });
    out << "[stores]\n";
    for (const auto& w : writes_)
        out << (w.guarded ? "guarded " : "plain ") << json_text(std::string(w.key)) << " "
            << (!w.present                         ? "deleted"
                : w.kind == StoredEntry::Kind::Int ? "int " + std::to_string(w.bits)
                                                   : "float-bits " + std::to_string(w.bits))
            << "\n";
}

SlotInfo StateHasher::describe(Runtime& runtime, const StateSlot& slot) {
    const ObjectId id{static_cast<std::uint32_t>(slot.object >> 32), static_cast<std::uint32_t>(slot.object)};
    const Object* o = runtime.objects().get(id);
    const GameObject* go = o ? as_game_object(*o) : nullptr;
    SlotInfo info;
    info.field = slot.field == 0 ? "record" : "field " + std::to_string(slot.field);
    if (!go || !go->alive()) {
        info.object = "object " + id_text(id) + " (no longer exists)";
        if (slot.component) info.component = "component " + std::to_string(slot.component);
        info.value = "(no longer exists)";
        return info;
    }
    const std::string path = go->path();
    info.object = printable(path.empty() ? go->name() : path);
    if (slot.component == 0) {
        info.value = object_record_text(*go);
        return info;
    }
    const Component* component = nth_component(*go, slot.component);
    if (!component) {
        info.component = "component " + std::to_string(slot.component) + " (no longer exists)";
        info.value = "(no longer exists)";
        return info;
    }
    const Hashing& h = hashing(*component);
    info.component = h.type ? h.type->name : "?";
    if (slot.field == 0) {
        info.value = "id=" + id_text(component->id()) + " type=" + info.component +
                     " enabled=" + (component->enabled() ? "true" : "false");
        return info;
    }
    if (slot.field > h.fields.size()) {
        info.field += " (no such field)";
        info.value = "(no such field)";
        return info;
    }
    const FieldInfo& f = *h.fields[slot.field - 1];
    info.field = f.name;
    info.value = json_text(f.write(component));
    return info;
}

StateHash hash_state(Runtime& runtime) {
    StateHasher hasher;
    return hasher.hash(runtime);
}

}  // namespace engine
