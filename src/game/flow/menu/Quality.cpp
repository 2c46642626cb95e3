/*
 * Translates one stored number into a device quality level, a resolution scale and a drop-down
 * entry. Starting goes from the store to the device, or decides by memory when nothing was chosen;
 * the drop-down handler goes the other way, from the entry to the device and the store.
 */
#include "game/flow/menu/Quality.hpp"

#include <array>
#include <string>

#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"
#include "game/base/Keys.hpp"
#include "game/base/Prefs.hpp"

namespace {

// In the table below, row n holds level n - 1 for n from 1, so a stored 3 gives level 2.
struct StoredQuality {
    int level;
    float resolution_scale;
};

// Index: the stored "QualityLevel" (1 to 6). Entry 0 (never chosen) is decided by memory instead.
constexpr std::array<StoredQuality, 7> stored_qualities = {{
    {0, 0.0f},
    {0, 0.5f},
    {1, 0.75f},
    {2, 1.0f},
    {3, 1.0f},
    {4, 1.0f},
    {5, 1.0f},
}};

// The comparison is strict: 6000 keeps the platform's level, while 6001 gets the highest.
constexpr int low_memory_limit_mb = 6001;  // below it the platform's own level stays
constexpr int highest_level = 5;

}  // namespace

void Quality::start() {
    // Must be read first, because the never-chosen branch of the next call compares it with the
    // limit.
    DeviceRam = runtime().device().memory_mb;
    PlayerQualityLevel();
}

void Quality::PlayerQualityLevel() {
    engine::Device& device = runtime().device();
    const int stored = Prefs::get_int(keys::QualityLevel);
    // Guards the table index. Zero goes to its own branch, and negative values or those above 6
    // match neither branch.
    if (stored >= 1 && stored < static_cast<int>(stored_qualities.size())) {
        const StoredQuality& quality = stored_qualities[static_cast<std::size_t>(stored)];
        device.set_quality_level(quality.level);
        show_in_dropdown(quality.level);
        device.resolution_scale = quality.resolution_scale;
        log(std::to_string(stored));
    } else if (stored == 0) {
        // Nothing is stored here, so the decision is made again at each start until a level is
        // chosen.
        if (DeviceRam < low_memory_limit_mb) {
            show_in_dropdown(device.quality_level);
        } else {
            device.set_quality_level(highest_level);
            show_in_dropdown(highest_level);
            device.resolution_scale = 1.0f;
            // Stores 6, so the next start takes the table branch, whose last row gives the same
            // level 5 at scale 1.0.
            Prefs::set_int(keys::QualityLevel, highest_level + 1);
        }
    }
}

void Quality::SetQualityLevel() {
    if (!qualityDropdown) return;
    const int level = qualityDropdown->value();
    runtime().device().set_quality_level(level);
    // The offset keeps 0 free for "never chosen": picking the lowest entry, 0, stores 1.
    Prefs::set_int(keys::QualityLevel, level + 1);
    log(std::to_string(level + 1));
}

void Quality::show_in_dropdown(int level) const {
    if (qualityDropdown) qualityDropdown->set_value_without_notify(level);
}

// Both views read the device on each call instead of a copy, so they also reflect changes made
// outside this component.
int Quality::current_quality_level() const { return runtime().device().quality_level; }
float Quality::current_resolution_scale() const { return runtime().device().resolution_scale; }

STEPPE_COMPONENT(Quality)
    .field("qualityDropdown", &Quality::qualityDropdown)
    .field("DeviceRam", &Quality::DeviceRam)
    .view("currentQualityLevel", &Quality::current_quality_level)
    .view("currentResolutionScale", &Quality::current_resolution_scale)
    .op("PlayerQualityLevel", &Quality::PlayerQualityLevel)
    .op("SetQualityLevel", &Quality::SetQualityLevel);
