// SceneDataError: a scene, template or catalogue file that cannot be used as written.
//
// The message always names the place and what was expected, in one line of fixed English:
//   "<file> <json pointer>: <message>"   Level7.json /objects/1/components/0/experienceBase: expected a whole number, got "ten"
//   "<file> <line>:<column>: <message>"  for text that is not JSON
//   "<file>: <message>"                  about the file as a whole
#pragma once

#include <stdexcept>
#include <string_view>

namespace engine {

class SceneDataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws SceneDataError "<file> <where>: <message>" ("<file>: <message>" when `where` is empty).
[[noreturn]] void throw_data_error(std::string_view file, std::string_view where, std::string_view message);

}  // namespace engine
