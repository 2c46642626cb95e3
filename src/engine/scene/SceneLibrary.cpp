/*
 * Turns scene and template names into parsed, version-checked documents or kept raw text, and
 * starts the builds and checks that read them. A scene is tried from its text first; if that build
 * declines, a second one works from the document, which takes over the kept text instead of
 * reading the file again. Parsed documents stay cached, so later loads of the same name skip the
 * disk. A name that cannot be served gives null from the lookups, while a file with faulty content
 * throws SceneDataError.
 */
#include "engine/scene/SceneLibrary.hpp"

#include <algorithm>
#include <array>

#include "engine/OutsideFiles.hpp"
#include "engine/scene/JsonReader.hpp"
#include "engine/scene/SceneBuild.hpp"

namespace engine {

using Json = nlohmann::json;

namespace {

constexpr std::size_t stream_padding = 64;  // bytes the stream reader may read past a text's end

// Migrations, one per format step: migrations[i] rewrites a format i + 1 document as format i + 2,
// in place. Format 1 is the first, so there is none yet; the next format adds its step here and
// every older file is brought up to date when it is read, before anything else looks at it.
using Migration = void (*)(Json& root);
constexpr std::array<Migration, SceneLibrary::format_version - 1> migrations{};

// Needs a version from 1 to format_version, which check_format ensures. Were format_version 3, a
// format 1 document would run migrations[0] then migrations[1], and a format 3 document none.
void migrate(Json& root, int version) {
    for (int v = version; v < SceneLibrary::format_version; ++v) migrations[static_cast<std::size_t>(v - 1)](root);
}

// The file's format version, checked; throws for a missing, ill-typed or newer one.
void check_format(const SceneDocument& doc) {
    if (!doc.root.is_object())
        throw_data_error(doc.file, "", "expected an object {\"format\": 1, ...}, got " + describe_json(doc.root));
    const auto format = doc.root.find("format");
    if (format == doc.root.end()) throw_data_error(doc.file, "", "missing key \"format\" (the file format version, 1)");
    // A number written as 1.0 is refused here too, because the JSON library stores it as a float.
    if (!format->is_number_integer())
        throw_data_error(doc.file, "/format",
                         "expected a format version (a whole number), got " + describe_json(*format));
    const auto version = format->get<std::int64_t>();
    if (version > SceneLibrary::format_version)
        throw_data_error(doc.file, "/format",
                         "format " + std::to_string(version) + " is newer than this program reads (" +
                             std::to_string(SceneLibrary::format_version) + "); a newer program is needed");
    if (version < 1)
        throw_data_error(doc.file, "/format", "expected a format version of 1 or more, got " + std::to_string(version));
}

// A scene or template name is a plain file name: nothing from data may reach outside the folder.
bool plain_name(std::string_view name) {
    if (name.empty() || name.front() == '.') return false;
    // The length 4 is spelled out because the set ends in a NUL character, which a plain C string
    // would drop. "Level7" passes, "a/b" fails here, and "../a" already failed on its leading dot.
    return name.find_first_of(std::string_view("/\\:\0", 4)) == std::string_view::npos;
}

}  // namespace

// An empty folder is allowed: every lookup then finds nothing, without touching the disk.
SceneLibrary::SceneLibrary(std::filesystem::path content_dir) : content_dir_(std::move(content_dir)) {}

// Defined here because destroying the kept build needs the complete SceneBuild type, whose header
// itself includes this class's header.
SceneLibrary::~SceneLibrary() = default;

std::filesystem::path SceneLibrary::folder(Kind kind) const {
    return content_dir_ / (kind == Kind::Scene ? "scenes" : "templates");
}

std::filesystem::path SceneLibrary::file_path(Kind kind, std::string_view name) const {
    return folder(kind) / (std::string(name) + ".json");
}

// Null means there is no such file to use; a file that exists but is malformed throws. The result
// belongs to the cache.
const SceneDocument* SceneLibrary::document(Kind kind, std::string_view name) {
    if (content_dir_.empty() || !plain_name(name)) return nullptr;
    if (kind == Kind::Scene && name == "catalogue") return nullptr;  // the list of scenes, not one
    auto& cache = kind == Kind::Scene ? scenes_ : templates_;
    const std::string key(name);
    if (const auto it = cache.find(key); it != cache.end()) return it->second.get();
    const std::filesystem::path path = file_path(kind, name);
    // Only scenes ever have kept text. When there is some, the disk is not consulted, so the
    // document matches what the stream reader saw.
    const auto text = kind == Kind::Scene ? texts_.find(key) : texts_.end();
    std::error_code ec;
    if (text == texts_.end() && !std::filesystem::is_regular_file(path, ec)) return nullptr;
    auto doc = std::make_unique<SceneDocument>();
    doc->file = key + ".json";
    if (text != texts_.end()) {
        // Erased only after parsing succeeds: if the parse throws, the text stays for the next
        // attempt. Any pointer text() gave out for this name ends with the erase.
        doc->root = JsonReader::parse(text->second.text, doc->file, max_depth);  // read already
        texts_.erase(text);
    } else {
        doc->root = JsonReader::parse_file(path, doc->file, max_depth);
        ++files_parsed_;
    }
    check_format(*doc);
    migrate(doc->root, doc->root["format"].get<int>());
    // Reached only by documents that passed every step, so a faulty file is never cached and
    // throws again on the next call.
    return cache.emplace(key, std::move(doc)).first->second.get();
}

// Gives a scene's raw text, or null when the caller should use document(). With `build` true the
// text is handed out once per scene; checks pass false and may get it repeatedly, even after a
// build.
const std::string* SceneLibrary::text(Kind kind, std::string_view name, bool build) {
    if (kind != Kind::Scene || content_dir_.empty() || !plain_name(name) || name == "catalogue") return nullptr;
    const std::string key(name);
    if (scenes_.contains(key)) return nullptr;
    if (const auto it = texts_.find(key); it != texts_.end()) {
        if (build && it->second.built) return nullptr;  // built before: from now on as a document
        it->second.built = it->second.built || build;
        return &it->second.text;
    }
    const std::filesystem::path path = file_path(kind, name);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return nullptr;
    std::string text;
    // A failed read is not reported here: nothing is kept or counted, and document() will meet the
    // same file and raise its own error.
    try {
        text = read_whole_file(path, JsonReader::max_file_bytes, "a data file");
    } catch (const OutsideFileError&) {
        return nullptr;
    }
    ++files_parsed_;
    // Done before the text is stored, and the text is then moved rather than copied, since a copy
    // need not keep the spare capacity.
    text.reserve(text.size() + stream_padding);
    return &texts_.emplace(key, KeptText{std::move(text), build}).first->second.text;
}

std::vector<std::string> SceneLibrary::catalogue() {
    if (catalogue_) return *catalogue_;
    std::vector<std::string> names;
    const std::filesystem::path path = folder(Kind::Scene) / "catalogue.json";
    std::error_code ec;
    // An absent catalogue gives an empty list that is not remembered, so one added later is still
    // picked up.
    if (content_dir_.empty() || !std::filesystem::is_regular_file(path, ec)) return names;
    SceneDocument doc{"catalogue.json", JsonReader::parse_file(path, "catalogue.json", max_depth)};
    ++files_parsed_;
    check_format(doc);
    // The scene files, by one read of their folder rather than one look per listed name (a start
    // reads the catalogue); a name the listing does not show as a plain file is looked up itself.
    std::vector<std::string> files;
    // A listing that fails part way only shortens `files`; the has_scene fallback below covers the
    // names it lost.
    for (std::filesystem::directory_iterator it(folder(Kind::Scene), ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec)) files.push_back(it->path().filename().string());
    std::sort(files.begin(), files.end());
    const auto scene_file = [&](const std::string& name) {
        return std::binary_search(files.begin(), files.end(), name + ".json") || has_scene(name);
    };
    // Tells a missing "scenes" key, which is an error, from an empty list, which is accepted.
    bool listed = false;
    for (const auto& [key, value] : doc.root.get_ref<const Json::object_t&>()) {
        if (key == "format") continue;
        if (key != "scenes")
            throw_data_error(doc.file, format_pointer(std::array{PointerStep{key}}),
                             "unknown key \"" + key + "\" (the catalogue takes format and scenes)");
        listed = true;
        if (!value.is_array())
            throw_data_error(doc.file, "/scenes", "expected a list of scene names, got " + describe_json(value));
        for (std::size_t i = 0; i < value.size(); ++i) {
            const std::string where = "/scenes/" + std::to_string(i);
            const Json& name = value[i];
            if (!name.is_string() || !plain_name(name.get_ref<const std::string&>()))
                throw_data_error(doc.file, where, "expected a scene name, got " + describe_json(name));
            const std::string& text = name.get_ref<const std::string&>();
            if (std::find(names.begin(), names.end(), text) != names.end())
                throw_data_error(doc.file, where, "\"" + text + "\" is listed twice");
            if (!scene_file(text))
                throw_data_error(doc.file, where, "no scene file " + text + ".json in " + folder(Kind::Scene).string());
            names.push_back(text);
        }
    }
    if (!listed) throw_data_error(doc.file, "", "missing key \"scenes\"");
    // Remembered only once the whole file has passed, so a faulty catalogue throws on every call.
    catalogue_ = names;
    return names;
}

// Says only that the scene can be found, not that its content is valid.
bool SceneLibrary::has_scene(std::string_view name) {
    if (content_dir_.empty() || !plain_name(name) || name == "catalogue") return false;
    if (scenes_.contains(std::string(name)) || texts_.contains(std::string(name))) return true;
    std::error_code ec;
    return std::filesystem::is_regular_file(file_path(Kind::Scene, name), ec);
}

std::vector<GameObject*> SceneLibrary::build_scene(Runtime& runtime, std::string_view name, int scene_handle) {
    {
        // The inner block destroys the streaming build before the document build starts, so the
        // two never exist together.
        SceneBuild streamed(static_cast<SceneFiles&>(*this), &runtime, scene_handle);
        if (auto roots = streamed.streamed_scene(name)) return std::move(*roots);
    }
    SceneBuild build(static_cast<SceneFiles&>(*this), &runtime, scene_handle);
    return build.scene(name);
}

GameObject* SceneLibrary::build_template(Runtime& runtime, std::string_view name, GameObject* parent,
                                         int scene_handle) {
    // Taken out of the member first, so a throw leaves no half-used build behind, and a nested
    // call would find null and make its own.
    std::unique_ptr<SceneBuild> build = std::move(kept_build_);
    if (build) build->restart(&runtime, scene_handle);
    else build = std::make_unique<SceneBuild>(static_cast<SceneFiles&>(*this), &runtime, scene_handle);
    GameObject* root = build->instance(name, parent);  // on error the build is dropped with what it made
    kept_build_ = std::move(build);
    return root;
}

// Follows the same two steps as build_scene, but the null runtime means no object is made; faults
// surface as exceptions.
void SceneLibrary::check_scene(std::string_view name) {
    {
        SceneBuild streamed(static_cast<SceneFiles&>(*this), nullptr, 0);
        if (streamed.streamed_scene(name)) return;
    }
    SceneBuild build(static_cast<SceneFiles&>(*this), nullptr, 0);
    build.scene(name);
}

// Goes straight to the document reader, as text() serves scenes only.
void SceneLibrary::check_template(std::string_view name) {
    SceneBuild build(static_cast<SceneFiles&>(*this), nullptr, 0);
    build.instance(name, nullptr);
}

}  // namespace engine
