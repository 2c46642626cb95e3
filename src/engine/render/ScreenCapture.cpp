/*
 * Takes a picture of the scene at a multiple of the screen size and saves it as a PNG.
 * capture_screen settles and makes the folder, save_picture draws and writes, and screen_picture
 * decides whether the size is allowed. Every failure passes through refuse, so it is logged once
 * with the file and the reason.
 */
#include "engine/render/ScreenCapture.hpp"

#include <string>
#include <system_error>

#include "engine/Printable.hpp"
#include "engine/Runtime.hpp"
#include "engine/Settings.hpp"
#include "engine/render/Png.hpp"
#include "engine/storage/Storage.hpp"

namespace engine {

STEPPE_SETTING(pictures_folder, "picturesFolder", Text, "",
               "where screenshots go; a relative path is taken from the save's folder; empty: the save's folder");

namespace {

void refuse(Runtime& runtime, const std::filesystem::path& file, const std::string& reason) {
    runtime.log_error("screenshot " + printable(file.string()) + " not written: " + reason);
}

}  // namespace

std::optional<std::filesystem::path> pictures_folder(Runtime& runtime) {
    const std::filesystem::path setting = runtime.settings().text("picturesFolder");
    // An absolute setting needs no save file, so it is settled before the storage is asked.
    if (setting.is_absolute()) return setting;
    const std::filesystem::path save = runtime.storage().path();
    if (save.empty()) return std::nullopt;  // a store in memory has no folder to stand beside
    // With the save at "saves/one.db", a setting of "shots" gives "saves/shots".
    return save.parent_path() / setting;
}

Picture screen_picture(Runtime& runtime, int factor) {
    const Device& device = runtime.device();
    // Multiplied in 64 bits so that a large factor cannot overflow before the limit is checked: a
    // screen 1920 wide times 9 is 17280, above 16384, and is refused.
    const long long f = factor < 1 ? 1 : factor;
    const long long width = static_cast<long long>(device.screen_width) * f;
    const long long height = static_cast<long long>(device.screen_height) * f;
    if (width <= 0 || height <= 0 || width > max_picture_side || height > max_picture_side) return {};
    return draw_top_down(runtime, static_cast<int>(width), static_cast<int>(height));
}

bool save_picture(Runtime& runtime, const std::filesystem::path& file, int factor) {
    const Picture picture = screen_picture(runtime, factor);
    // No pixels means that screen_picture refused the size.
    if (picture.rgba.empty()) {
        refuse(runtime, file,
               "a screen of " + std::to_string(runtime.device().screen_width) + " x " +
                   std::to_string(runtime.device().screen_height) + " times " + std::to_string(factor) +
                   " is no picture size (1 to " + std::to_string(max_picture_side) + " pixels a side)");
        return false;
    }
    std::string error;
    if (write_png(picture, file, error)) return true;
    refuse(runtime, file, error);
    return false;
}

bool capture_screen(Runtime& runtime, std::string_view file_name, int factor) {
    const std::optional<std::filesystem::path> folder = pictures_folder(runtime);
    if (!folder) {
        refuse(runtime, file_name,
               "no pictures folder (the save is in memory; set picturesFolder to an absolute path)");
        return false;
    }
    std::error_code made;
    // A folder that already exists is no error. Only the pictures folder is made here, not a
    // subfolder named within file_name.
    std::filesystem::create_directories(*folder, made);
    if (made) {
        refuse(runtime, *folder / file_name, "the pictures folder could not be made: " + made.message());
        return false;
    }
    return save_picture(runtime, *folder / file_name, factor);
}

}  // namespace engine
