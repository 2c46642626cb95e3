// The designer's panels: controls, switches, legend, inspector and stats.
#include "window/GameWindowParts.hpp"

namespace steppe::window {

using namespace parts;

namespace {

// The order must follow the values of engine::TopDownKind, because the legend in draw_controls
// casts its loop index to that enum for the colour and uses the same index here for the name. With
// a larger kind count and no new name, the last entries would be null pointers.
constexpr const char* kind_names[engine::top_down_kind_count] = {"ground",    "water",  "scenery", "trigger", "light",
                                                                 "character", "player", "enemy",   "marker"};

// The hooks' phases as the graph names them, with their colours; then the world systems' colours.
struct GraphPhase {
    // Indexes FrameProfile::Record::phase when GraphBand::seconds reads a band with a negative
    // system.
    engine::FrameProfile::Phase phase;
    const char* label;
    ImU32 color;
};
// The order here is the stacking order above the world systems' bands. Reading a time does not
// depend on it, since an entry carries its own phase.
constexpr GraphPhase graph_phases[] = {
    {engine::FrameProfile::starts, "starts", IM_COL32(170, 170, 170, 255)},
    {engine::FrameProfile::fixed_update, "fixed step", IM_COL32(90, 160, 240, 255)},
    {engine::FrameProfile::update, "frame", IM_COL32(240, 200, 60, 255)},
    {engine::FrameProfile::late_update, "late frame", IM_COL32(240, 130, 50, 255)},
    {engine::FrameProfile::scheduled, "scheduled calls", IM_COL32(200, 90, 200, 255)},
    {engine::FrameProfile::routines, "routines", IM_COL32(120, 220, 200, 255)},
    {engine::FrameProfile::end_of_frame, "end of frame", IM_COL32(110, 110, 140, 255)},
};
// Taken by system index modulo eight, so the ninth system (index 8) has the first colour again.
constexpr ImU32 system_colors[] = {IM_COL32(80, 200, 90, 255),   IM_COL32(230, 80, 80, 255),
                                   IM_COL32(60, 120, 200, 255),  IM_COL32(200, 230, 120, 255),
                                   IM_COL32(150, 100, 60, 255),  IM_COL32(100, 230, 240, 255),
                                   IM_COL32(230, 150, 200, 255), IM_COL32(160, 160, 60, 255)};

// One band of the stacked graph: a world system (its index) or a hook phase.
struct GraphBand {
    std::string label;
    ImU32 color;
    // Index into Record::system when 0 or more; `phase` is then not read, so system bands may
    // carry a filler value there.
    int system;  // -1: `phase`
    engine::FrameProfile::Phase phase;
    double seconds(const engine::FrameProfile::Record& r) const {
        if (system < 0) return r.phase[phase];
        // A record can hold fewer systems than the list of names the bands were built from; a
        // system it lacks counts as zero seconds rather than being read past the end.
        return static_cast<std::size_t>(system) < r.system.size() ? r.system[static_cast<std::size_t>(system)] : 0.0;
    }
};

// Systems come first, in index order, so draw_columns puts them at the bottom of a column with the
// hook phases on top. The labels are copied, so the bands do not depend on `systems` afterwards.
std::vector<GraphBand> graph_bands(const std::vector<std::string>& systems) {
    std::vector<GraphBand> bands;
    for (std::size_t i = 0; i < systems.size(); ++i)
        bands.push_back({systems[i], system_colors[i % std::size(system_colors)], static_cast<int>(i),
                         engine::FrameProfile::systems});
    for (const GraphPhase& p : graph_phases) bands.push_back({p.label, p.color, -1, p.phase});
    return bands;
}

// The bands by their mean over `frames`, largest first, with the means (seconds), the empty left out.
std::vector<std::pair<const GraphBand*, double>> bands_by_mean(
    const std::vector<GraphBand>& bands, const std::vector<engine::FrameProfile::Record>& frames) {
    // The result points into `bands`, so that vector must outlive it and must not grow meanwhile.
    std::vector<std::pair<const GraphBand*, double>> out;
    for (const GraphBand& b : bands) {
        double sum = 0;
        for (const engine::FrameProfile::Record& r : frames) sum += b.seconds(r);
        // A positive sum means there was at least one frame, so the division cannot be by zero;
        // with no frames the result is empty.
        if (sum > 0) out.emplace_back(&b, sum / static_cast<double>(frames.size()));
    }
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    return out;
}

// The stacked columns, one a frame, the newest at the right, over a line at a 60th of a second
// when the scale reaches it.
void draw_columns(const std::vector<engine::FrameProfile::Record>& frames, const std::vector<GraphBand>& bands,
                  double top, ImVec2 at, ImVec2 size) {
    ImDrawList& dl = *ImGui::GetWindowDrawList();
    dl.AddRectFilled(at, {at.x + size.x, at.y + size.y}, IM_COL32(15, 18, 24, 255));
    // The width of one frame is fixed by the graph's capacity, not by how many frames there are,
    // so the columns keep their width while the graph fills.
    const float dx = size.x / static_cast<float>(GameWindow::graph_frames);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        // Counts back from the right edge: with 100 frames of 300, the first column starts 100
        // widths from the right and the left two thirds stay blank. With 300 it starts at the left
        // edge.
        const float x = at.x + size.x - static_cast<float>(frames.size() - i) * dx;
        // Screen y grows downwards, so stacking starts at the bottom edge and subtracts the height
        // of the bands already drawn.
        float y = at.y + size.y;
        for (const GraphBand& b : bands) {
            // `top` is the time in seconds that fills the full height. It must be above zero,
            // which draw_frame_graph ensures before calling.
            const float height = static_cast<float>(b.seconds(frames[i]) / top) * size.y;
            if (height <= 0) continue;
            // In a graph narrower than 300 pixels dx falls below 1; the minimum of one pixel keeps
            // a column visible, and the next column is drawn over the overlap.
            dl.AddRectFilled({x, y - height}, {x + std::max(dx, 1.0f), y}, b.color);
            y -= height;
        }
    }
    if (top > host::Host::frame_seconds) {
        const float y = at.y + size.y - static_cast<float>(host::Host::frame_seconds / top) * size.y;
        dl.AddLine({at.x, y}, {at.x + size.x, y}, IM_COL32(255, 255, 255, 120));
    }
}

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
    // The order of the test matters: a child exists only if `weather` was found, so get_component
    // is not reached through a null pointer.
    if (!child || !weather->get_component("ActiveSwitch")) {
        command_error_ = "weather: no object Weather/" + name + " with an ActiveSwitch on Weather";
        return false;
    }
    // The line is addressed to the Weather root but names the child as its argument, so it is the
    // child's path that run_for checks for an earlier object of the same name. Hiding a child NAME
    // gives `call Weather#ActiveSwitch Hide Weather/NAME`.
    return run_for(*child, call_line(*weather, "ActiveSwitch", shown ? "Show" : "Hide", target_word(*child)));
}

bool GameWindow::choose_language(const std::string& language) {
    // The name goes into the command line as it stands, so it must be one of the listed
    // operations; other text is refused here and no line is sent.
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
    // A command line is split into words, so a value with no one-word form is refused before a
    // line is built. Whether the type and the field exist is not checked here.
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
    // The names are seen from the component: `write` puts the field's value out as JSON, and
    // `read` takes one in. The JSON type of the current value then picks the widget.
    const nlohmann::json value = field.write(&component);
    // ImGui shows the part before "##" and hashes the whole label for the widget's identity. Equal
    // field names in two components are kept apart by the PushID in draw_inspector.
    const std::string label = field.name + "##" + field.name;
    // A field without a reader cannot be set, so it is shown as plain text. Long values are cut to
    // 57 characters plus three dots, 60 in all.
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
        // Integers are tested before numbers in general, because is_number is true for integers
        // too and they would otherwise be edited as floats.
        int n = value.get<int>();
        // True on Enter and not on each keystroke, so typing 120 sends one `set` line instead of
        // three. `n` is filled from the component again at each draw, while ImGui keeps the
        // unfinished text itself.
        if (ImGui::InputInt(label.c_str(), &n, 0, 0, ImGuiInputTextFlags_EnterReturnsTrue))
            edit_field(type, field.name, n);
    } else if (value.is_number()) {
        float f = value.get<float>();
        if (ImGui::InputFloat(label.c_str(), &f, 0.0f, 0.0f, "%.3f", ImGuiInputTextFlags_EnterReturnsTrue))
            edit_field(type, field.name, f);
    } else {
        const std::string text = value.is_string() ? value.get<std::string>() : value.dump();
        char buffer[256];
        // One byte is kept for the closing zero: 255 bytes can be edited, while 256 or more are
        // shown cut and without an input box, so an edit cannot lose the tail.
        if (text.size() >= sizeof buffer) {
            ImGui::Text("%s = %s...", field.name.c_str(), engine::printable(text.substr(0, 57)).c_str());
            return;
        }
        std::copy(text.begin(), text.end(), buffer);
        buffer[text.size()] = 0;
        if (!ImGui::InputText(label.c_str(), buffer, sizeof buffer, ImGuiInputTextFlags_EnterReturnsTrue)) return;
        // A list or record takes JSON; a text or a reference (null until set) takes the text typed.
        nlohmann::json typed = nlohmann::json::parse(buffer, nullptr, false);
        // The parse is asked not to throw and marks bad text as discarded. Typing 5 or abc over
        // [1,2,3] therefore ends here with a message, and no line is sent.
        if (value.is_structured() && (typed.is_discarded() || !typed.is_structured())) {
            command_error_ = "inspector: " + field.name + " takes JSON like " + value.dump().substr(0, 40);
            return;
        }
        // Plain values stay text even when they look like numbers: 12 typed over a string is sent
        // as "12". Text that parses as a list or an object is sent as that JSON, also where the
        // field was null.
        edit_field(type, field.name,
                   value.is_structured() || typed.is_structured() ? typed : nlohmann::json(std::string(buffer)));
    }
}

void GameWindow::collect_profile() {
    Impl& m = *impl_;
    engine::Frame& frame = host_.runtime().frame();
    const bool ours = frame.profile() == &m.profile;
    // With the panels hidden, or with someone else's profile attached, there is nothing to
    // collect. Only a profile of the window's own is taken off the frame.
    if (!designer_shown_ || (!ours && frame.profile())) {
        if (ours) frame.set_profile(nullptr);
        return;
    }
    // profile_read is an index into the profile's records, so both start over together; a mark
    // left from before would skip new records. The graph and the slowest types already gathered
    // stay on show, and copying begins at a later call.
    if (!ours) {  // shown again, or a new runtime
        m.profile.clear();
        m.profile_read = 0;
        frame.set_profile(&m.profile);
        return;
    }
    const std::vector<engine::FrameProfile::Record>& frames = m.profile.frames();
    // Several steps may run between two draws, or none; the mark makes each record enter the graph
    // once.
    for (; m.profile_read < frames.size(); ++m.profile_read) {
        if (m.graph.size() < graph_frames) {
            m.graph.push_back(frames[m.profile_read]);
            continue;
        }
        // The graph is full and works as a ring: the oldest record is overwritten and graph_next
        // moves to the one that is now oldest. With graph_next at 299, slot 299 is replaced and it
        // wraps to 0.
        m.graph[m.graph_next] = frames[m.profile_read];
        m.graph_next = (m.graph_next + 1) % graph_frames;
    }
    // The types of the last whole period stay until the next one ends.
    const bool whole = frames.size() >= graph_frames;
    // Once a whole period has been measured, partial ones are not shown, so the list does not jump
    // about. Before that, the frames so far are used.
    if (frames.empty() || (m.slowest_whole && !whole)) return;
    m.slowest = m.profile.slowest_types(6);
    // Turns the totals of the period into a mean a frame: 0.03 s over 300 frames becomes 0.0001 s,
    // drawn as 100.0 us.
    for (auto& [type, seconds] : m.slowest) seconds /= static_cast<double>(frames.size());
    // The records are dropped after the copy loop and the slowest types have used them, which
    // starts the next period and keeps the profile from growing without end. `frames` refers to
    // the profile's own storage, so it must not be relied on after this.
    if (whole) {
        m.profile.clear();
        m.profile_read = 0;
        m.slowest_whole = true;
    }
}

std::vector<engine::FrameProfile::Record> GameWindow::frame_graph() const {
    const Impl& m = *impl_;
    std::vector<engine::FrameProfile::Record> out;
    out.reserve(m.graph.size());
    // Starts at the oldest slot of the ring and wraps round, which gives oldest first. An empty
    // graph does not enter the loop, so the modulo by its size is not evaluated.
    for (std::size_t i = 0; i < m.graph.size(); ++i) out.push_back(m.graph[(m.graph_next + i) % m.graph.size()]);
    return out;
}

const std::vector<std::pair<std::string, double>>& GameWindow::slowest_types() const { return impl_->slowest; }

// The frame-time graph, left of the designer's panel: the last frames stacked by world system and
// hook, the bands' means, and the slowest component types.
void GameWindow::draw_frame_graph() {
    // Leaving here on an empty graph also keeps the mean below from dividing by zero frames.
    if (impl_->graph.empty()) return;
    const std::vector<engine::FrameProfile::Record> frames = frame_graph();
    const std::vector<GraphBand> bands = graph_bands(impl_->profile.system_names());
    double top = 0, sum = 0;
    for (const engine::FrameProfile::Record& r : frames) {
        top = std::max(top, r.total);
        sum += r.total;
    }
    const float w = static_cast<float>(options_.width), h = static_cast<float>(options_.height);
    // The pivot {1, 1} pins the bottom right corner, so the window grows upwards and ends 5 pixels
    // left of the designer's panel, which starts at w - 300.
    ImGui::SetNextWindowPos({w - 305.0f, h - 10.0f - strip_height_}, ImGuiCond_Always, {1.0f, 1.0f});
    ImGui::SetNextWindowSize({280.0f, 0.0f});
    ImGui::Begin("Frame time", nullptr,
                 ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoSavedSettings);
    ImGui::Text("%zu frames: mean %.3f, max %.3f ms", frames.size(), sum * 1000.0 / static_cast<double>(frames.size()),
                top * 1000.0);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const ImVec2 size{ImGui::GetContentRegionAvail().x, 80.0f};
    // The floor of 0.1 ms keeps the scale above zero when the records hold no time. The factor
    // leaves some headroom: a slowest frame of 10 ms gives a scale of 11 ms.
    draw_columns(frames, bands, std::max(top, 1e-4) * 1.1, at, size);
    // Drawing through the draw list does not move ImGui's cursor; the dummy item reserves the
    // space, or the rows below would be laid over the graph.
    ImGui::Dummy(size);
    int shown = 0;
    for (const auto& [band, mean] : bands_by_mean(bands, frames)) {
        // Lists at most the eight largest bands, while the columns above stack them all.
        if (shown++ == 8) break;
        ImGui::ColorButton(band->label.c_str(), ImColor(band->color), ImGuiColorEditFlags_NoTooltip, {10, 10});
        ImGui::SameLine();
        ImGui::Text("%s %.3f ms", engine::printable(band->label).c_str(), mean * 1000.0);
    }
    if (!impl_->slowest.empty()) ImGui::TextUnformatted("slowest component types, a frame:");
    for (const auto& [type, seconds] : impl_->slowest)
        ImGui::Text("  %s %.1f us", engine::printable(type).c_str(), seconds * 1e6);
    ImGui::End();
}

void GameWindow::draw_designer() {
    draw_controls();
    draw_frame_graph();
    if (engine::GameObject* o = impl_->selected.get()) draw_inspector(*o);
    show_name_under_pointer();
}

// The designer's panel: the run controls, the view's switches, weather, language and legend.
void GameWindow::draw_controls() {
    engine::Runtime& rt = host_.runtime();
    const float w = static_cast<float>(options_.width), h = static_cast<float>(options_.height);
    // The pivot {0, 1} pins the bottom left corner: the panel grows upwards as headers open, and
    // its 290 pixels leave a margin of 10 at the right edge.
    ImGui::SetNextWindowPos({w - 300.0f, h - 10.0f - strip_height_}, ImGuiCond_Always, {0.0f, 1.0f});
    ImGui::SetNextWindowSize({290.0f, 0.0f});
    ImGui::Begin("Designer", nullptr,
                 ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoSavedSettings);
    ImGui::Text("%s", engine::printable(rt.scenes().active_scene()).c_str());
    ImGui::TextUnformatted(stats_line().c_str());
    if (ImGui::Button(paused_ ? "Run (F5)" : "Pause (F5)")) paused_ = !paused_;
    ImGui::SameLine();
    // Raises a flag and runs nothing, so no game frame starts in the middle of drawing the panels.
    if (ImGui::Button("Step (F6)")) pending_step_ = true;
    // The slider moves an index into speeds[], not a speed. The text passed as its format has no
    // placeholder, so it is shown as it is: index 4 reads 60.
    ImGui::SliderInt("steps/s", &speed_index_, 0, static_cast<int>(std::size(speeds)) - 1,
                     std::to_string(steps_per_second()).c_str());
    ImGui::Checkbox("follow (F9)", &camera_.follow);
    ImGui::SameLine();
    if (ImGui::Button("fit (F10)")) {
        camera_.fit(rt, options_.width, options_.height);
        // Following is switched off so that the camera does not go back to the player and undo the
        // fit.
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
            // The child's own switch, not its state in the hierarchy, so the boxes still tell the
            // children apart when the Weather root itself is inactive.
            bool shown = child->active_self();
            const std::string label = engine::printable(child->name());
            // `shown` already holds the wanted state when Checkbox returns true. The box is filled
            // from the object again at the next draw, so after a refused line it shows the
            // unchanged state. The lookup takes the raw name, not the printable label.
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
        // labels, shown_as and GameWindow::language_ops are parallel and must keep one order:
        // index 5 is "Urduca" as the operation, "Unknown" from the Localizer and "Urdu" on screen.
        static constexpr const char* labels[] = {"Turkish", "English", "Arabic",  "Russian",
                                                 "Spanish", "Urdu",    "Swedish", "German"};
        const std::string current = engine::language_name(platform::Localizer::current_language());
        const auto at = std::find(std::begin(shown_as), std::end(shown_as), current);
        // A current language outside the table is shown under its own name. `at` then stands one
        // past the last index, so no entry below is marked as chosen.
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
    // The window fits its content between 260 and 420 pixels wide and up to 60% of the window's
    // height, 324 pixels of 540; longer content scrolls.
    ImGui::SetNextWindowSizeConstraints({260.0f, 0.0f}, {420.0f, h * 0.6f});
    bool open = true;
    ImGui::Begin("Inspector", &open,
                 ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_AlwaysAutoResize);
    ImGui::TextUnformatted(engine::printable(o->path()).c_str());
    const glm::vec3 p = o->transform().position();
    ImGui::Text("at %.2f %.2f %.2f  tag %s", p.x, p.y, p.z, engine::printable(o->tag()).c_str());
    for (const engine::Component* c : o->components()) {
        // Components without type information have no field list to show, and dead ones are passed
        // over.
        const engine::TypeInfo* type = c->type_info();
        if (!type || !c->alive()) continue;
        if (!ImGui::TreeNodeEx(c, ImGuiTreeNodeFlags_DefaultOpen, "%s", type->name.c_str())) continue;
        ImGui::PushID(c);
        // Walks from the component's own type up through its bases, so inherited fields come last.
        // The component's own type name is passed for those too, because an edit addresses the
        // component and not the base that declares the field.
        for (const engine::TypeInfo* t = type; t; t = t->base)
            for (const engine::FieldInfo& field : t->fields) inspect_field(*c, type->name, field);
        ImGui::PopID();
        ImGui::TreePop();
    }
    ImGui::End();
    // The close button clears `open`. The selection is dropped after End, once the object is no
    // longer used in this draw.
    if (!open) m.selected.reset();
}

// The name of what lies under the pointer, as a tooltip.
void GameWindow::show_name_under_pointer() {
    engine::Runtime& rt = host_.runtime();
    const Impl& m = *impl_;
    // A negative x means there is no pointer in the window. A widget or panel under the pointer
    // wins over the world behind it.
    if (!m.pointer_on_panels && m.pointer.x >= 0 && !layout_.hit(m.pointer, [](const UiItem&) { return true; })) {
        std::string name;
        // The reach in pixels, narrowed to the nearest object found so far. The comparison is
        // strict, so an object exactly 12 pixels away is not named.
        float best = 12.0f;
        for (engine::GameObject* root : rt.roots()) {
            std::vector<engine::GameObject*> stack{root};
            while (!stack.empty()) {
                engine::GameObject* o = stack.back();
                stack.pop_back();
                // Skipping before the children are pushed leaves out the whole subtree of an
                // inactive object.
                if (!o->alive() || !o->active_in_hierarchy()) continue;
                // The children are pushed before the next test, so objects below a UI element or a
                // bare container are still searched although their parent is not named.
                for (engine::GameObject* c : o->children()) stack.push_back(c);
                if (o->get_component<engine::RectTransform>() || o->components().empty()) continue;
                const glm::vec3 p = o->transform().position();
                // Distance is measured on screen from the ground position (x and z); height plays
                // no part in the view from above.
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
    // A copy of the root list serves as the stack, so taking entries off it leaves the runtime's
    // own list alone.
    std::vector<engine::GameObject*> stack = rt.roots();
    while (!stack.empty()) {
        engine::GameObject* o = stack.back();
        stack.pop_back();
        // An inactive object hides all below it, so neither it nor its subtree is counted.
        if (!o->alive() || !o->active_in_hierarchy()) continue;
        ++objects;
        for (engine::GameObject* c : o->children()) stack.push_back(c);
    }
    const std::size_t agents = rt.find_objects_of_type<platform::NavAgent>().size();
    char line[96];
    // snprintf cuts the text at the buffer's size, so very large numbers would shorten the line
    // and not overrun it.
    std::snprintf(line, sizeof line, "frame %.2f ms, %zu objects, %zu agents", last_frame_ms_, objects, agents);
    return line;
}

}  // namespace steppe::window
