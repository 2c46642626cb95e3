// The designer's panels: controls, switches, legend, inspector and stats.
#include "window/GameWindowParts.hpp"

namespace steppe::window {

using namespace parts;

namespace {

constexpr const char* kind_names[engine::top_down_kind_count] = {"ground",    "water",  "scenery", "trigger", "light",
                                                                 "character", "player", "enemy",   "marker"};

// The root object named "Weather", or null.
engine::GameObject* weather_root(engine::Runtime& rt) {
    for (engine::GameObject* root : rt.roots())
        if (root->alive() && root->name() == "Weather") return root;
    return nullptr;
}

}  // namespace

bool GameWindow::set_weather(const std::string& name, bool shown) {
    engine::GameObject* weather = weather_root(host_.runtime());
    engine::GameObject* child = weather ? weather->find_child(name) : nullptr;
    if (!child || !weather->get_component("ActiveSwitch")) {
        command_error_ = "weather: no object Weather/" + name + " with an ActiveSwitch on Weather";
        return false;
    }
    return run_for(*child, call_line(*weather, "ActiveSwitch", shown ? "Show" : "Hide", target_word(*child)));
}

bool GameWindow::choose_language(const std::string& language) {
    if (std::find(std::begin(language_ops), std::end(language_ops), language) == std::end(language_ops)) {
        command_error_ = "language: no operation '" + language + "'";
        return false;
    }
    if (!host_.runtime().find_component("Dil")) {
        command_error_ = "language: the scene has no language screen (Dil)";
        return false;
    }
    return run_command("call @Dil " + language);
}

bool GameWindow::edit_field(const std::string& type, const std::string& field, const nlohmann::json& value) {
    engine::GameObject* o = impl_->selected.get();
    if (!o) {
        command_error_ = "inspector: nothing is selected";
        return false;
    }
    const std::optional<std::string> word = value_word(value);
    if (!word) {
        command_error_ = "inspector: " + field + " cannot be written as one word of a command";
        return false;
    }
    return run_for(*o, set_line(*o, type, field, *word));
}

void GameWindow::select(engine::GameObject* object) {
    if (object) impl_->selected = object;
    else impl_->selected.reset();
}


void GameWindow::inspect_field(const engine::Component& component, const std::string& type,
                               const engine::FieldInfo& field) {
    const nlohmann::json value = field.write(&component);
    const std::string label = field.name + "##" + field.name;
    if (!field.read) {
        std::string shown = value.dump();
        if (shown.size() > 60) shown = shown.substr(0, 57) + "...";
        ImGui::Text("%s = %s", field.name.c_str(), engine::printable(shown).c_str());
        return;
    }
    ImGui::SetNextItemWidth(150.0f);
    if (value.is_boolean()) {
        bool on = value.get<bool>();
        if (ImGui::Checkbox(label.c_str(), &on)) edit_field(type, field.name, on);
    } else if (value.is_number_integer()) {
        int n = value.get<int>();
        if (ImGui::InputInt(label.c_str(), &n, 0, 0, ImGuiInputTextFlags_EnterReturnsTrue))
            edit_field(type, field.name, n);
    } else if (value.is_number()) {
        float f = value.get<float>();
        if (ImGui::InputFloat(label.c_str(), &f, 0.0f, 0.0f, "%.3f", ImGuiInputTextFlags_EnterReturnsTrue))
            edit_field(type, field.name, f);
    } else {
        const std::string text = value.is_string() ? value.get<std::string>() : value.dump();
        char buffer[256];
        if (text.size() >= sizeof buffer) {
            ImGui::Text("%s = %s...", field.name.c_str(), engine::printable(text.substr(0, 57)).c_str());
            return;
        }
        std::copy(text.begin(), text.end(), buffer);
        buffer[text.size()] = 0;
        if (!ImGui::InputText(label.c_str(), buffer, sizeof buffer, ImGuiInputTextFlags_EnterReturnsTrue)) return;
        // A list or record takes JSON; a text or a reference (null until set) takes the text typed.
        nlohmann::json typed = nlohmann::json::parse(buffer, nullptr, false);
        if (value.is_structured() && (typed.is_discarded() || !typed.is_structured())) {
            command_error_ = "inspector: " + field.name + " takes JSON like " + value.dump().substr(0, 40);
            return;
        }
        edit_field(type, field.name,
                   value.is_structured() || typed.is_structured() ? typed : nlohmann::json(std::string(buffer)));
    }
}

void GameWindow::draw_designer() {
    draw_controls();
    if (engine::GameObject* o = impl_->selected.get()) draw_inspector(*o);
    show_name_under_pointer();
}

// The designer's panel: the run controls, the view's switches, weather, language and legend.
void GameWindow::draw_controls() {
    engine::Runtime& rt = host_.runtime();
    const float w = static_cast<float>(options_.width), h = static_cast<float>(options_.height);
    ImGui::SetNextWindowPos({w - 300.0f, h - 10.0f - strip_height_}, ImGuiCond_Always, {0.0f, 1.0f});
    ImGui::SetNextWindowSize({290.0f, 0.0f});
    ImGui::Begin("Designer", nullptr,
                 ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoSavedSettings);
    ImGui::Text("%s", engine::printable(rt.scenes().active_scene()).c_str());
    ImGui::TextUnformatted(stats_line().c_str());
    if (ImGui::Button(paused_ ? "Run (F5)" : "Pause (F5)")) paused_ = !paused_;
    ImGui::SameLine();
    if (ImGui::Button("Step (F6)")) pending_step_ = true;
    ImGui::SliderInt("steps/s", &speed_index_, 0, static_cast<int>(std::size(speeds)) - 1,
                     std::to_string(steps_per_second()).c_str());
    ImGui::Checkbox("follow (F9)", &camera_.follow);
    ImGui::SameLine();
    if (ImGui::Button("fit (F10)")) {
        camera_.fit(rt, options_.width, options_.height);
        camera_.follow = false;
    }
    ImGui::Checkbox("colliders", &designer_.colliders);
    ImGui::SameLine();
    ImGui::Checkbox("nav mesh", &designer_.nav_mesh);
    ImGui::SameLine();
    ImGui::Checkbox("rays", &designer_.rays);
    ImGui::Checkbox("click to move", &designer_.click_to_move);
    ImGui::SameLine();
    ImGui::Checkbox("drag to rotate", &designer_.drag_to_rotate);
    ImGui::SameLine();
    ImGui::Checkbox("minimap", &designer_.minimap);
    draw_weather_switches();
    draw_language_choice();
    if (!command_error_.empty()) ImGui::TextWrapped("%s", engine::printable(command_error_).c_str());
    if (ImGui::CollapsingHeader("legend")) {
        for (int k = 0; k < engine::top_down_kind_count; ++k) {
            ImGui::ColorButton(kind_names[k],
                               ImColor(rgba_to_imgui(engine::top_down_color(static_cast<engine::TopDownKind>(k)))),
                               ImGuiColorEditFlags_NoTooltip, {12, 12});
            ImGui::SameLine();
            ImGui::TextUnformatted(kind_names[k]);
        }
    }
    ImGui::End();
}

void GameWindow::draw_weather_switches() {
    if (engine::GameObject* weather = weather_root(host_.runtime()); weather && ImGui::CollapsingHeader("weather")) {
        for (engine::GameObject* child : weather->children()) {
            if (!child->alive()) continue;
            bool shown = child->active_self();
            const std::string label = engine::printable(child->name());
            if (ImGui::Checkbox(label.c_str(), &shown)) set_weather(child->name(), shown);
        }
    }
}

void GameWindow::draw_language_choice() {
    engine::Runtime& rt = host_.runtime();
    if (rt.find_component("Dil") && ImGui::CollapsingHeader("language")) {
        // The language screen's operations, beside the Localizer's name for each (Urdu is carried as Unknown).
        static constexpr const char* shown_as[] = {"Turkish", "English", "Arabic",  "Russian",
                                                   "Spanish", "Unknown", "Swedish", "German"};
        static constexpr const char* labels[] = {"Turkish", "English", "Arabic",  "Russian",
                                                 "Spanish", "Urdu",    "Swedish", "German"};
        const std::string current = engine::language_name(platform::Localizer::current_language());
        const auto at = std::find(std::begin(shown_as), std::end(shown_as), current);
        if (ImGui::BeginCombo("##language",
                              at == std::end(shown_as) ? current.c_str() : labels[at - std::begin(shown_as)])) {
            for (std::size_t i = 0; i < std::size(language_ops); ++i)
                if (ImGui::Selectable(labels[i], at - std::begin(shown_as) == static_cast<std::ptrdiff_t>(i)))
                    choose_language(language_ops[i]);
            ImGui::EndCombo();
        }
    }
}

void GameWindow::draw_inspector(engine::GameObject& selected) {
    Impl& m = *impl_;
    const float h = static_cast<float>(options_.height);
    engine::GameObject* o = &selected;
    ImGui::SetNextWindowPos({10.0f, h - 10.0f - strip_height_}, ImGuiCond_Always, {0.0f, 1.0f});
    ImGui::SetNextWindowSizeConstraints({260.0f, 0.0f}, {420.0f, h * 0.6f});
    bool open = true;
    ImGui::Begin("Inspector", &open,
                 ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_AlwaysAutoResize);
    ImGui::TextUnformatted(engine::printable(o->path()).c_str());
    const glm::vec3 p = o->transform().position();
    ImGui::Text("at %.2f %.2f %.2f  tag %s", p.x, p.y, p.z, engine::printable(o->tag()).c_str());
    for (const engine::Component* c : o->components()) {
        const engine::TypeInfo* type = c->type_info();
        if (!type || !c->alive()) continue;
        if (!ImGui::TreeNodeEx(c, ImGuiTreeNodeFlags_DefaultOpen, "%s", type->name.c_str())) continue;
        ImGui::PushID(c);
        for (const engine::TypeInfo* t = type; t; t = t->base)
            for (const engine::FieldInfo& field : t->fields) inspect_field(*c, type->name, field);
        ImGui::PopID();
        ImGui::TreePop();
    }
    ImGui::End();
    if (!open) m.selected.reset();
}

// The name of what lies under the pointer, as a tooltip.
void GameWindow::show_name_under_pointer() {
    engine::Runtime& rt = host_.runtime();
    const Impl& m = *impl_;
    if (!m.pointer_on_panels && m.pointer.x >= 0 && !layout_.hit(m.pointer, [](const UiItem&) { return true; })) {
        std::string name;
        float best = 12.0f;
        for (engine::GameObject* root : rt.roots()) {
            std::vector<engine::GameObject*> stack{root};
            while (!stack.empty()) {
                engine::GameObject* o = stack.back();
                stack.pop_back();
                if (!o->alive() || !o->active_in_hierarchy()) continue;
                for (engine::GameObject* c : o->children()) stack.push_back(c);
                if (o->get_component<engine::RectTransform>() || o->components().empty()) continue;
                const glm::vec3 p = o->transform().position();
                const float d = glm::distance(camera_.to_pixel({p.x, p.z}, options_.width, options_.height), m.pointer);
                if (d < best) {
                    best = d;
                    name = o->path();
                }
            }
        }
        if (!name.empty()) ImGui::SetTooltip("%s", engine::printable(name).c_str());
    }
}

std::string GameWindow::selected_path() const {
    const engine::GameObject* o = impl_->selected.get();
    return o ? o->path() : std::string();
}

std::string GameWindow::stats_line() const {
    engine::Runtime& rt = host_.runtime();
    std::size_t objects = 0;
    std::vector<engine::GameObject*> stack = rt.roots();
    while (!stack.empty()) {
        engine::GameObject* o = stack.back();
        stack.pop_back();
        if (!o->alive() || !o->active_in_hierarchy()) continue;
        ++objects;
        for (engine::GameObject* c : o->children()) stack.push_back(c);
    }
    const std::size_t agents = rt.find_objects_of_type<platform::NavAgent>().size();
    char line[96];
    std::snprintf(line, sizeof line, "frame %.2f ms, %zu objects, %zu agents", last_frame_ms_, objects, agents);
    return line;
}

}  // namespace steppe::window
