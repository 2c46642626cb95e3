// Png: encodes a Picture as a PNG file (8-bit RGBA, through libspng).
//
// Rules:
// - The path is used as given: a plain file is created or replaced; nothing is interpreted (no
//   shell, no globbing, no "~"), and no folder is made. The bytes go to "<path>.part" first and
//   are renamed over the path once complete, so a failed write never leaves half a picture.
// - Failure (an empty image, an encoder error, a folder that is missing or not writable) returns
//   false and says why in `error`; nothing throws.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/TopDown.hpp"

namespace engine {

// The PNG bytes of the image; empty (with `error` set) on failure.
std::vector<std::uint8_t> encode_png(const Picture& image, std::string& error);
bool write_png(const Picture& image, const std::filesystem::path& file, std::string& error);
// Reads a PNG file of any colour type as 8-bit RGBA into `image`; false (with `error` naming the
// file and what went wrong, `image` left empty) when it cannot be read or is no PNG.
bool read_png(const std::filesystem::path& file, Picture& image, std::string& error);

}  // namespace engine
