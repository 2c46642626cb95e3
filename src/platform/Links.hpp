// Links: the platform's open-a-link operation.
//
// open_link records the link in the device's list of opened links and writes it to the log (the
// host prints it); it is never passed to a shell or a browser. An empty link does nothing.
#pragma once

#include <string_view>

namespace engine {
class Runtime;
}

namespace platform {

// True when a link was opened (false for an empty one).
bool open_link(engine::Runtime& runtime, std::string_view url);

}  // namespace platform
