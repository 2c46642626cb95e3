// Quality: the graphics quality setting, bound to a drop-down whose entry index is the quality
// level (0 lowest to 5 highest). "QualityLevel" keeps the chosen level + 1; 0 = never chosen.
//
// When it starts: DeviceRam is read from the device, then PlayerQualityLevel applies the stored
// value:
//   stored 6..3: level 5..2 at resolution scale 1.0;  2: level 1 at 0.75;  1: level 0 at 0.5
//   (the drop-down shows the level and the stored value is logged);
//   0 with DeviceRam below 6001: the drop-down shows the platform's current level, nothing else
//   changes; 0 with more memory: level 5 at scale 1.0, the drop-down shows 5, "QualityLevel" = 6;
//   any other value: nothing.
// SetQualityLevel (the drop-down's change event): the level becomes the drop-down's entry,
// "QualityLevel" = entry + 1 is written (not saved) and logged; the resolution scale changes only
// at the next start. Showing a level in the drop-down raises no change event, so starting never
// counts as the player's choice.
// The read-only fields "currentQualityLevel" and "currentResolutionScale" show the device's values
// to the host.
#pragma once

#include "engine/Component.hpp"
#include "engine/ui/Dropdown.hpp"

class Quality : public engine::Component {
public:
    engine::Ref<engine::Dropdown> qualityDropdown;  // entry index = quality level; may be empty
    int DeviceRam = 0;                              // device memory in MB, read when it starts

    int current_quality_level() const;       // field "currentQualityLevel"
    float current_resolution_scale() const;  // field "currentResolutionScale"

    void PlayerQualityLevel();
    void SetQualityLevel();

protected:
    void start() override;

private:
    void show_in_dropdown(int level) const;
};
