/*
 * Builds the text of the commands that the window issues, from single words up to whole lines. The
 * word functions quote or format each part, and the line functions join the parts with single
 * spaces. The line functions add op, field, arg and value as they stand, so the caller must
 * already have made each of them one word.
 */
#include "window/WindowCommand.hpp"

#include "engine/GameObject.hpp"
#include "host/Format.hpp"

namespace steppe::window {

std::string script_word(std::string_view text) {
    const bool plain = !text.empty() && text.find_first_of(" \t\"\\") == std::string_view::npos &&
                       std::string_view("#@[{").find(text.front()) == std::string_view::npos;
    return plain ? std::string(text) : host::quote(text);
}

std::string target_word(const engine::GameObject& object, std::string_view type) {
    std::string target = object.path();
    // The type is joined on before quoting, so a path with a space gives one quoted word, "Big
    // Bar#Slider", not a quoted path with a loose tail.
    if (!type.empty()) target += "#" + std::string(type);
    return script_word(target);
}

std::string number_word(double value) { return host::format_number(value); }

std::string point_word(const glm::vec3& point) {
    return "[" + number_word(point.x) + "," + number_word(point.y) + "," + number_word(point.z) + "]";
}

std::optional<std::string> value_word(const nlohmann::json& value) {
    if (value.is_boolean()) return value.get<bool>() ? "true" : "false";
    if (value.is_number()) return number_word(value.get<double>());
    // Quoted even when plain, which keeps the text "true" apart from the boolean.
    if (value.is_string()) return host::quote(value.get<std::string>());
    // dump() without an indent puts no spaces between tokens, so a space found below lies inside a
    // key or text. A quote or tab inside a text shows up as a backslash escape.
    const std::string compact = value.dump();
    // The grammar reads JSON only as one word: no space, tab or quote of its own may split it.
    if (compact.find_first_of(" \t\\") != std::string::npos) return std::nullopt;
    return compact;
}

std::string tap_line(const engine::GameObject& object) { return "tap " + target_word(object); }

std::string call_line(const engine::GameObject& object, std::string_view type, std::string_view op,
                      std::string_view arg) {
    std::string line = "call " + target_word(object, type) + " " + std::string(op);
    if (!arg.empty()) line += " " + std::string(arg);
    return line;
}

std::string set_line(const engine::GameObject& object, std::string_view type, std::string_view field,
                     std::string_view value) {
    return "set " + target_word(object, type) + " " + std::string(field) + " " + std::string(value);
}

}  // namespace steppe::window
