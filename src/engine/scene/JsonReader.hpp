// JsonReader: JSON text to a document, refusing what the plain parser accepts silently or dies on.
//
// The text goes through nlohmann/json's SAX interface into our own document builder, so every
// limit holds while the text is read, never on a finished document:
//   - a key written twice in one object is an error (the plain parser keeps the last one);
//   - nesting deeper than `max_depth` containers is refused before the deeper level is built
//     (copying, printing or freeing a document nested ~100,000 deep overflows the stack);
//   - text that is not JSON is an error naming line and column.
// Errors are SceneDataError, e.g. `Level7.json /objects/0: key "name" appears twice`.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/scene/SceneDataError.hpp"

namespace engine {

// One step of a JSON pointer: an object key, or an array index when `key` is null.
struct PointerStep {
    std::string_view key;
    std::size_t index = 0;
    bool is_index = false;
};

// "/objects/1/components/0" ("" for the document itself), escaped as JSON pointers are.
std::string format_pointer(std::span<const PointerStep> steps);

class JsonReader {
public:
    static constexpr std::size_t default_max_depth = 128;
    static constexpr std::uint64_t max_file_bytes = std::uint64_t{256} << 20;  // a scene, template or data file

    // `file` names the text in messages ("Level7.json").
    static nlohmann::json parse(std::string_view text, std::string_view file,
                                std::size_t max_depth = default_max_depth);
    // Reads the whole file first; one that cannot be read, is no regular file or is larger than
    // max_file_bytes is "<file>: <path>: <why>".
    static nlohmann::json parse_file(const std::filesystem::path& path, std::string_view file,
                                     std::size_t max_depth = default_max_depth);
};

}  // namespace engine
