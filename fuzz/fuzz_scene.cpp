// Scene files: the input is scenes/Fuzz.json of a content folder that also holds every shipped
// scene (for "extends") and template; the scene is loaded as the start scene and played a few
// frames, so its navigation mesh is built and its agents move.
#include "FuzzSupport.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::fs::path content = fuzz::linked_content("scene", "[\"Fuzz\"]");
    static const fuzz::fs::path script = [] {
        const fuzz::fs::path file = fuzz::work_dir() / "scene.steppe";
        fuzz::write_file(file, "frames 3\n");
        return file;
    }();
    const fuzz::fs::path scene = content / "scenes" / "Fuzz.json";
    std::error_code ec;
    fuzz::fs::remove(scene, ec);  // a link from an earlier input is not written through
    fuzz::write_file(scene, data, size);
    fuzz::run({"run", script.string(), "--content", content.string()});
    return 0;
}
