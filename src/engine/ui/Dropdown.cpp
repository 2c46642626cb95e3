/*
 * Keeps a chosen index and its caption in step with a list of options. Changing the options does
 * not touch the caption, so callers refresh it afterwards.
 */
#include "engine/ui/Dropdown.hpp"

#include <algorithm>

#include "engine/Registry.hpp"

namespace engine {

int Dropdown::clamp_index(int index) const {
    // With no options the upper bound below would be -1, under the lower bound, which std::clamp
    // does not allow.
    if (options.empty()) return 0;
    return std::clamp(index, 0, static_cast<int>(options.size()) - 1);
}

int Dropdown::value() const { return clamp_index(value_); }

void Dropdown::set_value(int index) {
    // Compares clamped indices: with three options and a stored 5, value() is 2, so set_value(2)
    // stores 2 and raises nothing.
    const int old_value = value();
    value_ = clamp_index(index);
    if (value_ == old_value) return;
    // Comes before the event, so listeners already find the new label in the caption.
    refresh_shown_value();
    on_value_changed.invoke(value_);
}

void Dropdown::set_value_without_notify(int index) {
    value_ = clamp_index(index);
    refresh_shown_value();
}

void Dropdown::refresh_shown_value() {
    Text* caption = caption_text.get();
    if (!caption) return;
    caption->text = options.empty() ? std::string() : options[static_cast<std::size_t>(value())];
}

void Dropdown::add_options(const std::vector<std::string>& labels) {
    options.insert(options.end(), labels.begin(), labels.end());
}

void Dropdown::clear_options() {
    options.clear();
    value_ = 0;
}

void Dropdown::start() { refresh_shown_value(); }

struct DropdownFields {
    static constexpr int Dropdown::*value = &Dropdown::value_;
};

[[maybe_unused]] static const bool base_declared = (Selectable::declare_type(), true);

STEPPE_COMPONENT(Dropdown)
    .base<Selectable>()
    .field("options", &Dropdown::options)
    .field("value", DropdownFields::value)
    .field("captionText", &Dropdown::caption_text)
    .field("onValueChanged", &Dropdown::on_value_changed)
    .op("SetValue", &Dropdown::set_value)
    .op("RefreshShownValue", &Dropdown::refresh_shown_value);

}  // namespace engine
