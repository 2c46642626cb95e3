// The stream reader: a scene file read front to back by simdjson's on-demand parser, each object
// composed into the build's nodes as it is read, with no document of the file in between.
//
// It takes the plain shape only (format, scene and objects; objects of name, tag, layer, active,
// transform, components and children) and leaves everything else to the full reader, which then
// reads the file from the start: an extending scene, a template instance, an unknown or repeated
// key, a value of a wrong kind, nesting past the limit, text that is not JSON, a text with a \u
// escape. So a file with a fault always gets the full reader's message.
// Every value it does take is checked by the same code the full reader uses (numbers become the
// same Json values the document would hold), and a component's fields are read in the document's
// key order, so a scene it reads builds exactly as the full reader builds it.
#include <algorithm>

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
};

unsigned key_bit(std::string_view key) {
    static constexpr std::pair<std::string_view, ObjectKey> keys[] = {
        {"name", name_key},         {"tag", tag_key},           {"layer", layer_key}, {"active", active_key},
        {"position", position_key}, {"rotation", rotation_key}, {"scale", scale_key}, {"components", components_key},
        {"children", children_key},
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
    ondemand::parser parser_;
};

bool SceneBuild::Stream::read(const std::string& text, std::string_view name) {
    if (left_to_the_full_reader(text)) return false;
    ondemand::document doc;
    check(parser_.iterate(simdjson::padded_string_view(text.data(), text.size(), text.capacity())).get(doc));
    ondemand::object root;
    check(doc.get_object().get(root));
    bool format = false, scene = false, objects = false;
    for (auto entry : root) {
        ondemand::field field;
        check(std::move(entry).get(field));
        std::string_view key;
        check(field.unescaped_key().get(key));
        bool& seen = key == "format" ? format : key == "scene" ? scene : objects;
        if (seen || !root_key(key, field.value(), name)) return false;
        seen = true;
    }
    const char* rest = nullptr;  // text after the root is the full reader's to judge
    return format && scene && doc.current_location().get(rest) == simdjson::OUT_OF_BOUNDS;
}

bool SceneBuild::Stream::root_key(std::string_view key, ondemand::value value, std::string_view name) {
    if (key == "format") {
        Json format;
        number(value, format);
        if (!format.is_number_integer()) return false;
        const auto version = format.get<std::int64_t>();
        return version >= 1 && version <= SceneLibrary::format_version;
    }
    if (key == "scene") return text_of(value) == name;
    if (key != "objects") return false;  // extends, remove, overrides and the unknown: the full reader's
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

SceneBuild::Node* SceneBuild::Stream::object(ondemand::value value, std::size_t depth) {
    open(depth);
    ondemand::object entries;
    check(value.get_object().get(entries));
    if (b_.nodes_.size() >= b_.library_.object_limit()) throw Unstreamable{};
    Node& node = b_.nodes_.emplace_back();
    unsigned seen = 0;
    for (auto entry : entries) {
        ondemand::field field;
        check(std::move(entry).get(field));
        std::string_view key;
        check(field.unescaped_key().get(key));
        const unsigned bit = key_bit(key);
        if (!bit || (seen & bit)) throw Unstreamable{};  // a template instance, unknown or twice
        seen |= bit;
        object_key(node, bit, field.value(), depth);
    }
    if (!(seen & name_key)) throw Unstreamable{};
    return &node;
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
        for (std::size_t i = begin; i < fields.size(); ++i)
            if (fields[i].first == key) throw Unstreamable{};
        fields.emplace_back(key, Json());
        capture(field.value(), fields.back().second, depth + 1);
    }
    if (!type) throw Unstreamable{};
    std::sort(fields.begin() + begin, fields.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });  // a document's order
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
    const std::string* text = library_.text(SceneFiles::Kind::Scene, name);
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
