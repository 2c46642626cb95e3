/*
 * Checks that the UI component types are declared in the registry and that scene data reaches them
 * through those declarations. The first test walks a table of expected names and looks each one
 * up. The second feeds JSON to real components in a test world and reads the results from the
 * components themselves. It needs a stand-alone data context, which turns read errors into
 * exceptions and holds back deferred work until resolve() is called.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Registry.hpp"
#include "engine/ui/Dropdown.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Slider.hpp"
#include "support/TestWorld.hpp"

using namespace engine;
using steppe_test::TestWorld;

namespace {

struct Declared {
    const char* type;
    const char* base;                 // "" for none
    bool makeable;                    // scene data can make it
    std::vector<const char*> fields;  // its own and its bases'
    std::vector<const char*> ops;
};

// A row lists names that must exist, and a name left out is not reported. Text, for example, omits
// raycastTarget although its base Graphic has it.
const std::vector<Declared> ui_types = {
    {"RectTransform",
     "",
     true,
     {"anchoredPosition", "sizeDelta", "pivot", "anchorMin", "anchorMax"},
     {"StretchToParent"}},
    {"Canvas", "", true, {"sortOrder"}, {}},
    {"Graphic", "", false, {"color", "raycastTarget"}, {}},
    {"Image", "Graphic", true, {"sprite", "fillAmount", "color", "raycastTarget"}, {"SetFillAmount"}},
    {"Text", "Graphic", true, {"text", "fontSize", "color"}, {"SetText"}},
    {"Selectable", "", false, {"interactable", "targetGraphic"}, {"SetInteractable"}},
    {"Button", "Selectable", true, {"onClick", "interactable", "targetGraphic"}, {"Click"}},
    {"Toggle", "Selectable", true, {"isOn", "onValueChanged", "interactable"}, {"SetIsOn", "Click"}},
    {"Slider", "Selectable", true, {"minValue", "maxValue", "wholeNumbers", "value", "onValueChanged"}, {"SetValue"}},
    {"Dropdown",
     "Selectable",
     true,
     {"options", "value", "captionText", "onValueChanged"},
     {"SetValue", "RefreshShownValue"}},
    {"InputField",
     "Selectable",
     true,
     {"text", "characterLimit", "onValueChanged", "onEndEdit"},
     {"SetText", "Submit"}},
};

TEST(UiRegistration, EveryWidgetIsDeclaredWithItsFieldsOpsAndBase) {
    for (const Declared& d : ui_types) {
        SCOPED_TRACE(d.type);
        const TypeInfo* type = Registry::instance().find(d.type);
        // An assertion that stops the test, because the lines after it dereference the pointer.
        // The field and op checks only record a failure, so one run can report several missing
        // names.
        ASSERT_NE(type, nullptr);
        // create is empty for types that serve only as bases, such as Graphic and Selectable.
        EXPECT_EQ(static_cast<bool>(type->create), d.makeable);
        // An empty base string starts with its terminating zero, so this is false for types
        // declared without a base.
        if (*d.base) {
            ASSERT_NE(type->base, nullptr);
            EXPECT_EQ(type->base->name, d.base);
        }
        for (const char* field : d.fields) EXPECT_NE(type->field(field), nullptr) << field;
        for (const char* op : d.ops) EXPECT_NE(type->op(op), nullptr) << op;
    }
}

// What a scene file reader provides; errors become exceptions naming the place.
class FakeData : public DataContext {
public:
    // Never returns, as the interface demands: the throw ends the read at the first bad value.
    [[noreturn]] void fail(std::string_view expected, const Json& got) override {
        throw std::runtime_error(where() + ": expected " + std::string(expected) + ", got " + describe_json(got));
    }
    [[noreturn]] void fail_text(std::string_view message) override {
        throw std::runtime_error(where() + ": " + std::string(message));
    }
    // Keys and indexes pile up as the reader goes down and are popped as it comes back, so path_
    // names the place being read at the moment of a failure.
    void enter(std::string_view key) override { path_.push_back(std::string(key)); }
    void enter(std::size_t index) override { path_.push_back(std::to_string(index)); }
    void leave() override { path_.pop_back(); }
    // Kept until resolve() runs it, so the test decides when deferred work happens.
    void defer(std::function<void(DataContext&)> resolve) override { deferred_.push_back(std::move(resolve)); }
    GameObject* object_at(std::string_view) override { return nullptr; }
    // Runs the callbacks in the order they were deferred, then forgets them, so a second call does
    // not repeat them.
    void resolve() {
        for (auto& r : deferred_) r(*this);
        deferred_.clear();
    }

private:
    // With path_ holding "minValue" this gives "test.json /minValue".
    std::string where() const {
        std::string p;
        for (const std::string& part : path_) p += "/" + part;
        return "test.json " + p;
    }
    std::vector<std::string> path_;
    std::vector<std::function<void(DataContext&)>> deferred_;
};

TEST(UiRegistration, SceneDataFillsTheWidgetsThroughTheirDeclarations) {
    TestWorld world;
    FakeData data;

    auto* slider = world.make_with<Slider>("Volume");
    read_component_fields(*slider, *Registry::instance().find("Slider"),
                          Json::parse(R"({"type": "Slider", "minValue": 0, "maxValue": 10, "wholeNumbers": true,
                                          "value": 25, "interactable": false, "onValueChanged": []})"),
                          data);
    EXPECT_FLOAT_EQ(slider->value(), 10.0f);  // scene data above the range reads clamped
    EXPECT_FALSE(slider->interactable);

    auto* dropdown = world.make_with<Dropdown>("Quality");
    read_component_fields(*dropdown, *Registry::instance().find("Dropdown"),
                          Json::parse(R"({"options": ["Low", "High"], "value": 1})"), data);
    EXPECT_EQ(dropdown->value(), 1);

    auto* image = world.make_with<Image>("Bar");
    read_component_fields(*image, *Registry::instance().find("Image"),
                          Json::parse(R"({"sprite": "bar_fill", "fillAmount": 0.5, "color": [1, 0, 0, 0.5]})"), data);
    // Work deferred during the three reads runs here, before the image is checked.
    data.resolve();
    EXPECT_EQ(image->sprite.name, "bar_fill");
    EXPECT_FLOAT_EQ(image->fill_amount, 0.5f);
    EXPECT_EQ(image->color, (Color{1, 0, 0, 0.5f}));
    // The colour's fourth component is 0.5 and yet 1 is expected, so the drawn alpha is not simply
    // the colour's own.
    EXPECT_FLOAT_EQ(image->drawn_alpha(), 1.0f);

    // A text where a number belongs must end in FakeData's exception, so the failure line is
    // reached only when the read accepts it. The message has to contain the field's key, which
    // comes from the path.
    try {
        read_component_fields(*slider, *Registry::instance().find("Slider"), Json::parse(R"({"minValue": "low"})"),
                              data);
        ADD_FAILURE() << "a text for a number was accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("minValue"), std::string::npos) << e.what();
    }
}

}  // namespace
