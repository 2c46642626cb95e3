// Dropdown: a choice of one entry from a list of options (a drop-down list).
//
// Rules:
// - value() is the index of the chosen option, always within the options (0 when there are
//   none): set_value clamps, and an index left outside by a change of the options reads clamped.
// - set_value raises on_value_changed, with the new index, only when the index changes, and
//   then shows the chosen option's label in caption_text.
// - refresh_shown_value() shows the chosen option's label in caption_text again (after the
//   options were changed); the label of an empty list is "".
#pragma once

#include <string>
#include <vector>

#include "engine/Object.hpp"
#include "engine/SceneEvent.hpp"
#include "engine/ui/Selectable.hpp"
#include "engine/ui/Text.hpp"

namespace engine {

class Dropdown : public Selectable {
public:
    std::vector<std::string> options;    // the entries' labels, in order; empty by default
    Ref<Text> caption_text;              // shows the chosen entry's label; may be empty
    SceneEventOf<int> on_value_changed;  // raised with the new index on every change

    int value() const;                                         // the chosen index, 0 to options.size() - 1 (0 if none)
    void set_value(int index);                                 // clamps; raises on_value_changed on a change
    void set_value_without_notify(int index);                  // clamps and shows the label; raises nothing
    void refresh_shown_value();                                // caption_text shows the chosen label
    void add_options(const std::vector<std::string>& labels);  // appended at the end
    void clear_options();                                      // no options left; the index reads 0 (no event)

protected:
    void start() override;  // shows the chosen label once the scene is built

private:
    friend struct DropdownFields;  // the registration reads `value_` as the field "value"
    int clamp_index(int index) const;
    int value_ = 0;
};

}  // namespace engine
