// Printable text from bytes that came from outside (files, scripts, saves): what is valid UTF-8
// stays as it is; every byte that is not, and every control character but tab, becomes "\xNN".
// Use it wherever such bytes reach a message.
#pragma once

#include <string>
#include <string_view>

namespace engine {

std::string printable(std::string_view bytes);

}  // namespace engine
