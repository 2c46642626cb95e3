/*
 * Both setters cut their text through limited(), and typing goes through set_text after its gate,
 * so it shares the change check and the event.
 */
#include "engine/ui/InputField.hpp"

#include "engine/Registry.hpp"

namespace engine {

std::string InputField::limited(std::string value) const {
    if (character_limit <= 0) return value;
    int characters = 0;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // UTF-8 continuation bytes have the form 10xxxxxx; skipping them counts each character
        // once, at its first byte.
        const bool continues_a_character = (static_cast<unsigned char>(value[i]) & 0xC0) == 0x80;
        if (continues_a_character) continue;
        if (++characters > character_limit) {
            // i is the first byte of the character over the limit: with a limit of 2, "aéb" is cut
            // at byte 3 and leaves "aé".
            value.resize(i);
            break;
        }
    }
    return value;
}

void InputField::set_text(const std::string& value) {
    std::string next = limited(value);
    // Compared after the cut, so typing into a field already at its limit raises nothing.
    if (next == text) return;
    text = std::move(next);
    on_value_changed.invoke(text);
}

void InputField::set_text_without_notify(const std::string& value) { text = limited(value); }

void InputField::type_text(std::string_view typed) {
    if (!accepts_input()) return;
    set_text(text + std::string(typed));
}

void InputField::submit() {
    if (!accepts_input()) return;
    on_end_edit.invoke(text);
}

[[maybe_unused]] static const bool base_declared = (Selectable::declare_type(), true);

STEPPE_COMPONENT(InputField)
    .base<Selectable>()
    .field("text", &InputField::text)
    .field("characterLimit", &InputField::character_limit)
    .field("onValueChanged", &InputField::on_value_changed)
    .field("onEndEdit", &InputField::on_end_edit)
    .op("SetText", &InputField::set_text)
    .op("Submit", &InputField::submit);

}  // namespace engine
