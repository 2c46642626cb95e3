// SystemFont: the font the interactive window draws its texts in, found through fontconfig.
//
// The family asked for is DejaVu Sans; fontconfig answers with the installed font closest to it
// (DejaVu Sans itself where Debian's fonts-dejavu-core is installed). Empty when fontconfig finds
// no font file at all: the window then uses its built-in font.
#pragma once

#include <filesystem>

namespace steppe::window {

inline constexpr const char* default_font_family = "DejaVu Sans";

// The file of the installed font that best matches `family`; empty when there is none.
std::filesystem::path system_font_file(const char* family = default_font_family);

}  // namespace steppe::window
