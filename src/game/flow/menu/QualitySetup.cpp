/*
 * Activates one of two camera objects according to the device's quality and shader levels. The
 * choice is not kept, so each enable works it out again.
 */
#include "game/flow/menu/QualitySetup.hpp"

#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"

namespace {

constexpr int lowest_shader_level_for_high = 50;

}  // namespace

void QualitySetup::on_enable() {
    // Both are required although only one is shown, because both are switched off before the
    // choice.
    if (!highQualityCamera || !lowQualityCamera) {
        log_error("Cameras missing! Different cameras are needed for different performance profiles.");
        return;
    }
    highQualityCamera->set_active(false);
    lowQualityCamera->set_active(false);
    const engine::Device& device = runtime().device();
    // Either condition is enough: level 5 with shader level 45 gives the low camera, level 1 with
    // shader level 50 the high one.
    const bool low = device.quality_level <= 0 || device.shader_level < lowest_shader_level_for_high;
    (low ? lowQualityCamera : highQualityCamera)->set_active(true);
}

STEPPE_COMPONENT(QualitySetup)
    .field("highQualityCamera", &QualitySetup::highQualityCamera)
    .field("lowQualityCamera", &QualitySetup::lowQualityCamera);
