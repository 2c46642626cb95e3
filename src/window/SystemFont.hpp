// SystemFont: the font the interactive window draws its texts in, found through fontconfig.
//
// The family asked for is DejaVu Sans; fontconfig answers with the installed font closest to it
// (DejaVu Sans itself where Debian's fonts-dejavu-core is installed). Empty when fontconfig finds
// no font file at all: the window then uses its built-in font. Letters the font lacks (Urdu's
// joined forms, say) come from other installed fonts that have them (fallback_font_files).
#pragma once

#include <filesystem>
#include <utility>
#include <vector>

namespace steppe::window {

inline constexpr const char* default_font_family = "DejaVu Sans";

// The file of the installed font that best matches `family`; empty when there is none.
std::filesystem::path system_font_file(const char* family = default_font_family);

// Inclusive ranges of characters.
using CharRanges = std::vector<std::pair<char32_t, char32_t>>;

// The installed fonts that supply what `main` lacks of `wanted`: each pick is the font with the
// most characters that neither `main` nor an earlier pick has (nearest to `main`'s family on a
// tie); at most `most` of them.
// Empty when `main` has them all, or no installed font has any of the missing ones.
std::vector<std::filesystem::path> fallback_font_files(const std::filesystem::path& main, const CharRanges& wanted,
                                                       int most = 2);

}  // namespace steppe::window
