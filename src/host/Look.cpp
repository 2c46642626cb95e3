/*
 * Walks the live object tree once and describes what is showing in two parallel forms, an indented
 * line for people and a JSON entry for programs. The walk starts at the runtime's roots, asks each
 * living component for a description and keeps an object only when at least one came back. Text
 * and JSON are appended in the same step, so both list the objects in the same order. The advert
 * and consent services are asked after the walk, since what they draw belongs to no game object.
 */
#include "host/Look.hpp"

#include <algorithm>

#include "engine/GameObject.hpp"
#include "engine/Runtime.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Dropdown.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Toggle.hpp"
#include "platform/PlayerCharacter.hpp"
#include "platform/SimulatedAdService.hpp"
#include "platform/SimulatedConsentService.hpp"
#include "host/Format.hpp"

namespace steppe::host {

namespace {

// One component in both forms. The JSON carries its keys whatever their values, while the text
// mentions fill, alpha, interactable and enabled only when they differ from the usual state.
struct Widget {
    nlohmann::json json;
    std::string text;
};

// Call this after the branch has assigned w.json and w.text: both are assigned whole there, which
// would wipe out anything added earlier.
void add_interactable(Widget& w, const engine::Selectable& s) {
    w.json["interactable"] = s.interactable;
    if (!s.interactable) w.text += " (not interactable)";
}

// Tries the known types in turn and the first match describes the component. Returns nullopt for a
// component that is no widget, which visit() then leaves out.
std::optional<Widget> describe_widget(const engine::Component& c) {
    Widget w;
    if (const auto* text = dynamic_cast<const engine::Text*>(&c)) {
        w.json = {{"type", "Text"}, {"text", text->text}};
        w.text = "Text " + quote(text->text);
    } else if (const auto* image = dynamic_cast<const engine::Image*>(&c)) {
        // The alpha is the product of the colour's own and drawn_alpha(): 0.5 and 0.5 give 0.25,
        // and the text then ends in " alpha 0.25".
        w.json = {{"type", "Image"},
                  {"sprite", image->sprite.name},
                  {"fill", image->fill_amount},
                  {"alpha", image->color.a * image->drawn_alpha()}};
        w.text = "Image" + (image->sprite ? " " + quote(image->sprite.name) : std::string());
        if (image->fill_amount < 1.0f) w.text += " fill " + format_number(image->fill_amount);
        if (const float alpha = image->color.a * image->drawn_alpha(); alpha != 1.0f)
            w.text += " alpha " + format_number(alpha);
    } else if (const auto* button = dynamic_cast<const engine::Button*>(&c)) {
        w.json = {{"type", "Button"}};
        w.text = "Button";
        add_interactable(w, *button);
    } else if (const auto* toggle = dynamic_cast<const engine::Toggle*>(&c)) {
        w.json = {{"type", "Toggle"}, {"on", toggle->is_on}};
        w.text = std::string("Toggle ") + (toggle->is_on ? "on" : "off");
        add_interactable(w, *toggle);
    } else if (const auto* slider = dynamic_cast<const engine::Slider*>(&c)) {
        w.json = {
            {"type", "Slider"}, {"value", slider->value()}, {"min", slider->min_value}, {"max", slider->max_value}};
        w.text = "Slider " + format_number(slider->value()) + " of " + format_number(slider->min_value) + ".." +
                 format_number(slider->max_value);
        add_interactable(w, *slider);
    } else if (const auto* dropdown = dynamic_cast<const engine::Dropdown*>(&c)) {
        const int index = dropdown->value();
        // An index at or past the end, such as 0 with no options, gives an empty label instead of
        // reading beyond the vector.
        const std::string label = index < static_cast<int>(dropdown->options.size())
                                      ? dropdown->options[static_cast<std::size_t>(index)]
                                      : "";
        w.json = {{"type", "Dropdown"}, {"value", index}, {"option", label}};
        w.text = "Dropdown " + std::to_string(index) + " " + quote(label);
        add_interactable(w, *dropdown);
    } else if (const auto* field = dynamic_cast<const engine::InputField*>(&c)) {
        w.json = {{"type", "InputField"}, {"text", field->text}};
        w.text = "InputField " + quote(field->text);
        add_interactable(w, *field);
    } else if (const auto* player = dynamic_cast<const platform::PlayerCharacter*>(&c)) {
        const std::string message = player->message();
        // Without a message the player character counts as no widget, so it adds no entry of its
        // own.
        if (message.empty()) return std::nullopt;
        w.json = {{"type", "MessageLine"}, {"text", message}};
        w.text = "MessageLine " + quote(message);
    } else {
        return std::nullopt;
    }
    w.json["enabled"] = c.enabled();
    if (!c.enabled()) w.text += " (disabled)";
    return w;
}

void visit(const engine::GameObject& object, int depth, Look& look) {
    // Returning here skips the whole subtree, not just this object's own line.
    if (!object.alive() || !object.active_in_hierarchy()) return;
    nlohmann::json widgets = nlohmann::json::array();
    std::string line;
    for (const engine::Component* component : object.components()) {
        // Only dead components are passed over; a disabled one is still described and marked.
        if (!component->alive()) continue;
        if (auto widget = describe_widget(*component)) {
            widgets.push_back(std::move(widget->json));
            line += (line.empty() ? "" : ", ") + widget->text;
        }
    }
    if (!widgets.empty()) {
        const std::string path = object.path();
        // The depth counts every ancestor, printed or not: a grandchild of a root is indented four
        // spaces even when its parent holds no widget and has no line.
        look.text += std::string(static_cast<std::size_t>(depth) * 2, ' ') + path + ": " + line + "\n";
        look.json.push_back({{"path", path}, {"widgets", std::move(widgets)}});
    }
    for (const engine::GameObject* child : object.children()) visit(*child, depth + 1, look);
}

// What the outside services draw over the game: the banner, a full-screen advert, the consent form.
void look_at_overlay(const engine::Runtime& runtime, Look& look) {
    std::vector<std::string> shown;
    const platform::SimulatedAdService& ads = platform::SimulatedAdService::of(runtime);
    if (ads.banner_on_screen()) shown.emplace_back("BannerAdvert");
    if (const auto kind = ads.full_screen_showing())
        shown.emplace_back(*kind == platform::AdKind::Interstitial ? "InterstitialAdvert" : "RewardedVideoAdvert");
    if (platform::SimulatedConsentService::of(runtime).form_showing()) shown.emplace_back("ConsentForm");
    // Leaving early keeps the text empty when neither a widget nor an overlay shows.
    if (shown.empty()) return;
    nlohmann::json widgets = nlohmann::json::array();
    std::string line;
    for (const std::string& name : shown) {
        // Overlay entries carry "enabled" too, so a reader of the JSON finds the same key on them
        // as on the game's widgets.
        widgets.push_back({{"type", name}, {"enabled", true}});
        line += (line.empty() ? "" : ", ") + name + " showing";
    }
    look.text += "(overlay): " + line + "\n";
    look.json.push_back({{"path", "(overlay)"}, {"widgets", std::move(widgets)}});
}

}  // namespace

Look look_at_widgets(const engine::Runtime& runtime) {
    Look look;
    for (const engine::GameObject* root : runtime.roots()) visit(*root, 0, look);
    look_at_overlay(runtime, look);
    return look;
}

}  // namespace steppe::host
