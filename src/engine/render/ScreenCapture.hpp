// ScreenCapture: the screen capture of the headless runtime: the top-down picture of the scene
// (TopDown.hpp) at a multiple of the device's screen resolution, written as a PNG.
//
// Rules:
// - The picture is screen_width × factor by screen_height × factor pixels (the device's screen;
//   a factor below 1 counts as 1). Pictures above 16384 pixels a side, or of no pixel at all,
//   are refused.
// - pictures_folder(): the setting "picturesFolder"; empty (the default) means the save's folder;
//   a relative path is taken from the save's folder. With a store in memory (no save file) only
//   an absolute setting gives a folder; otherwise there is none and the capture is refused.
// - capture_screen(rt, name, factor) writes `name` inside the pictures folder; the folder is made
//   when missing. save_picture(rt, path, factor) writes exactly `path` (see Png.hpp for how paths
//   are taken). Both log an error naming the file and the reason on failure and return false.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "engine/render/TopDown.hpp"

namespace engine {

class Runtime;

inline constexpr int max_picture_side = 16384;

std::optional<std::filesystem::path> pictures_folder(Runtime& runtime);
// The screen's picture; an empty image when the size is refused.
Picture screen_picture(Runtime& runtime, int factor);
bool save_picture(Runtime& runtime, const std::filesystem::path& file, int factor);
bool capture_screen(Runtime& runtime, std::string_view file_name, int factor);

}  // namespace engine
