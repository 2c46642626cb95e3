// TryAd: a panel showing three of its first five store buttons, drawn at random.
//
// Each time the panel is activated (on_enable): randomIndexs is cleared, every button of
// getMarketButtons hidden, and whole numbers drawn uniformly from 0 to 4 until three different
// ones are in the list; the buttons at those indices are shown. At its first start it hides every
// button again and shows the same three. With fewer than five buttons it logs an error naming
// itself and changes nothing.
#pragma once

#include <vector>

#include "engine/Component.hpp"
#include "engine/Object.hpp"

namespace engine {
class GameObject;
}

class TryAd : public engine::Component {
public:
    static constexpr int drawn_from = 5;  // the first five buttons take part
    static constexpr int shown = 3;

    std::vector<engine::Ref<engine::GameObject>> getMarketButtons;  // at least five
    std::vector<int> randomIndexs;                                  // the drawn indices, in order

protected:
    void on_enable() override;
    void start() override;

private:
    bool enough_buttons() const;
    void show_drawn();
};
