// `look`: the UI a player would see now, as text and as JSON.
//
// Every object active in the hierarchy that holds a widget (Text, Button, Image, Toggle, Slider,
// Dropdown, InputField, and the player character's message line while it shows), depth first in scene order, objects kept across scenes last. Each line
// is indented two spaces per level below the root and names the object's full path (what `tap`
// takes), then its widgets in component order:
//   Canvas: Image "Backdrop"
//     Canvas/Play: Button, Text "Play"
//     Canvas/Sound: Toggle on (not interactable)
// Last, what the outside services draw over the game, as one line "(overlay): BannerAdvert showing,
// InterstitialAdvert showing" (or RewardedVideoAdvert, ConsentForm), when any of it shows.
// A disabled widget is marked "(disabled)"; the JSON form is a list of
// {"path": ..., "widgets": [{"type": "Button", "interactable": true, "enabled": true}, ...]}.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace engine {
class Runtime;
}

namespace steppe::host {

struct Look {
    std::string text;  // one line per object, empty when no widget is showing
    nlohmann::json json = nlohmann::json::array();
};

Look look_at_widgets(const engine::Runtime& runtime);

}  // namespace steppe::host
