// InputField: a line of text the player types.
//
// Rules:
// - set_text (code, scene bindings) replaces the text and raises on_value_changed with the new
//   text only when it differs; writing `text` directly (as scene data does) raises nothing.
// - type_text and submit act as a finger and keyboard would: only when accepts_input().
//   type_text appends and raises on_value_changed; submit ends the edit and raises on_end_edit
//   with the text as it stands.
// - character_limit > 0 cuts longer texts, from set_text and type_text alike, to that many characters
//   (UTF-8 code points; a character is never split).
#pragma once

#include <string>
#include <string_view>

#include "engine/SceneEvent.hpp"
#include "engine/ui/Selectable.hpp"

namespace engine {

class InputField : public Selectable {
public:
    std::string text;                            // the current text; empty by default
    int character_limit = 0;                     // most characters kept; 0: no limit
    SceneEventOf<std::string> on_value_changed;  // raised with the new text on every change
    SceneEventOf<std::string> on_end_edit;       // raised with the text when editing ends

    void set_text(const std::string& value);  // raises on_value_changed on a change
    void set_text_without_notify(const std::string& value);
    void type_text(std::string_view typed);  // as the keyboard: appends, when accepts_input()
    void submit();                           // as the keyboard: ends the edit, when accepts_input()

private:
    std::string limited(std::string value) const;
};

}  // namespace engine
