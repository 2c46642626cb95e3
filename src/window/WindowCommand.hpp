// WindowCommand: the command lines through which the window changes the game.
//
// Rules:
// - Every change the window makes to the game, other than feeding the input state (keys, axes,
//   buttons, touches), is one line of the host's command grammar (host/Script.hpp) that the window
//   runs with Host::run_line, origin "window": so a recording sees it as a command, and a replay
//   makes the same change.
// - An object is named by its path from the scene root; `path#Type` names its component. A word
//   is quoted (host::quote) when the grammar would not read it back as it is: empty, holding a
//   space, tab, quote or backslash, or starting with '#', '@', '[' or '{'.
// - Numbers are written in their shortest form that reads back the same (host::format_number);
//   a text argument or value is always quoted, so "12" stays a text.
// - A line is only built here; nothing runs.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

namespace engine {
class GameObject;
}

namespace steppe::window {

// `text` as one word of the grammar (see the rules).
std::string script_word(std::string_view text);
// "Canvas/Bar" or, with a type, "Canvas/Bar#Slider", as one word.
std::string target_word(const engine::GameObject& object, std::string_view type = {});
// A number as a word: "2.5", "-3".
std::string number_word(double value);
// A point as a JSON word: "[1.5,0,-2]".
std::string point_word(const glm::vec3& point);
// A field's new value as a VALUE word: a number, true/false, a quoted text, or compact JSON; none
// for a value that cannot be one word (JSON holding a text with a space, a tab or a quote).
std::optional<std::string> value_word(const nlohmann::json& value);

std::string tap_line(const engine::GameObject& object);
// "call TARGET OP [ARG]"; `arg` is a word already (empty: none).
std::string call_line(const engine::GameObject& object, std::string_view type, std::string_view op,
                      std::string_view arg = {});
// "set TARGET FIELD VALUE"; `value` is a word already.
std::string set_line(const engine::GameObject& object, std::string_view type, std::string_view field,
                     std::string_view value);

}  // namespace steppe::window
