// Animator files: the input is animators/Fuzz.json, read as the controller "Fuzz".
#include "FuzzSupport.hpp"

#include "engine/anim/AnimatorController.hpp"
#include "engine/scene/SceneDataError.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::fs::path content = [] {
        const fuzz::fs::path dir = fuzz::work_dir() / "animator";
        fuzz::fs::create_directories(dir / "animators");
        return dir;
    }();
    fuzz::write_file(content / "animators" / "Fuzz.json", data, size);
    try {
        (void)engine::AnimatorController::load(content, "Fuzz");
    } catch (const engine::SceneDataError&) {
        // Refused with a clear error.
    }
    return 0;
}
