/*
 * Reads a content folder through the game's own loaders and reports what is wrong with it, without
 * playing. check_content turns away a folder that has no scenes/, then Checker::run takes the
 * catalogue, the scenes, templates and animators and the two single files, each behind guard,
 * which makes a finding of an exception. After that, check_use parses the scene and template files
 * a second time as plain JSON and follows the names in them to find scenes out of reach and
 * templates without a user. The number of findings, kept in the Checker, decides the exit status.
 */
#include "host/Check.hpp"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Component.hpp"
#include "engine/Registry.hpp"
#include "engine/Settings.hpp"
#include "engine/anim/AnimatorController.hpp"
#include "engine/scene/SceneLibrary.hpp"
#include "host/Host.hpp"
#include "host/Output.hpp"
#include "platform/ItemCatalogue.hpp"

namespace steppe::host {

namespace {

namespace fs = std::filesystem;

// The names of FOLDER/*.json, sorted; `skip` left out.
std::vector<std::string> json_names(const fs::path& folder, const std::string& skip = {}) {
    // A folder that is missing or cannot be opened sets `error`, so the loop never starts and the
    // list is empty: content without animators is no failure here.
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const fs::path& file = it->path();
        if (file.extension() == ".json" && file.stem() != skip && it->is_regular_file(error))
            names.push_back(file.stem().string());
    }
    // Directory iteration has no defined order; sorting makes the findings come in the same order
    // on every run.
    std::sort(names.begin(), names.end());
    return names;
}

// The file parsed, or null when it cannot be (the loaders report why).
std::optional<nlohmann::json> parsed(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    // The last argument turns the parser's exceptions off; malformed text gives a discarded value
    // instead, which becomes nullopt.
    nlohmann::json root = nlohmann::json::parse(in, nullptr, false);
    if (root.is_discarded()) return std::nullopt;
    return root;
}

// Iterating a JSON object gives its values and not its keys, so {"template": "Arrow"} adds only
// Arrow. Nested arrays and objects are followed to any depth.
void collect_strings(const nlohmann::json& value, std::set<std::string>& out) {
    if (value.is_string()) {
        out.insert(value.get<std::string>());
    } else if (value.is_structured()) {
        for (const auto& item : value) collect_strings(item, out);
    }
}

// The texts the components hold before any scene data is read (a bow's arrow template, say): the
// names the program itself uses. Computed views are left out: they read a live object.
std::set<std::string> default_texts() {
    std::set<std::string> out;
    for (const engine::TypeInfo* type : engine::Registry::instance().all()) {
        // A type that cannot be created has no object to read default values from.
        if (!type->create) continue;
        const std::unique_ptr<engine::Component> made = type->create();
        // The walk up the base chain reads inherited fields from the same object; a type's own
        // `fields` list would leave them out.
        for (const engine::TypeInfo* t = type; t; t = t->base)
            for (const engine::FieldInfo& field : t->fields)
                if (field.hash && field.write) collect_strings(field.write(made.get()), out);
    }
    return out;
}

// The words of the content's scripts: the scenes they start in or expect are entry points.
std::set<std::string> script_words(const fs::path& folder) {
    std::set<std::string> out;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (it->path().extension() != ".steppe") continue;
        std::ifstream in(it->path());
        std::string word;
        for (char c; in.get(c);) {
            // A word is a run of letters, digits and underscores. The script is not parsed, so a
            // scene name counts wherever it stands, while a name with a hyphen or a blank comes
            // apart into pieces.
            if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
                word += c;
            } else if (!word.empty()) {
                out.insert(word);
                word.clear();
            }
        }
        // A file may end right after a word, with no separator to close it.
        if (!word.empty()) out.insert(word);
    }
    return out;
}

// "Level7" -> "Level8"; empty for any other name.
std::string next_level(const std::string& name) {
    if (!name.starts_with("Level") || name.size() == 5) return {};
    int n = 0;
    for (std::size_t i = 5; i < name.size(); ++i) {
        // The bound keeps `n` from overflowing: the largest value let through is 100000, which one
        // more digit turns into at most 1000009, and the digit after that is refused.
        if (name[i] < '0' || name[i] > '9' || n > 100000) return {};
        n = n * 10 + (name[i] - '0');
    }
    return "Level" + std::to_string(n + 1);
}

class Checker {
public:
    Checker(const fs::path& content, Output& output) : content_(content), output_(output), library_(content) {}

    int run() {
        // The catalogue comes first because its names, the first of them above all, are the
        // starting point of check_use at the end.
        const std::vector<std::string> catalogue = check_catalogue();
        // The catalogue lies among the scenes but is not one, so it is kept from the scene loader.
        const std::vector<std::string> scenes = json_names(content_ / "scenes", "catalogue");
        const std::vector<std::string> templates = json_names(content_ / "templates");
        const std::vector<std::string> animators = json_names(content_ / "animators");
        // Each name gets a guard of its own, so an exception ends the reading of that one file and
        // the loop goes on.
        for (const std::string& name : scenes) guard([&] { library_.check_scene(name); });
        for (const std::string& name : templates) guard([&] { library_.check_template(name); });
        for (const std::string& name : animators) guard([&] { engine::AnimatorController::load(content_, name); });
        std::error_code error;
        // This file and the settings are optional here: when absent they give no finding.
        if (fs::exists(content_ / "items.json", error))
            guard([&] { platform::ItemCatalogue::load(content_ / "items.json"); });
        if (fs::exists(content_ / "settings.json", error))
            guard([&] { engine::Settings::from_file(content_ / "settings.json"); });
        check_use(catalogue, scenes, templates);
        const std::string summary = std::to_string(scenes.size()) + " scenes, " + std::to_string(templates.size()) +
                                    " templates, " + std::to_string(animators.size()) +
                                    " animators: " + std::to_string(findings_) +
                                    (findings_ == 1 ? " finding" : " findings");
        output_.result({}, 0, "check",
                       {{"scenes", scenes.size()},
                        {"templates", templates.size()},
                        {"animators", animators.size()},
                        {"findings", findings_}},
                       "check " + content_.string() + ": " + summary);
        return findings_ == 0 ? status_ok : status_expect_failed;
    }

private:
    // Findings are counted and printed in this one place, so the number in the summary matches the
    // lines above it.
    void finding(const std::string& text) {
        ++findings_;
        output_.result({}, 0, "check", {{"finding", text}}, text);
    }

    // The first exception ends `read`, so a call adds one finding at most. What does not derive
    // from std::exception passes through.
    template <class F> void guard(F&& read) {
        try {
            read();
        } catch (const std::exception& e) {  // SceneDataError, SettingsError: file and pointer in the text
            finding(e.what());
        }
    }

    // The catalogue's names; every entry without a file is a finding of its own.
    std::vector<std::string> check_catalogue() {
        const fs::path file = content_ / "scenes" / "catalogue.json";
        std::vector<std::string> names;
        bool missing = false;
        // A file that does not parse, or has no "scenes" array, leaves `names` empty and `missing`
        // false, so the loader below is the one to say why.
        if (const auto root = parsed(file);
            root && root->is_object() && root->contains("scenes") && (*root)["scenes"].is_array()) {
            const nlohmann::json& list = (*root)["scenes"];
            for (std::size_t i = 0; i < list.size(); ++i) {
                if (!list[i].is_string()) continue;  // the catalogue's own check says so
                const std::string name = list[i].get<std::string>();
                names.push_back(name);
                std::error_code error;
                if (!fs::is_regular_file(content_ / "scenes" / (name + ".json"), error)) {
                    finding("catalogue.json /scenes/" + std::to_string(i) + ": '" + name + "' has no file scenes/" +
                            name + ".json");
                    missing = true;
                }
            }
        }
        // The loader's list replaces the one gathered above only when it is read without an
        // exception; on a throw the assignment does not happen and the gathered names stay.
        if (!missing) guard([&] { names = library_.catalogue(); });
        return names;
    }

    // Unreachable catalogue scenes and unused templates, from the names the files hold.
    void check_use(const std::vector<std::string>& catalogue, const std::vector<std::string>& scenes,
                   const std::vector<std::string>& templates) {
        // The prefixes keep a scene and a template of the same name apart. A file that does not
        // parse gets no entry here.
        std::map<std::string, std::set<std::string>> names_in;  // "scene:Menu" / "template:Arrow" -> strings
        const auto key = [](bool scene, const std::string& name) { return (scene ? "scene:" : "template:") + name; };
        for (const std::string& name : scenes)
            if (const auto root = parsed(content_ / "scenes" / (name + ".json")))
                collect_strings(*root, names_in[key(true, name)]);
        for (const std::string& name : templates)
            if (const auto root = parsed(content_ / "templates" / (name + ".json")))
                collect_strings(*root, names_in[key(false, name)]);
        const std::set<std::string> scene_set(scenes.begin(), scenes.end());
        const std::set<std::string> template_set(templates.begin(), templates.end());
        // What the program names by itself: its components' default texts, and the type names
        // (a singleton such as the loading screen builds itself from the template of its name).
        std::set<std::string>& program = names_in["program"];
        program = default_texts();
        for (const engine::TypeInfo* type : engine::Registry::instance().all()) program.insert(type->name);

        // Without a catalogue there is no first scene to start from, so only the template check
        // below is done.
        if (!catalogue.empty()) {
            std::set<std::string> reached;
            std::vector<std::string> todo = {key(true, catalogue.front()), "program"};
            for (const std::string& word : script_words(content_ / "scripts"))
                if (scene_set.contains(word)) todo.push_back(key(true, word));
            while (!todo.empty()) {
                const std::string node = todo.back();
                todo.pop_back();
                // The set of visited nodes ends cycles, such as a menu that names a level whose
                // data names the menu again.
                if (!reached.insert(node).second) continue;
                // A copy, because the next level is added to it. For a scene that did not parse,
                // the lookup makes an empty set.
                std::set<std::string> next = names_in[node];
                // The 6 is the length of "scene:". The node "scene:Level7" gives "Level7", which
                // adds "Level8" although no data names it.
                if (node.starts_with("scene:")) next.insert(next_level(node.substr(6)));
                for (const std::string& name : next) {
                    if (scene_set.contains(name)) todo.push_back(key(true, name));
                    // Templates are followed too, since a scene may be named only inside one.
                    if (template_set.contains(name)) todo.push_back(key(false, name));
                }
            }
            for (const std::string& name : catalogue)
                if (scene_set.contains(name) && !reached.contains(key(true, name)))
                    finding(name + ".json: unreachable: no scene reached from " + catalogue.front() +
                            " names it, nor does any script");
        }
        for (const std::string& name : templates) {
            const bool used = std::any_of(names_in.begin(), names_in.end(), [&](const auto& entry) {
                // A template's own file does not count as a user of it. Being named is enough:
                // unlike for scenes, the one that names it need not be reached itself.
                return entry.first != key(false, name) && entry.second.contains(name);
            });
            if (!used) finding("templates/" + name + ".json: unused: no scene or template names it");
        }
    }

    fs::path content_;
    // Borrowed: the output has to outlive the checker.
    Output& output_;
    engine::SceneLibrary library_;
    int findings_ = 0;
};

}  // namespace

int check_content(const std::filesystem::path& content_dir, Output& output) {
    std::error_code error;
    if (!fs::is_directory(content_dir / "scenes", error)) {
        output.error("check: " + content_dir.string() + " is no content folder (it has no scenes/)");
        return status_usage;
    }
    return Checker(content_dir, output).run();
}

}  // namespace steppe::host
