// PromotionCode: a hidden field, opened by tapping a spot 25 times, that takes a code unlocking
// the story levels.
//
// OpenPanel (bound to the hidden spot): touchCount + 1; the 25th call since the last opening
// shows the field's object and sets touchCount to 0, every other call hides it. ControlCode
// (bound to the field's confirm action): when the field's text equals the setting
// "promotionCode" exactly, "Level0" to "Level99" are written 1 and Prefs saved; right or wrong,
// the field is hidden. A wrong code gives no message. Levels 100 to 110 are left as they were.
#pragma once

#include "engine/Component.hpp"
#include "engine/Object.hpp"

namespace engine {
class InputField;
}

class PromotionCode : public engine::Component {
public:
    static constexpr int taps_to_open = 25;
    static constexpr int levels_opened = 100;  // "Level0" to "Level99"

    engine::Ref<engine::InputField> inputField;  // hidden until opened
    int touchCount = 0;

    void OpenPanel();
    void ControlCode();

private:
    void show_field(bool shown) const;
};
