/*
 * Hands a non-empty link to the runtime and tells the caller whether it did.
 */
#include "platform/Links.hpp"

#include "engine/Runtime.hpp"

namespace platform {

bool open_link(engine::Runtime& runtime, std::string_view url) {
    if (url.empty()) return false;
    runtime.open_url(url);
    return true;
}

}  // namespace platform
