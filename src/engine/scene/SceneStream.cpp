// The stream reader: a scene file read front to back by simdjson's on-demand parser, each object
// composed into the build's nodes as it is read, with no document of the file in between.
//
// It takes the scene keys (format, scene, extends, remove, objects, overrides, the changes to a
// base written in the order they apply) and objects of name, tag, layer, active, transform,
// components, children and template. The base scene, the templates and each override or removal
// entry are composed as the full reader composes them, from documents. It leaves everything else
// to the full reader, which then reads the file from the start: an unknown or repeated key, the
// changes written out of order, a value of a wrong kind, nesting past the limit, text that is not
// JSON, a text with a \u escape, and every fault. So a file with a fault always gets the full
// reader's message. Every value it takes is checked by the same code the full reader uses
// (numbers become the same Json values a document would hold), and a component's fields are read
// in a document's key order, so a scene it reads builds exactly as the full reader builds it.
#include <algorithm>
#include <deque>

#include <simdjson.h>

#include "engine/Transform.hpp"
#include "engine/scene/SceneBuild.hpp"

namespace engine {

namespace ondemand = simdjson::ondemand;

namespace {

// Keys of an object the stream reader takes, one bit each.
enum ObjectKey : unsigned {
    name_key = 1u << 0,
    tag_key = 1u << 1,
    layer_key = 1u << 2,
    active_key = 1u << 3,
    position_key = 1u << 4,
    rotation_key = 1u << 5,
    scale_key = 1u << 6,
    components_key = 1u << 7,
    children_key = 1u << 8,
    template_key = 1u << 9,
};

// Keys of a scene file, one bit each; the four changes in the order they apply.
enum SceneKey : unsigned {
    format_key = 1u << 0,
    scene_key = 1u << 1,
    extends_key = 1u << 2,
    remove_key = 1u << 3,
    objects_key = 1u << 4,
    overrides_key = 1u << 5,
};
constexpr unsigned edits = extends_key | remove_key | objects_key | overrides_key;

unsigned key_bit(std::string_view key) {
    static constexpr std::pair<std::string_view, ObjectKey> keys[] = {
        {"name", name_key},         {"tag", tag_key},           {"layer", layer_key}, {"active", active_key},
        {"position", position_key}, {"rotation", rotation_key}, {"scale", scale_key}, {"components", components_key},
        {"children", children_key}, {"template", template_key},
    };
    for (const auto& [text, bit] : keys)
        if (text == key) return bit;
    return 0;
}

// Text the full reader must judge: a \u escape (whose surrogate rules only the full reader
// checks). Raw control bytes the parser refuses itself.
bool left_to_the_full_reader(std::string_view text) { return text.find("\\u") != std::string_view::npos; }

}  // namespace

class SceneBuild::Stream {
public:
    explicit Stream(SceneBuild& build) : b_(build) {}

    // Composes the scene into the build; false when the full reader must read it instead.
    bool read(const std::string& text, std::string_view name);

private:
    bool root_key(std::string_view key, ondemand::value value, std::string_view name);
    Node* object(ondemand::value value, std::size_t depth);
    Node* instance(Node& written, unsigned seen, std::string_view template_name);
    void object_key(Node& node, unsigned key, ondemand::value value, std::size_t depth);
    void component(Node& node, ondemand::value value, std::size_t depth);
    glm::vec3 three_numbers(ondemand::value value, std::size_t depth);
    void capture(ondemand::value value, Json& out, std::size_t depth);
    void number(ondemand::value value, Json& out);
    std::string_view text_of(ondemand::value value);
    static void check(simdjson::error_code error) {
        if (error) throw Unstreamable{};
    }
    static void open(std::size_t depth) {
        if (depth > max_depth) throw Unstreamable{};
    }

    static constexpr std::size_t max_depth = SceneLibrary::max_depth;
    SceneBuild& b_;
    // One parser per thread, kept between loads: its buffers are reused, not made again for each
    // load. The texts it unescapes (names, keys) stay valid until the next load begins, and one
    // load never starts another (templates come as documents).
    static thread_local ondemand::parser parser_;
    unsigned seen_ = 0;      // the scene file's keys read so far
    std::deque<Json> kept_;  // values the composed scene points into: its base's name, removals, overrides
};

thread_local ondemand::parser SceneBuild::Stream::parser_;

bool SceneBuild::Stream::read(const std::string& text, std::string_view name) {
    if (left_to_the_full_reader(text)) return false;
    ondemand::document doc;
    check(parser_.iterate(simdjson::padded_string_view(text.data(), text.size(), text.capacity())).get(doc));
    ondemand::object root;
    check(doc.get_object().get(root));
    for (auto entry : root) {
        ondemand::field field;
        check(std::move(entry).get(field));
        std::string_view key;
        check(field.unescaped_key().get(key));
        if (!root_key(key, field.value(), name)) return false;
    }
    const char* rest = nullptr;  // text after the root is the full reader's to judge
    return (seen_ & format_key) && (seen_ & scene_key) && doc.current_location().get(rest) == simdjson::OUT_OF_BOUNDS;
}

// A scene file's key. The changes to a base apply in a fixed order (remove, objects, overrides);
// a file written in another order, or changing no base, is the full reader's.
bool SceneBuild::Stream::root_key(std::string_view key, ondemand::value value, std::string_view name) {
    const unsigned bit = key == "format"      ? format_key
                         : key == "scene"     ? scene_key
                         : key == "extends"   ? extends_key
                         : key == "remove"    ? remove_key
                         : key == "objects"   ? objects_key
                         : key == "overrides" ? overrides_key
                                              : 0u;
    if (!bit || (seen_ & bit)) return false;
    if ((bit & edits) && (seen_ & edits & ~(bit | (bit - 1)))) return false;  // after one that applies later
    if ((bit & (remove_key | overrides_key)) && !(seen_ & extends_key)) return false;
    seen_ |= bit;
    if (bit == format_key) {
        Json format;
        number(value, format);
        if (!format.is_number_integer()) return false;
        // An older format is migrated by the full reader; a newer one is its to refuse.
        return format.get<std::int64_t>() == SceneLibrary::format_version;
    }
    if (bit == scene_key) return text_of(value) == name;
    if (bit == objects_key) {
        ondemand::array list;
        check(value.get_array().get(list));
        open(2);
        for (auto element : list) {
            ondemand::value v;
            check(std::move(element).get(v));
            b_.roots_.push_back(object(v, 3));
        }
        return true;
    }
    const Json& written = kept_.emplace_back();
    capture(value, kept_.back(), 2);
    b_.enter(key);
    if (bit == extends_key) {
        std::vector<std::string_view> chain{name};
        b_.compose_base(written, chain);
    } else {
        if (!written.is_array()) return false;
        for (std::size_t i = 0; i < written.size(); ++i) {
            b_.enter(i);
            b_.edit_scene(key, written[i]);
            b_.leave();
        }
    }
    b_.leave();
    return true;
}

SceneBuild::Node* SceneBuild::Stream::object(ondemand::value value, std::size_t depth) {
    open(depth);
    ondemand::object entries;
    check(value.get_object().get(entries));
    if (b_.nodes_.size() >= b_.library_.object_limit()) throw Unstreamable{};
    Node& node = b_.nodes_.emplace_back();
    unsigned seen = 0;
    std::string_view template_name;
    for (auto entry : entries) {
        ondemand::field field;
        check(std::move(entry).get(field));
        std::string_view key;
        check(field.unescaped_key().get(key));
        const unsigned bit = key_bit(key);
        if (!bit || (seen & bit)) throw Unstreamable{};  // unknown or twice
        seen |= bit;
        if (bit == template_key) template_name = text_of(field.value());
        else object_key(node, bit, field.value(), depth);
    }
    if (seen & template_key) return instance(node, seen, template_name);
    if (!(seen & name_key)) throw Unstreamable{};
    return &node;
}

// An instance of a template: the template's root, with what the instance writes applied to it
// (its own keys, its components' fields merged into the template's, its children added).
SceneBuild::Node* SceneBuild::Stream::instance(Node& written, unsigned seen, std::string_view template_name) {
    if (template_name.empty()) throw Unstreamable{};
    Node* root = b_.compose_template(template_name, false);
    if (seen & name_key) root->name = written.name;
    if (seen & tag_key) root->tag = written.tag;
    if (seen & layer_key) root->layer = written.layer;
    if (seen & active_key) root->active = written.active;
    if (seen & position_key) root->position = written.position;
    if (seen & rotation_key) root->rotation = written.rotation;
    if (seen & scale_key) root->scale = written.scale;
    for (const ComponentSpec& spec : written.components) {
        auto target = std::find_if(root->components.begin(), root->components.end(),
                                   [&spec](const ComponentSpec& c) { return c.type->is_a(*spec.type); });
        if (target == root->components.end()) throw Unstreamable{};
        for (std::uint32_t i = spec.bag.begin; i < spec.bag.end; ++i) {
            const auto& [key, value] = b_.streamed_fields_[i];
            FieldSource source{key, &value, Where{}, b_.scene_scope_};
            auto same = std::find_if(target->overrides.begin(), target->overrides.end(),
                                     [&name = key](const FieldSource& f) { return f.key == name; });
            if (same != target->overrides.end()) *same = source;
            else target->overrides.push_back(source);
        }
    }
    for (Node* child : written.children) {
        child->parent = root;
        root->children.push_back(child);
    }
    return root;
}

void SceneBuild::Stream::object_key(Node& node, unsigned key, ondemand::value value, std::size_t depth) {
    if (key == name_key) {
        node.name = text_of(value);
        if (node.name.empty() || node.name.find('/') != std::string_view::npos) throw Unstreamable{};
    } else if (key == tag_key) {
        node.tag = text_of(value);
        if (node.tag.empty()) throw Unstreamable{};
    } else if (key == active_key) {
        check(value.get_bool().get(node.active));
    } else if (key == components_key || key == children_key) {
        ondemand::array list;
        check(value.get_array().get(list));
        open(depth + 1);
        for (auto element : list) {
            ondemand::value v;
            check(std::move(element).get(v));
            if (key == components_key) {
                component(node, v, depth + 2);
                continue;
            }
            Node* child = object(v, depth + 2);
            child->parent = &node;
            node.children.push_back(child);
        }
    } else if (key == position_key) {
        node.position = three_numbers(value, depth + 1);
    } else if (key == rotation_key) {
        node.rotation = Transform::quat_from_euler(three_numbers(value, depth + 1));
    } else {
        Json j;
        capture(value, j, depth + 1);
        if (key == layer_key) node.layer = b_.read_layer(j);
        else node.scale = b_.read_scale(j);
    }
}

// [x, y, z] of numbers that fit a float, read as a document's list of them is read.
glm::vec3 SceneBuild::Stream::three_numbers(ondemand::value value, std::size_t depth) {
    open(depth);
    ondemand::array list;
    check(value.get_array().get(list));
    glm::vec3 out{0.0f};
    int count = 0;
    for (auto element : list) {
        ondemand::value v;
        check(std::move(element).get(v));
        Json number_read;
        number(v, number_read);
        if (count == 3 || !finite_as<float>(number_read)) throw Unstreamable{};
        out[count++] = static_cast<float>(number_read.get<double>());
    }
    if (count != 3) throw Unstreamable{};
    return out;
}

void SceneBuild::Stream::component(Node& node, ondemand::value value, std::size_t depth) {
    open(depth);
    ondemand::object entries;
    check(value.get_object().get(entries));
    auto& fields = b_.streamed_fields_;
    const auto begin = static_cast<std::uint32_t>(fields.size());
    const TypeInfo* type = nullptr;
    for (auto entry : entries) {
        ondemand::field field;
        check(std::move(entry).get(field));
        std::string_view key;
        check(field.unescaped_key().get(key));
        if (key == "type") {
            if (type) throw Unstreamable{};
            type = Registry::instance().find(text_of(field.value()));
            if (!type || !type->create) throw Unstreamable{};
            continue;
        }
        fields.emplace_back(key, Json());
        capture(field.value(), fields.back().second, depth + 1);
    }
    if (!type) throw Unstreamable{};
    std::sort(fields.begin() + begin, fields.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });  // a document's order
    // A key given twice is left to the document reader, which names it.
    if (std::adjacent_find(fields.begin() + begin, fields.end(),
                           [](const auto& a, const auto& b) { return a.first == b.first; }) != fields.end())
        throw Unstreamable{};
    const Bag bag{begin, static_cast<std::uint32_t>(fields.size())};
    node.components.push_back(ComponentSpec{type, nullptr, Where{}, b_.scene_scope_, {}, nullptr, nullptr, bag});
}

// A value as the document would hold it.
void SceneBuild::Stream::capture(ondemand::value value, Json& out, std::size_t depth) {
    ondemand::json_type type;
    check(value.type().get(type));
    switch (type) {
        case ondemand::json_type::object: {
            open(depth);
            ondemand::object entries;
            check(value.get_object().get(entries));
            out = Json::object();
            for (auto entry : entries) {
                ondemand::field field;
                check(std::move(entry).get(field));
                std::string_view key;
                check(field.unescaped_key().get(key));
                auto [slot, inserted] = out.get_ref<Json::object_t&>().emplace(std::string(key), nullptr);
                if (!inserted) throw Unstreamable{};
                capture(field.value(), slot->second, depth + 1);
            }
            return;
        }
        case ondemand::json_type::array: {
            open(depth);
            ondemand::array list;
            check(value.get_array().get(list));
            out = Json::array();
            for (auto element : list) {
                ondemand::value v;
                check(std::move(element).get(v));
                capture(v, out.get_ref<Json::array_t&>().emplace_back(), depth + 1);
            }
            return;
        }
        case ondemand::json_type::string: out = std::string(text_of(value)); return;
        case ondemand::json_type::number: number(value, out); return;
        case ondemand::json_type::boolean: {
            bool b = false;
            check(value.get_bool().get(b));
            out = b;
            return;
        }
        case ondemand::json_type::null: {
            bool null = false;
            check(value.is_null().get(null));
            if (!null) throw Unstreamable{};
            out = nullptr;
            return;
        }
    }
    throw Unstreamable{};
}

// A number of the kind the document parser makes of it: a fraction or exponent is a double, a
// negative whole number a signed one, any other whole number an unsigned one. One out of range
// of its kind is the full reader's to judge.
void SceneBuild::Stream::number(ondemand::value value, Json& out) {
    const std::string_view token = value.raw_json_token();
    if (token.find_first_of(".eE") != std::string_view::npos) {
        double d = 0;
        check(value.get_double().get(d));
        out = d;
    } else if (!token.empty() && token.front() == '-') {
        std::int64_t i = 0;
        check(value.get_int64().get(i));
        out = i;
    } else {
        std::uint64_t u = 0;
        check(value.get_uint64().get(u));
        out = u;
    }
}

std::string_view SceneBuild::Stream::text_of(ondemand::value value) {
    std::string_view text;
    check(value.get_string().get(text));
    return text;
}

std::optional<std::vector<GameObject*>> SceneBuild::streamed_scene(std::string_view name) {
    const std::string* text = library_.text(SceneFiles::Kind::Scene, name, runtime_ != nullptr);
    if (!text) return std::nullopt;
    load_name_ = "scene \"" + std::string(name) + "\"";
    streaming_ = true;
    Stream stream(*this);  // the names read point into it: it lives until the build is done
    try {
        if (!stream.read(*text, name)) return std::nullopt;
        build(nullptr);
    } catch (const Unstreamable&) {
        return std::nullopt;
    } catch (const SceneDataError&) {
        return std::nullopt;
    }
    return built_;
}

}  // namespace engine
